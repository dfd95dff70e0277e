#pragma once

#include "interfaces/ConfigManager.h"

// Secret recipes of the refining feature.
class CConfigSecret {
 public:
  int Create();

  const SecretRecord* GetSecret(int secretId) const;
};

// Server descriptions by server name.
class CConfigServerDesc {
 public:
  int Create();

  const char* GetServerDesc(const char* serverName) const;
};

// The riding table.
class CConfigQicheng {
 public:
  int Create();

  const QichengRecord* GetQicheng(int id) const;
};

// Experience of character levels for updating.
class CConfigUpdateActorExp {
 public:
  int Create();

  int GetUpdateActorExp(int level) const;
};

// Basic information, with the values of the client type's screen layout.
class CConfigBaseInfo {
 public:
  int Create();

  const BaseInfoRecord* GetBaseInfo(int id) const;
};

// The creature property configuration. No load reads it, so it stays empty for the whole run.
class CConfigCreatureProp final : public IConfigCreatureProp {
 public:
  int GetCreaturePropValue(int id) override;
  const CreaturePropRecord* GetCreatureProp(int id) override;
};
