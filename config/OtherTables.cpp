/*
 * Reads configuration files into keyed tables and answers lookups by id, name or level. Create
 * starts a load, and OnScriptLoad receives the content and passes it to Parse, which walks either
 * a resource tree or a table of rows. Parse checks its input before it clears the old contents, so
 * a later load with nothing to read leaves the table as it was. The pointers that lookups return
 * lead into these tables and do not outlast the next successful parse.
 */
#include "config/OtherTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "config/ConfigManager.h"
#include "config/ScriptCell.h"
#include "config/TableProblem.h"
#include "config/TableRows.h"

namespace {

constexpr char kSecretFile[] = "Data\\Scp\\secret.res";
constexpr char kServerDescFile[] = "Data\\Update\\Servers.scp";
constexpr char kQichengFile[] = "Data\\Scp\\QichengTable.cse";
constexpr char kUpdateActorExpFile[] = "data\\scp\\update_actorexp.cse";
constexpr char kBaseInfoFile[] = "Data\\Scp\\baseinfo.cse";

// The client type of the 800x600 layout, also taken while g is not there to ask.
constexpr int kSmallLayoutClientType = 1;

// Copies a keyed text of a tree node; an absent key leaves the field as it is.
template <std::size_t N>
void CopyValue(char (&field)[N], IResNode* node, const char* key) {
  const char* value = node->GetString(key);
  if (value != nullptr) CopyText(field, value);
}

// A server list description, cut before its remark: "华东一区(新)" is stored as "华东一区".
template <std::size_t N>
void CopyDescription(char (&field)[N], IResNode* node, bool cutRemark) {
  CopyValue(field, node, "desc");
  if (!cutRemark) return;
  // "(" is never the second byte of a GBK character, so a byte search is safe.
  if (char* remark = std::strchr(field, '(')) *remark = '\0';
}

}  // namespace

// ---- Secret recipes ----

int CConfigSecret::Create() {
  // Cleared here as well as in Parse, so a load that never reaches Parse leaves no old recipes
  // behind.
  m_Secrets.clear();
  return LoadTableFile(kSecretFile, this);
}

int CConfigSecret::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  return Parse(document);
}

int CConfigSecret::Parse(IResDocument* document) {
  if (document == nullptr) return 0;
  IResNode* recipes = document->GetTopNode(1);
  if (recipes == nullptr) return 0;
  m_Secrets.clear();
  for (int i = 0; i < recipes->GetChildCount(); ++i) {
    IResNode* node = recipes->GetChild(i);
    if (node == nullptr) continue;
    // A fresh zeroed record for each recipe matters because CopyValue skips absent keys; a reused
    // one would carry over the texts of the recipe before it.
    SecretRecord record{};
    node->GetInt("secretid", &record.secretId, 0);
    CopyValue(record.condition, node, "condition");
    node->GetInt("magicbottlegoodsid", &record.magicBottleGoodsId, 0);
    CopyValue(record.magicBottleSource, node, "magicbottlesource");
    // The record keeps the file's total even above twenty, so code that walks the stuffs must also
    // stop at kMaxStuffs.
    node->GetInt("stufftotal", &record.stuffTotal, 0);
    // Material k of the file (from 1) goes to entry k - 1; the record holds twenty.
    for (int k = 1; k <= record.stuffTotal && k <= SecretRecord::kMaxStuffs; ++k) {
      SecretStuff& stuff = record.stuffs[k - 1];
      char key[32];
      // The keys count from 1 and carry no padding: "stuffgoodsid1" up to "stuffgoodsid20", which
      // fits the 32 bytes with room to spare.
      std::snprintf(key, sizeof key, "stuffgoodsid%d", k);
      node->GetInt(key, &stuff.goodsId, 0);
      std::snprintf(key, sizeof key, "stuffnum%d", k);
      node->GetInt(key, &stuff.num, 1);
      std::snprintf(key, sizeof key, "stuffsource%d", k);
      CopyValue(stuff.source, node, key);
    }
    node->GetInt("epuratetime", &record.epurateTime, 1);
    CopyValue(record.epurateResult, node, "epurateresult");
    CopyValue(record.epurateLuaFunction, node, "epurateluafunction");
    node->GetInt("countonlineprecision", &record.countOnlinePrecision, 5);
    // Five is the default and also the lower limit: a file value of 3 becomes 5, while 12 stays
    // 12.
    record.countOnlinePrecision = std::max(record.countOnlinePrecision, 5);
    // A later recipe with the same id replaces the earlier one whole.
    m_Secrets[record.secretId] = record;
  }
  return 1;
}

const SecretRecord* CConfigSecret::GetSecret(int secretId) const {
  const auto found = m_Secrets.find(secretId);
  return found != m_Secrets.end() ? &found->second : nullptr;
}

// ---- Server descriptions ----

int CConfigServerDesc::Create() {
  IScriptUpdateManager* loader = CConfigManager::GetScriptLoader();
  // A missing loader is the one failure Create reports; the result of LoadScript is not looked at.
  if (loader == nullptr) return 0;
  // The server list is optional: without it the table stays empty.
  loader->LoadScript(kServerDescFile, this);
  return 1;
}

int CConfigServerDesc::OnScriptLoad(IScriptTable*, IResDocument* document, const char*) {
  return Parse(document);
}

