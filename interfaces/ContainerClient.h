#pragma once

class IGlobal;

// The container manager of ContainerClient.dll (bags, storage and the like).
class IContainerMgr {
 public:
  virtual void Release() = 0;

 protected:
  ~IContainerMgr() = default;
};

// "CreateContainerMgr": where to store the manager, g. Non-zero on success.
using CreateContainerMgrFn = int (*)(IContainerMgr** manager, IGlobal* global);
