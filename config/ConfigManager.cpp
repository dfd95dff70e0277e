/*
 * Owns the configuration tables, loads them one after another and answers lookups for the rest of
 * the program. LoadAllScript walks the ConfigTable values in number order, LoadTable maps each
 * value to the Create of its member table, and the first failure ends the run. Only after the last
 * table has succeeded does the manager publish itself through GetPublished. Most lookups then pass
 * straight to the table that holds the rows, so ranges and answers for absent keys are decided
 * there. The script loader, the global interface and the published manager are file-level
 * pointers, shared by all managers rather than kept per object.
 */
#include "config/ConfigManager.h"

#include <array>
#include <span>

#include "config/TableProblem.h"

CConfigManager g_ConfigManager;

namespace {

// constinit makes these three pointers null before any constructor of a global object runs, so a
// setter called that early is not overwritten by a later initialisation of this file. They are
// plain borrowed pointers; nothing here deletes what they point to.
constinit IScriptUpdateManager* g_scriptLoader = nullptr;
constinit IConfigManager* g_publishedManager = nullptr;
constinit IGlobal* g_global = nullptr;

}  // namespace

void CConfigManager::SetScriptLoader(IScriptUpdateManager* loader) { g_scriptLoader = loader; }

IScriptUpdateManager* CConfigManager::GetScriptLoader() { return g_scriptLoader; }

// The pointer is stored as given and handed on by CalcEquipProps at the time of each call, so it
// has to be set before the first such call and stay valid for as long as they are made.
void CConfigManager::SetGlobal(IGlobal* global) { g_global = global; }

IGlobal* CConfigManager::GetGlobal() { return g_global; }

// Withdraws the published pointer only when it is this manager's own, so destroying a second
// manager leaves the published one in place. The body runs before the member tables are destroyed,
// so the pointer is gone while they still exist.
CConfigManager::~CConfigManager() {
  if (g_publishedManager == this) g_publishedManager = nullptr;
}

// Null until a LoadAllScript has succeeded, and null again once the published manager is
// destroyed, so callers that may run outside that time must check.
IConfigManager* CConfigManager::GetPublished() { return g_publishedManager; }

// Returns 1 when every table has loaded, 0 at the first failure. Nothing is rolled back: the
// tables before the failing one keep their rows, the ones after it are not tried, and a manager
// published earlier stays published.
int CConfigManager::LoadAllScript() {
  for (int index = 0; index < kConfigTableCount; ++index) {
    // The cast relies on the enumerators running from 0 to kConfigTableCount - 1 without gaps. A
    // value with no case in LoadTable counts as a failure and stops the whole load, so a new table
    // needs its enumerator, the count and its case together.
    if (!LoadOneTable(static_cast<ConfigTable>(index))) return 0;
  }
  // Set after the loop, so a manager whose first load failed is not handed out by GetPublished.
  g_publishedManager = this;
  return 1;
}

// Turns any non-zero result of Create into 1. The extra report lines below do not change the
// outcome; each failure ends in 0.
int CConfigManager::LoadOneTable(ConfigTable table) {
  if (LoadTable(table)) return 1;
  // The failing table has named its file already; two of them add a line of their own.
  if (table == ConfigTable::EquipDiamond) {
    ReportTableProblem(TableProblem::Error(), "新宝石系统 创建配置失败");
  } else if (table == ConfigTable::MSQuadrant) {
    ReportTableProblem(TableProblem::Error(), "m_ConfigMSQuadrant");
  }
  return 0;
}

// Names the tables that must be loaded before the given one. LoadAllScript does not ask this
// method, it goes by enumerator value alone, so Goods has to keep a lower value than WQTrade and
// Mall. The array is static, which keeps the returned span valid after the return.
std::span<const ConfigTable> CConfigManager::DependenciesOf(ConfigTable table) {
  // The sale tables check their materials' stack limits against the goods.
  static constexpr ConfigTable kGoods[] = {ConfigTable::Goods};
  if (table == ConfigTable::WQTrade || table == ConfigTable::Mall) return kGoods;
  // An empty span means that the table has no dependencies; a loop over it simply does nothing.
  return {};
}