int CConfigServerDesc::Parse(IResDocument* document) {
  if (document == nullptr) return 0;
  IResNode* lists = document->GetTopNode(0);
  if (lists == nullptr) return 0;
  m_Servers.clear();
  // ISPS -> network providers -> areas -> servers.
  for (int i = 0; i < lists->GetChildCount(); ++i) {
    IResNode* group = lists->GetChild(i);
    if (group == nullptr) continue;
    const char* groupName = group->GetName();
    // The name must match exactly, case included; other groups, and those without a name, are
    // passed over.
    if (groupName == nullptr || std::strcmp(groupName, "ISPS") != 0) continue;
    for (int p = 0; p < group->GetChildCount(); ++p) {
      IResNode* provider = group->GetChild(p);
      if (provider == nullptr) continue;
      for (int a = 0; a < provider->GetChildCount(); ++a) {
        IResNode* area = provider->GetChild(a);
        if (area == nullptr) continue;
        for (int s = 0; s < area->GetChildCount(); ++s) {
          IResNode* server = area->GetChild(s);
          if (server == nullptr) continue;
          // The provider and area texts are copied again for each server, so a record stands alone
          // and needs no link back to the tree.
          ServerDescRecord record{};
          CopyDescription(record.isp, provider, false);
          CopyDescription(record.area, area, true);
          CopyDescription(record.server, server, true);
          // The key is the server text after its remark was cut, so lookups must use the short
          // form. Servers that differ only in the remark share one key and the last one read
          // stays, as with "一区(新)" and "一区(旧)", both stored as "一区".
          m_Servers[record.server] = record;
        }
      }
    }
  }
  return 1;
}

const char* CConfigServerDesc::GetServerDesc(const char* serverName) const {
  // The map's key is a std::string, which must not be built from a null pointer, so null is
  // answered before the search.
  if (serverName == nullptr) return nullptr;
  const auto found = m_Servers.find(serverName);
  return found != m_Servers.end() ? found->second.area : nullptr;
}

// ---- Riding table ----

int CConfigQicheng::Create() {
  m_Rides.clear();
  return LoadTableFile(kQichengFile, this);
}

int CConfigQicheng::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigQicheng::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Rides.clear();
  // Data starts at row 0; a row without cells is skipped and does not end the load.
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    QichengRecord record{};
    record.id = row.Int(0);
    CopyText(record.name, row.Text(1));
    // The six values come from columns 2 to 7.
    for (int i = 0; i < 6; ++i) record.values[i] = row.Int(2 + i);
    m_Rides[record.id] = record;
  }
  return 1;
}

const QichengRecord* CConfigQicheng::GetQicheng(int id) const {
  const auto found = m_Rides.find(id);
  return found != m_Rides.end() ? &found->second : nullptr;
}

// ---- Update experience ----

int CConfigUpdateActorExp::Create() {
  m_Levels.Clear();
  return LoadTableFile(kUpdateActorExpFile, this);
}

int CConfigUpdateActorExp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigUpdateActorExp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_Levels.Clear();
  // Row 0 is passed over, and column 0 of the data rows is not read: the level is in column 1 and
  // its experience in column 2.
  for (int r = 1; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    const UpdateActorExpRecord record{row.Int(1), row.Int(2)};
    m_Levels.Assign(record.level, record);
  }
  // Comes once after the last Assign and before the table is searched, even when there was no data
  // row.
  m_Levels.Finish();
  return 1;
}

int CConfigUpdateActorExp::GetUpdateActorExp(int level) const {
  // The limit applies to the lookup and not to the load: a row for level 120 is stored, yet asking
  // for 120 gives 0.
  if (level > kMaxLevel) return 0;
  const UpdateActorExpRecord* found = m_Levels.Find(level);
  return found != nullptr ? found->exp : 0;
}

// ---- Basic information ----

int CConfigBaseInfo::Create() {
  m_Infos.clear();
  return LoadTableFile(kBaseInfoFile, this);
}

int CConfigBaseInfo::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigBaseInfo::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  IGlobal* global = CConfigManager::GetGlobal();
  // The client type is asked once per load. If it changes afterwards, the stored layout values
  // stay those of the old type until the table is loaded again.
  const int clientType = global != nullptr ? global->GetClientType() : kSmallLayoutClientType;
  // Columns 5 and 6 hold the values of the 800x600 layout, 11 and 12 those of 1024x768.
  const int layoutColumn = clientType == kSmallLayoutClientType ? 5 : 11;
  m_Infos.clear();
  for (int r = 0; r < table->GetCount(); ++r) {
    IScriptTable* cells = RowAt(table, r);
    if (cells == nullptr) continue;
    const ColumnRow row(cells);
    BaseInfoRecord record{};
    record.id = row.Int(0);
    CopyText(record.name, row.Text(1));
    record.col2 = row.Int(2);
    CopyText(record.text3, row.Text(3));
    CopyText(record.text4, row.Text(4));
    // The two layout values lie side by side, so the small layout reads columns 5 and 6 and any
    // other client type reads 11 and 12. The columns not chosen are not kept.
    record.layoutValue1 = row.Int(layoutColumn);
    record.layoutValue2 = row.Int(layoutColumn + 1);
    CopyText(record.text7, row.Text(7));
    CopyText(record.text8, row.Text(8));
    record.col9 = row.Int(9);
    record.col10 = row.Int(10);
    m_Infos[record.id] = record;
  }
  return 1;
}

const BaseInfoRecord* CConfigBaseInfo::GetBaseInfo(int id) const {
  const auto found = m_Infos.find(id);
  return found != m_Infos.end() ? &found->second : nullptr;
}

// ---- Creature properties ----

int CConfigCreatureProp::GetCreaturePropValue(int id) {
  const CreaturePropRecord* creature = GetCreatureProp(id);
  // The answer is the second entry of values; an unknown id gives 0, the same as a stored 0.
  return creature != nullptr ? creature->values[1] : 0;
}

const CreaturePropRecord* CConfigCreatureProp::GetCreatureProp(int id) {
  const auto found = m_Creatures.find(id);
  return found != m_Creatures.end() ? &found->second : nullptr;
}
