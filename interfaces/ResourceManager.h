#pragma once

class ITrace;

// The resource manager of ResourceManager.dll: the game's resources on disk.
class IResMgr {
 public:
  virtual void Release() = 0;
  // Whether the resource (a Windows-style path under the current directory) is on disk.
  // No download component is connected to the resource manager, so a resource that is not
  // on disk is missing.
  virtual bool IsResourceLocal(const char* path) = 0;

 protected:
  ~IResMgr() = default;
};

inline constexpr int kResMgrVersion = 5;

// "CreateResMgr": version, trace, where to store the resource manager. Non-zero on success.
using CreateResMgrFn = int (*)(int version, ITrace* trace, IResMgr** resourceManager);