// Runs Create of one table and passes its result on. Create also works as a fresh load: the
// monster table, for instance, empties its map first, so calling this again for Monster ends the
// life of the record pointers GetMonster gave out from that map.
int CConfigManager::LoadTable(ConfigTable table) {
  switch (table) {
    case ConfigTable::MapInfo: return m_ConfigMapInfo.Create();
    case ConfigTable::CreatureNude: return m_ConfigCreatureNude.Create();
    case ConfigTable::Monster: return m_ConfigMonster.Create();
    case ConfigTable::Goods: return m_ConfigGoods.Create();
    case ConfigTable::ActorExp: return m_ConfigActorExp.Create();
    case ConfigTable::ActorHeadRes: return m_ConfigActorHeadRes.Create();
    case ConfigTable::GoodsSound: return m_ConfigGoodsSound.Create();
    case ConfigTable::Secret: return m_ConfigSecret.Create();
    case ConfigTable::ExpDegression: return m_ConfigExpDegression.Create();
    case ConfigTable::Horse: return m_ConfigHorse.Create();
    case ConfigTable::SuitEquip: return m_ConfigSuitEquip.Create();
    case ConfigTable::CastellanGown: return m_ConfigCastellanGown.Create();
    case ConfigTable::WeaponSoul: return m_ConfigWeaponSoul.Create();
    case ConfigTable::TrainAddProp: return m_ConfigTrainAddProp.Create();
    case ConfigTable::PetBaseProp: return m_ConfigPetBaseProp.Create();
    case ConfigTable::PetAddProp: return m_ConfigPetAddProp.Create();
    case ConfigTable::PetBasePropEx: return m_ConfigPetBasePropEx.Create();
    case ConfigTable::PetTitle: return m_ConfigPetTitle.Create();
    case ConfigTable::AIPetSkill: return m_ConfigAIPetSkill.Create();
    case ConfigTable::AvatarTransfer: return m_ConfigAvatarTransfer.Create();
    case ConfigTable::HorseAvatar: return m_ConfigHorseAvatar.Create();
    case ConfigTable::MSEffectLevel: return m_ConfigMSEffectLevel.Create();
    case ConfigTable::MSUpgradeProp: return m_ConfigMSUpgradeProp.Create();
    case ConfigTable::WQTrade: return m_ConfigWQTrade.Create();
    case ConfigTable::Qicheng: return m_ConfigQicheng.Create();
    case ConfigTable::UpdateActorExp: return m_ConfigUpdateActorExp.Create();
    case ConfigTable::SamsaraLightEffect: return m_ConfigSamsaraLightEffect.Create();
    case ConfigTable::Mall: return m_ConfigMall.Create();
    case ConfigTable::SkillAreaManage: return m_ConfigSkillAreaManage.Create();
    case ConfigTable::FragmentExchange: return m_ConfigFragmentExchange.Create();
    case ConfigTable::ClanPosCfg: return m_ConfigClanPosCfg.Create();
    case ConfigTable::EquipDiamond: return m_ConfigEquipDiamond.Create();
    case ConfigTable::NewDemon: return m_ConfigNewDemon.Create();
    case ConfigTable::MSQuadrant: return m_ConfigMSQuadrant.Create();
    case ConfigTable::ServerDesc: return m_ConfigServerDesc.Create();
    case ConfigTable::MSRevertGoodsNum: return m_ConfigMSRevertGoodsNum.Create();
    case ConfigTable::MSBaseProp: return m_ConfigMSBaseProp.Create();
    case ConfigTable::MSSpecialSkillProp: return m_ConfigMSSpecialSkillProp.Create();
    case ConfigTable::PetDirection: return m_ConfigPetDirection.Create();
    case ConfigTable::PetOccpExp: return m_ConfigPetOccpExp.Create();
    case ConfigTable::BaseInfo: return m_ConfigBaseInfo.Create();
    case ConfigTable::NeiDanBase: return m_ConfigNeiDanBase.Create();
    case ConfigTable::EquipmentZL: return m_ConfigEquipmentZL.Create();
    case ConfigTable::EquipmentZLSuite: return m_ConfigEquipmentZLSuite.Create();
    case ConfigTable::OccpPetBookInterval: return m_ConfigOccpPetBookInterval.Create();
    case ConfigTable::PetEquipCuiLianInfo: return m_ConfigPetEquipCuiLianInfo.Create();
  }
  // Reached only by a value without a case. The switch has no default, so a compiler can warn
  // about an enumerator that was forgotten.
  return 0;
}

