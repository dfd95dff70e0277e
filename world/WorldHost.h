#pragma once

#include "holders/ModuleHolders.h"
#include "holders/ResMgrHelper.h"
#include "interfaces/Global.h"

class CClientWorld;

// g's fields as the host keeps them, its real holders in their places.
using CHostGlobalFields =
    CGlobalLayout<CFileSystemHolder, CIResMgrHelper, CTimerAxisHolder, CCanvasLibrary>;

// What the world needs of g beyond the module contract: the holders g keeps and the world
// object embedded in it. g provides it when it is constructed, so that the world's own
// process-wide objects exist before g and are destroyed after it.
class IWorldHost {
 public:
  virtual CHostGlobalFields& Global() = 0;
  virtual CClientWorld& World() = 0;
  virtual CTimerAxisHolder& TimerAxis() = 0;
  virtual CFileSystemHolder& FileSystem() = 0;
  virtual CCanvasLibrary& CanvasLibrary() = 0;
  virtual CIResMgrHelper& ResMgr() = 0;
  virtual CItemFactoryHolder& ItemFactory() = 0;

 protected:
  ~IWorldHost() = default;
};

// Called once by g's constructor.
void ConnectWorldHost(IWorldHost& host);

IWorldHost& WorldHost();
inline CHostGlobalFields& GlobalFields() { return WorldHost().Global(); }
// The world of the current map while g points to it; null once the game has ended.
CClientWorld* CurrentWorld();
