#pragma once

class IGlobal;

// The item factory of BasicSys.dll.
class IItemClassFactory {
 public:
  virtual void Release() = 0;
  // True when the items' multimedia files ("Data\\Multimedia" under the current directory)
  // are not on disk yet, so that a download component should fetch them.
  virtual bool CheckMultimedia() = 0;

 protected:
  ~IItemClassFactory() = default;
};

inline constexpr int kItemClassFactoryVersion = 3;

// "CreateItemClassFactory": version, where to store the factory, g. Non-zero on success.
using CreateItemClassFactoryFn = int (*)(int version, IItemClassFactory** factory, IGlobal* global);