// LoadTable has no case for this member, so LoadAllScript does not call a Create for it.
IConfigCreatureProp* CConfigManager::GetCreaturePropConfig() { return &m_ConfigCreatureProp; }

const MapInfoRecord* CConfigManager::FindMapInfo(int mapId) {
  return m_ConfigMapInfo.FindMapInfo(mapId);
}

int CConfigManager::CopyMapInfos(MapInfoRecord* records, int* count) {
  return m_ConfigMapInfo.CopyMapInfos(records, count);
}

int CConfigManager::GetMapInfoCount() { return m_ConfigMapInfo.GetMapInfoCount(); }

// Sex 1 reads the man's column and 2 the woman's: part 4 with sex 2 comes from parts[4][1]. A
// result of 0 can mean an argument out of range or a part the file does not give.
int CConfigManager::GetNudePartResId(int occupation, int part, int sex) {
  return m_ConfigCreatureNude.GetNudePartResId(occupation, part, sex);
}

int CConfigManager::GetNudePartShowResId(int occupation, int part, int sex) {
  return m_ConfigCreatureNude.GetNudePartShowResId(occupation, part, sex);
}

// Not null even for an unknown id, which gets the zeroed default record. To tell the two apart,
// compare values[0], the record's id, with the id asked for.
const MonsterRecord* CConfigManager::GetMonster(int id) { return m_ConfigMonster.GetMonster(id); }

const GoodsRecord* CConfigManager::GetGoods(int id) { return m_ConfigGoods.GetGoods(id); }

const MedicamentRecord* CConfigManager::GetMedicament(int id) {
  return m_ConfigGoods.GetMedicament(id);
}

const EquipmentRecord* CConfigManager::GetEquipment(int id, int level) {
  return m_ConfigGoods.GetEquipment(id, level);
}

const GoodsRecord* CConfigManager::GetWarrant(int id) { return m_ConfigGoods.GetWarrant(id); }

const GoodsRecord* CConfigManager::GetValuables(int id) { return m_ConfigGoods.GetValuables(id); }

int CConfigManager::GetActorExp(int level) { return m_ConfigActorExp.GetActorExp(level); }

// Either pointer may be null. An occupation outside 0 to 5 leaves both targets as they were, so
// the caller should set them beforehand.
void CConfigManager::GetFreeWeaponSound(int occupation, int* attackSound, int* hitSound) {
  m_ConfigCreatureNude.GetFreeWeaponSound(occupation, attackSound, hitSound);
}

int CConfigManager::GetActorHeadRes(int id, int which) {
  return m_ConfigActorHeadRes.GetActorHeadRes(id, which);
}

// Empties the list before filling it and returns that same list, so earlier contents are lost and
// a key pair without records gives an empty list.
std::vector<int>& CConfigManager::GetActorHeadResList(std::vector<int>& list, int key1, int key2) {
  return m_ConfigActorHeadRes.GetActorHeadResList(list, key1, key2);
}

int CConfigManager::GetGoodsSound(int id, int which) {
  return m_ConfigGoodsSound.GetGoodsSound(id, which);
}

