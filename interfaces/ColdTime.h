#pragma once

#include <cstdint>

class IGlobal;
class IScriptUpdateManager;
class ITrace;

// The cold-time (cool-down) system of ColdTime.dll: groups of actions that may not be
// repeated until their cool-down has run out.
class IColdTimeSys {
 public:
  virtual void Release() = 0;
  // Starts (or restarts) the group's cool-down, lasting the given milliseconds.
  virtual void StartColdTime(int group, std::uint32_t durationMs) = 0;
  // Milliseconds left of the group's cool-down, 0 when it is not cooling down.
  virtual std::uint32_t GetRemainingColdTime(int group) = 0;

 protected:
  ~IColdTimeSys() = default;
};

// "CreateColdTimeSysObject": where to store the system, the trace, the script component, the
// cold-time configuration file, g. Non-zero on success.
using CreateColdTimeSysObjectFn = int (*)(IColdTimeSys** coldTime, ITrace* trace,
                                          IScriptUpdateManager* scripts, const char* configFile,
                                          IGlobal* global);
