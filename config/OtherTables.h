#pragma once

#include <map>
#include <string>

#include "config/KeyedRows.h"
#include "config/TableRows.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Script.h"
#include "interfaces/config/OtherRecords.h"

// Secret recipes of the refining feature ("Data\\Scp\\secret.res").
class CConfigSecret : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const SecretRecord* GetSecret(int secretId) const;

 private:
  int Parse(IResDocument* document);

  std::map<int, SecretRecord> m_Secrets;
};

// Server descriptions by server name ("Data\\Update\\Servers.scp"). The file may be missing:
// the table then stays empty and the load still succeeds.
class CConfigServerDesc : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // The area text of the server's record, followed in the record by the server text; null
  // when the name (compared exactly) is absent.
  const char* GetServerDesc(const char* serverName) const;

 private:
  int Parse(IResDocument* document);

  std::map<std::string, ServerDescRecord> m_Servers;
};

// The riding table ("Data\\Scp\\QichengTable.cse").
class CConfigQicheng : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const QichengRecord* GetQicheng(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, QichengRecord> m_Rides;
};

// Experience of character levels for updating ("data\\scp\\update_actorexp.cse").
class CConfigUpdateActorExp : public ReloadAsLoad {
 public:
  static constexpr int kMaxLevel = 100;

  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  // 0 when the level is absent or above 100.
  int GetUpdateActorExp(int level) const;

 private:
  int Parse(IScriptTable* table);

  KeyedRows<UpdateActorExpRecord> m_Levels;
};

// Basic information ("Data\\Scp\\baseinfo.cse"), with the values of the client type's screen
// layout.
class CConfigBaseInfo : public ReloadAsLoad {
 public:
  int Create();

  int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) override;

  const BaseInfoRecord* GetBaseInfo(int id) const;

 private:
  int Parse(IScriptTable* table);

  std::map<int, BaseInfoRecord> m_Infos;
};

// The creature property configuration. No load reads it, so it stays empty for the whole run.
class CConfigCreatureProp final : public IConfigCreatureProp {
 public:
  int GetCreaturePropValue(int id) override;
  const CreaturePropRecord* GetCreatureProp(int id) override;

 private:
  std::map<int, CreaturePropRecord> m_Creatures;
};