const SecretRecord* CConfigManager::GetSecret(int id) { return m_ConfigSecret.GetSecret(id); }

// The difference plus 15 picks the entry: -3 gives entry 12, read from column 14, where 850 means
// 0.85. A difference of 5 is clamped to 1, entry 16, whose column 18 is used undivided.
float CConfigManager::GetExpDegression(int row, int levelDifference) {
  return m_ConfigExpDegression.GetExpDegression(row, levelDifference);
}

const HorseRecord* CConfigManager::GetHorse(int id) { return m_ConfigHorse.GetHorse(id); }

const SuitEquipRecord* CConfigManager::GetSuitEquip(int suitId) {
  return m_ConfigSuitEquip.GetSuitEquip(suitId);
}

// For first 2 and second 3 the 15 values are rows 0 to 14 of column (2 - 1) * 5 + 3 = 8. Index 0
// is accepted but points to zeros; only indices outside 0 to 5 give null.
const int* CConfigManager::GetCastellanGown(int first, int second) {
  return m_ConfigCastellanGown.GetCastellanGown(first, second);
}

const WeaponSoulLevel* CConfigManager::GetWeaponSoulDev(int id, int level) {
  return m_ConfigWeaponSoul.GetWeaponSoulDev(id, level);
}

const TrainAddPropLevel* CConfigManager::GetTrainAddProp(int id, int level) {
  return m_ConfigTrainAddProp.GetTrainAddProp(id, level);
}

const PetBasePropEntry* CConfigManager::GetPetBaseProp(int petId, int mutationLevel) {
  return m_ConfigPetBaseProp.GetPetBaseProp(petId, mutationLevel);
}

const int* CConfigManager::GetPetAddProp(int level, int petId) {
  return m_ConfigPetAddProp.GetPetAddProp(level, petId);
}

const PetBasePropExRates* CConfigManager::GetPetBasePropEx() {
  return m_ConfigPetBasePropEx.GetPetBasePropEx();
}

int CConfigManager::GetPetPotentialAdd(int index) {
  return m_ConfigPetBasePropEx.GetPetPotentialAdd(index);
}

int CConfigManager::GetPetGrowRate(int index) {
  return m_ConfigPetBasePropEx.GetPetGrowRate(index);
}

int CConfigManager::GetPetCarryRate(int index) {
  return m_ConfigPetBasePropEx.GetPetCarryRate(index);
}

// Brings three pet tables together, so all of them must be loaded first. m_PetPropResult is one
// member handed in for each call; callers should take what they need from the result before asking
// again.
const PetPropResult* CConfigManager::CalcPetProps(const void* pet, const void* equipmentBonus,
                                                  const void* otherBonus) {
  return CalcPetPropsInto(m_PetPropResult,
                          {m_ConfigPetBaseProp, m_ConfigPetAddProp, m_ConfigPetBasePropEx}, pet,
                          equipmentBonus, otherBonus);
}

// The last parameter is ignored.
int CConfigManager::CalcEquipProps(IGameActor* actor, int* totals, int) {
  return m_ConfigGoods.CalcEquipProps(GetGlobal(), actor, totals);
}

const PetTitleRecord* CConfigManager::GetPetTitle(int titleId) {
  return m_ConfigPetTitle.GetPetTitle(titleId);
}

const AIPetSkillRecord* CConfigManager::GetAIPetSkill(int skillId) {
  return m_ConfigAIPetSkill.GetAIPetSkill(skillId);
}

// With which 3 the result is column 4 of the row. *value receives column 8 even when which is out
// of range, and may be null if it is not wanted. Since 0 is also a possible table value, it does
// not prove that the id is absent.
int CConfigManager::GetAvatarTransfer(int id, int which, int* value) {
  return m_ConfigAvatarTransfer.GetAvatarTransfer(id, which, value);
}

