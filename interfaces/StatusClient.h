#pragma once

class IGlobal;

// The state system of StatusClient.dll: the states (buffs and the like) active on the player.
class IStatusSys {
 public:
  virtual void Release() = 0;
  virtual void SetStatus(int statusId, bool active) = 0;
  virtual bool IsStatusActive(int statusId) = 0;

 protected:
  ~IStatusSys() = default;
};

// "CreateStatusSysObject": where to store the system, g, reserved (0). Non-zero on success.
using CreateStatusSysObjectFn = int (*)(IStatusSys** status, IGlobal* global, int reserved);
