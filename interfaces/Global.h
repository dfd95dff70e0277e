#pragma once

#include <array>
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

// Room for one of the host's holders inside g. A module never touches it; it is there so that
// the fields after it sit where they sit in g.
template <std::size_t Words>
struct HolderSlot {
  alignas(void*) std::array<std::byte, Words * sizeof(void*)> bytes{};
};

// The size of each holder g keeps among its fields, in pointers, so that it holds on 32- and
// 64-bit builds alike. The host checks its real holders against these.
inline constexpr std::size_t kFileSystemHolderWords = 6;
inline constexpr std::size_t kResMgrHolderWords = 4;
inline constexpr std::size_t kTimerAxisHolderWords = 6;
inline constexpr std::size_t kCanvasHolderWords = 1;

// The fields of g, in the fixed order outside modules rely on, right after the operation
// table. The four holders are the host's own and sit between the shared fields; the layout is
// a template over their types so that modules see slots of the same size and the host the
// real holders.
template <class FileSystemHolder, class ResMgrHolder, class TimerAxisHolder, class CanvasHolder>
class CGlobalLayout : public IGlobal {
 public:
  CGlobalLayout(const CGlobalLayout&) = delete;
  CGlobalLayout& operator=(const CGlobalLayout&) = delete;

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
  FileSystemHolder m_FileSystemHelper;
  ResMgrHolder m_ResMgrHelper;
  IScriptUpdateManager* m_pScriptUpdate = nullptr;
  TimerAxisHolder m_TimerAxisHelper;
  IItemClassFactory* m_pItemFactory = nullptr;
  CanvasHolder m_CanvasHelper;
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
  CGlobalLayout() = default;
  ~CGlobalLayout() = default;
};

// g as the modules see it: the operation table, then its fields with the host's holders as
// opaque slots. The embedded world object, the shared values and the client type follow these
// inside g and are reached only through the operations.
using CGlobalFields =
    CGlobalLayout<HolderSlot<kFileSystemHolderWords>, HolderSlot<kResMgrHolderWords>,
                  HolderSlot<kTimerAxisHolderWords>, HolderSlot<kCanvasHolderWords>>;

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
#define VELMORA_FIELD_AFTER(field, previous) \
  static_assert(offsetof(CGlobalFields, field) > offsetof(CGlobalFields, previous))
VELMORA_FIELD_AFTER(m_pCanvas, m_hWnd);
VELMORA_FIELD_AFTER(m_pMapView, m_pCanvas);
VELMORA_FIELD_AFTER(m_pNetLink, m_pMapView);
VELMORA_FIELD_AFTER(m_pThingFactory, m_pNetLink);
VELMORA_FIELD_AFTER(m_pWorld, m_pThingFactory);
VELMORA_FIELD_AFTER(m_TraceHelper, m_pWorld);
VELMORA_FIELD_AFTER(m_FileSystemHelper, m_TraceHelper);
VELMORA_FIELD_AFTER(m_ResMgrHelper, m_FileSystemHelper);
VELMORA_FIELD_AFTER(m_pScriptUpdate, m_ResMgrHelper);
VELMORA_FIELD_AFTER(m_TimerAxisHelper, m_pScriptUpdate);
VELMORA_FIELD_AFTER(m_pItemFactory, m_TimerAxisHelper);
VELMORA_FIELD_AFTER(m_CanvasHelper, m_pItemFactory);
VELMORA_FIELD_AFTER(m_pActor, m_CanvasHelper);
VELMORA_FIELD_AFTER(m_pUIRoot, m_pActor);
VELMORA_FIELD_AFTER(m_pGameApp, m_pUIRoot);
VELMORA_FIELD_AFTER(m_pDefaultFont, m_pGameApp);
VELMORA_FIELD_AFTER(m_pSecondFont, m_pDefaultFont);
VELMORA_FIELD_AFTER(m_pConfigManager, m_pSecondFont);
VELMORA_FIELD_AFTER(m_nMapTimer, m_pConfigManager);
static_assert(sizeof(CGlobalFields::m_nMapTimer) == 4);
VELMORA_FIELD_AFTER(m_pEventServer, m_nMapTimer);
VELMORA_FIELD_AFTER(m_pSkill, m_pEventServer);
#undef VELMORA_FIELD_AFTER
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