int CConfigManager::GetHorseAvatar(int id, int key) {
  return m_ConfigHorseAvatar.GetHorseAvatar(id, key);
}

const int* CConfigManager::GetMSUpgrade(int kind, int level, int id) {
  return m_ConfigMSUpgradeProp.GetMSUpgrade(kind, level, id);
}

const MSEffectLevelRecord* CConfigManager::GetMSEffectLevel(int id) {
  return m_ConfigMSEffectLevel.GetMSEffectLevel(id);
}

const SaleRecord* CConfigManager::FindWQTrade(int saleId) {
  return m_ConfigWQTrade.FindWQTrade(saleId);
}

const std::vector<int>* CConfigManager::GetWQTradeList(int key) {
  return m_ConfigWQTrade.GetWQTradeList(key);
}

const SaleGroup* CConfigManager::GetWQTradeGroup(int group) {
  return m_ConfigWQTrade.GetWQTradeGroup(group);
}

int CConfigManager::GetWQTradeListCount() { return m_ConfigWQTrade.GetWQTradeListCount(); }

const QichengRecord* CConfigManager::GetQicheng(int id) { return m_ConfigQicheng.GetQicheng(id); }

int CConfigManager::GetUpdateActorExp(int level) {
  return m_ConfigUpdateActorExp.GetUpdateActorExp(level);
}

// Rows of this second set sit behind the first in the same map: row 10 is looked up under key 149.
// Row 100 and above give 0.0.
float CConfigManager::GetExpDegressionEx(int row, int levelDifference) {
  return m_ConfigExpDegression.GetExpDegressionEx(row, levelDifference);
}

int CConfigManager::GetSamsaraLightEffect(int value, int index) {
  return m_ConfigSamsaraLightEffect.GetSamsaraLightEffect(value, index);
}

// Read from the same table as GetWeaponSoulDev, so it depends on the WeaponSoul load and has no
// load step of its own.
const SaintWeaponSoulEType* CConfigManager::GetSaintWeaponSoulEType(int typeId) {
  return m_ConfigWeaponSoul.GetSaintWeaponSoulEType(typeId);
}

const SaintWeaponSoulEffect* CConfigManager::GetSaintWeaponSoulEffect(int effectId) {
  return m_ConfigWeaponSoul.GetSaintWeaponSoulEffect(effectId);
}

const SaleRecord* CConfigManager::FindMallSale(int saleId, int mall) {
  return m_ConfigMall.FindMallSale(saleId, mall);
}

const SaleGroup* CConfigManager::GetMallSale(int group, int mall) {
  return m_ConfigMall.GetMallSale(group, mall);
}

const FragmentExchangeRecord* CConfigManager::GetFragmentExchange(int id) {
  return m_ConfigFragmentExchange.GetFragmentExchange(id);
}

int CConfigManager::IsInSkillArea(IGameObject* object, int kind) {
  return m_ConfigSkillAreaManage.IsInSkillArea(object, kind);
}

// Not null: a number outside 0 to 5, such as -1 or 6, falls back to entry 0, the name for an
// unspecified occupation. The names are string literals, so the pointer stays valid and must not
// be freed.
const char* CConfigManager::GetOccupationName(int occupation) {
  static constexpr std::array<const char*, 6> kNames = {"未明确的", "战士", "法师",
                                                        "幻师",     "暗巫", "弓手"};
  if (occupation < 0 || occupation >= static_cast<int>(kNames.size())) occupation = 0;
  return kNames[occupation];
}

const ClanPosRecord* CConfigManager::GetClanPosCfg(int level, int position) {
  return m_ConfigClanPosCfg.GetClanPosCfg(level, position);
}

// Points into this manager, so the interface must not be used after the manager is destroyed.
IConfigNewDemon* CConfigManager::GetNewDemonConfig() { return &m_ConfigNewDemon; }

const EquipDiamondRecord* CConfigManager::FindEquipDiamond(int value) {
  return m_ConfigEquipDiamond.FindEquipDiamond(value);
}

