#pragma once

#include <cstddef>
#include <cstdint>

#include "interfaces/TraceHelper.h"
#include "platform/Handles.h"

class CGameAppBase;
class IActor;
class ICanvas;
class IChatClient;
class IClanClient;
class IClientWorld;
class IColdTimeSys;
class IConfigManager;
class IContainerMgr;
class IController;
class IEffectFactory;
class IEventServer;
class IFriendClient;
class IFriendClient2;
class IFriendClient3;
class IInteractClient;
class IItemClassFactory;
class IKeywordFilter;
class ILoginInfo;
class IMapView;
class IMedicineClient;
class INetworkLink;
class INpcTradeClient;
class IOrbitAccountClient;
class IPKSystem;
class IResFileLoader;
class IScriptUpdateManager;
class ISkillManager;
class ISound;
class IStatusSys;
class ITTFont;
class ITeamClient;
class IThingFactory;
class IUserInterfaceRoot;
class IWorkSkillSys;

// The global service object as the modules see it: how they find each other and the host.
// Every getter answers null for a module that is not created.
class IGlobal {
 public:
  virtual IColdTimeSys* GetColdTimeSys() = 0;
  virtual ISound* GetSound() = 0;
  virtual IChatClient* GetChatClient() = 0;
  virtual IController* GetController() = 0;
  virtual IFriendClient* GetFriendClient() = 0;
  virtual IInteractClient* GetInteractClient() = 0;
  virtual IContainerMgr* GetContainerMgr() = 0;
  virtual IPKSystem* GetPKSystem() = 0;
  virtual ITeamClient* GetTeamClient() = 0;
  virtual IStatusSys* GetStatusSys() = 0;
  virtual IEffectFactory* GetEffectFactory() = 0;
  virtual IMedicineClient* GetMedicineClient() = 0;
  virtual IWorkSkillSys* GetWorkSkillSys() = 0;
  virtual INpcTradeClient* GetNpcTradeClient() = 0;
  virtual IKeywordFilter* GetKeywordFilter() = 0;
  virtual IClanClient* GetClanClient() = 0;
  // While 0, frames are not copied to the window and the cursor is not drawn.
  virtual void SetScreenUpdate(int enabled) = 0;
  virtual ILoginInfo* GetLoginInfo() = 0;
  virtual IFriendClient2* GetFriendClient2() = 0;
  virtual IOrbitAccountClient* GetAccountClient() = 0;
  virtual IFriendClient3* GetFriendClient3() = 0;
  // Three values kept for the modules; the host does not interpret them.
  virtual int GetShared1() = 0;
  virtual int SetShared1(int value) = 0;
  virtual void SetShared2(int value) = 0;
  virtual int GetShared2() = 0;
  // 1: an 800x600 game area; anything else: 1024x768.
  virtual int GetClientType() = 0;
  virtual int GetShared3() = 0;
  virtual void SetShared3(int value) = 0;
  virtual IResFileLoader* GetResFileLoader() = 0;

 protected:
  ~IGlobal() = default;
};

// g as the modules see it: the operation table, then the fields a module may read and write,
// in the order g keeps them. The host's own holders, the embedded world object and the values
// the operations answer follow these inside g and are not part of what a module sees.
class CGlobalFields : public IGlobal {
 public:
  CGlobalFields(const CGlobalFields&) = delete;
  CGlobalFields& operator=(const CGlobalFields&) = delete;

  char m_szWorkDir[260] = {};
  plat::WindowHandle m_hWnd = nullptr;
  // The front canvas at creation; afterwards the canvas the frame step last presented.
  ICanvas* m_pCanvas = nullptr;
  // Null while no map is loaded.
  IMapView* m_pMapView = nullptr;
  // Filled in by the game module.
  INetworkLink* m_pNetLink = nullptr;
  IThingFactory* m_pThingFactory = nullptr;
  // The client world while a map is loaded; null once the game has ended.
  IClientWorld* m_pWorld = nullptr;
  // Borrows the trace object of the host; never releases it.
  ITraceHelper m_TraceHelper;
  IScriptUpdateManager* m_pScriptUpdate = nullptr;
  IItemClassFactory* m_pItemFactory = nullptr;
  // Filled in by the game module.
  IActor* m_pActor = nullptr;
  // Filled in while a map view is loaded.
  IUserInterfaceRoot* m_pUIRoot = nullptr;
  CGameAppBase* m_pGameApp = nullptr;
  ITTFont* m_pDefaultFont = nullptr;
  ITTFont* m_pSecondFont = nullptr;
  IConfigManager* m_pConfigManager = nullptr;
  std::int32_t m_nMapTimer = 0;
  IEventServer* m_pEventServer = nullptr;
  ISkillManager* m_pSkill = nullptr;

 protected:
  CGlobalFields() = default;
  ~CGlobalFields() = default;
};

// The fields of the service object a module was given in its creation call.
inline CGlobalFields& GlobalFieldsOf(IGlobal& global) {
  return static_cast<CGlobalFields&>(global);
}

// The operation table comes first; the working directory follows it, and each field keeps
// its place after the one before it.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(sizeof(IGlobal) == sizeof(void*));
static_assert(offsetof(CGlobalFields, m_szWorkDir) == sizeof(void*));
static_assert(sizeof(CGlobalFields::m_szWorkDir) == 260);
static_assert(offsetof(CGlobalFields, m_hWnd) >= offsetof(CGlobalFields, m_szWorkDir) + 260);
static_assert(offsetof(CGlobalFields, m_pCanvas) > offsetof(CGlobalFields, m_hWnd));
static_assert(offsetof(CGlobalFields, m_pMapView) > offsetof(CGlobalFields, m_pCanvas));
static_assert(offsetof(CGlobalFields, m_pNetLink) > offsetof(CGlobalFields, m_pMapView));
static_assert(offsetof(CGlobalFields, m_pThingFactory) > offsetof(CGlobalFields, m_pNetLink));
static_assert(offsetof(CGlobalFields, m_pWorld) > offsetof(CGlobalFields, m_pThingFactory));
static_assert(offsetof(CGlobalFields, m_TraceHelper) > offsetof(CGlobalFields, m_pWorld));
static_assert(offsetof(CGlobalFields, m_pScriptUpdate) > offsetof(CGlobalFields, m_TraceHelper));
static_assert(offsetof(CGlobalFields, m_pItemFactory) > offsetof(CGlobalFields, m_pScriptUpdate));
static_assert(offsetof(CGlobalFields, m_pActor) > offsetof(CGlobalFields, m_pItemFactory));
static_assert(offsetof(CGlobalFields, m_pUIRoot) > offsetof(CGlobalFields, m_pActor));
static_assert(offsetof(CGlobalFields, m_pGameApp) > offsetof(CGlobalFields, m_pUIRoot));
static_assert(offsetof(CGlobalFields, m_pDefaultFont) > offsetof(CGlobalFields, m_pGameApp));
static_assert(offsetof(CGlobalFields, m_pSecondFont) > offsetof(CGlobalFields, m_pDefaultFont));
static_assert(offsetof(CGlobalFields, m_pConfigManager) > offsetof(CGlobalFields, m_pSecondFont));
static_assert(offsetof(CGlobalFields, m_nMapTimer) > offsetof(CGlobalFields, m_pConfigManager));
static_assert(sizeof(CGlobalFields::m_nMapTimer) == 4);
static_assert(offsetof(CGlobalFields, m_pEventServer) > offsetof(CGlobalFields, m_nMapTimer));
static_assert(offsetof(CGlobalFields, m_pSkill) > offsetof(CGlobalFields, m_pEventServer));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