const EquipDiamondRecord* CConfigManager::GetEquipDiamond(int id) {
  return m_ConfigEquipDiamond.GetEquipDiamond(id);
}

const EquipDiamondRecord* CConfigManager::GetNextEquipDiamond(int id) {
  return m_ConfigEquipDiamond.GetNextEquipDiamond(id);
}

int CConfigManager::GetEquipDiamondMaxLevel(int id) {
  return m_ConfigEquipDiamond.GetEquipDiamondMaxLevel(id);
}

const char* CConfigManager::GetServerDesc(const char* serverName) {
  return m_ConfigServerDesc.GetServerDesc(serverName);
}

const char* CConfigManager::GetMSQuadrantName(int quadrant) {
  return m_ConfigMSQuadrant.GetMSQuadrantName(quadrant);
}

int CConfigManager::GetMSQuadrantValue(int row, int quadrant) {
  return m_ConfigMSQuadrant.GetMSQuadrantValue(row, quadrant);
}

int CConfigManager::CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) {
  return m_ConfigMSRevertGoodsNum.CalcMSRevertGoodsNum(stones, count);
}

int CConfigManager::GetMSEffectLevelStone(int id, std::uint16_t* stone, std::uint16_t* level) {
  return m_ConfigMSEffectLevel.GetMSEffectLevelStone(id, stone, level);
}

int CConfigManager::GetMSBaseProp(int kind, int id, int grade, int property) {
  return m_ConfigMSBaseProp.GetMSBaseProp(kind, id, grade, property);
}

std::uint16_t CConfigManager::GetMSSpecialSkillProp(int id, int grade, int skillId) {
  return m_ConfigMSSpecialSkillProp.GetMSSpecialSkillProp(id, grade, skillId);
}

const PetDirectionRecord* CConfigManager::GetPetDirection(int id) {
  return m_ConfigPetDirection.GetPetDirection(id);
}

int CConfigManager::GetPetOccpExp(int level) { return m_ConfigPetOccpExp.GetPetOccpExp(level); }

const BaseInfoRecord* CConfigManager::GetBaseInfo(int id) {
  return m_ConfigBaseInfo.GetBaseInfo(id);
}

const NeiDanBaseRecord* CConfigManager::FindNeiDanBase(int lookupKey, int level,
                                                       NeiDanBaseRecord* record) {
  return m_ConfigNeiDanBase.FindNeiDanBase(lookupKey, level, record);
}

// The unnamed last argument has no effect on the lookup; kind, grade and the caller's record go to
// the table unchanged.
const NeiDanBaseRecord* CConfigManager::GetNeiDanBase(int kind, int grade, NeiDanBaseRecord* record,
                                                      int) {
  return m_ConfigNeiDanBase.GetNeiDanBase(kind, grade, record);
}

const int* CConfigManager::GetEquipmentZL(int key1, int key2, int key3) {
  return m_ConfigEquipmentZL.GetEquipmentZL(key1, key2, key3);
}

const int* CConfigManager::GetEquipmentZLSuite(int key1, int key2) {
  return m_ConfigEquipmentZLSuite.GetEquipmentZLSuite(key1, key2);
}

const OccpPetBookIntervalRecord* CConfigManager::GetOccpPetBookInterval(int id) {
  return m_ConfigOccpPetBookInterval.GetOccpPetBookInterval(id);
}

// Served by the same table as GetEquipmentZL, while GetEquipmentZLSuite reads a separate one with
// its own load step.
int CConfigManager::GetEquipmentZLValue(int quality, int equipmentId) {
  return m_ConfigEquipmentZL.GetEquipmentZLValue(quality, equipmentId);
}

const PetEquipCuiLianRecord* CConfigManager::GetPetEquipCuiLianInfo(int id, int value) {
  return m_ConfigPetEquipCuiLianInfo.GetPetEquipCuiLianInfo(id, value);
}
