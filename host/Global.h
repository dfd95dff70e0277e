#pragma once

#include <functional>
#include <utility>

#include "holders/ModuleHolders.h"
#include "holders/ResMgrHelper.h"
#include "interfaces/ClientLayout.h"
#include "interfaces/Global.h"
#include "platform/Handles.h"
#include "world/ClientWorld.h"
#include "world/WorldHost.h"

class ICanvas;
class ITTFont;

// The global service object: creates the core modules and the configuration tables in a fixed
// order and answers the modules' queries. Its fields are laid out as the modules see them
// through CGlobalFields, with the real holders in the holders' slots; the host reads them
// directly too.
class CGlobal final : public CHostGlobalFields {
 public:
  CGlobal();
  ~CGlobal();
  CGlobal(const CGlobal&) = delete;
  CGlobal& operator=(const CGlobal&) = delete;

  // Brings up the core modules and loads every configuration table; false after the failure
  // box, leaving what was created in place.
  bool Create(plat::InstanceHandle instance, const char* workingDirectory,
              plat::WindowHandle gameWindow, ICanvas* canvas, ITTFont* defaultFont,
              ITTFont* secondFont, ITrace* trace);
  // Releases the core modules in their fixed order; safe to repeat.
  void Shutdown();
  // Where SetScreenUpdate goes: the cursor drawer's enable flag, owned by the application.
  void SetScreenUpdateTarget(std::function<void(int)> target) {
    m_ScreenUpdateTarget = std::move(target);
  }
  // The screen layout of the client type.
  const ClientLayout& Layout() const { return ClientLayoutOf(m_nClientType); }

  IColdTimeSys* GetColdTimeSys() override;
  ISound* GetSound() override;
  IChatClient* GetChatClient() override;
  IController* GetController() override;
  IFriendClient* GetFriendClient() override;
  IInteractClient* GetInteractClient() override;
  IContainerMgr* GetContainerMgr() override;
  IPKSystem* GetPKSystem() override;
  ITeamClient* GetTeamClient() override;
  IStatusSys* GetStatusSys() override;
  IEffectFactory* GetEffectFactory() override;
  IMedicineClient* GetMedicineClient() override;
  IWorkSkillSys* GetWorkSkillSys() override;
  INpcTradeClient* GetNpcTradeClient() override;
  IKeywordFilter* GetKeywordFilter() override;
  IClanClient* GetClanClient() override;
  void SetScreenUpdate(int enabled) override;
  ILoginInfo* GetLoginInfo() override;
  IFriendClient2* GetFriendClient2() override;
  IOrbitAccountClient* GetAccountClient() override;
  IFriendClient3* GetFriendClient3() override;
  int GetShared1() override;
  int SetShared1(int value) override;
  void SetShared2(int value) override;
  int GetShared2() override;
  int GetClientType() override;
  int GetShared3() override;
  void SetShared3(int value) override;
  IResFileLoader* GetResFileLoader() override;

  // The host's own fields, after the skill.
  CClientWorld m_World;
  int m_nShared1 = 0;
  int m_nShared2 = 0;
  int m_nShared3 = 0;
  int m_nClientType = 1;

 private:
  std::function<void(int)> m_ScreenUpdateTarget;

  bool CreateCoreModules(ITrace* trace);
};

extern CGlobal g;

// A module's view of g must be exact: each holder fills its slot, and every field sits at the
// same place in both.
static_assert(sizeof(CFileSystemHolder) == sizeof(HolderSlot<kFileSystemHolderWords>));
static_assert(alignof(CFileSystemHolder) == alignof(HolderSlot<kFileSystemHolderWords>));
static_assert(sizeof(CIResMgrHelper) == sizeof(HolderSlot<kResMgrHolderWords>));
static_assert(alignof(CIResMgrHelper) == alignof(HolderSlot<kResMgrHolderWords>));
static_assert(sizeof(CTimerAxisHolder) == sizeof(HolderSlot<kTimerAxisHolderWords>));
static_assert(alignof(CTimerAxisHolder) == alignof(HolderSlot<kTimerAxisHolderWords>));
static_assert(sizeof(CCanvasLibrary) == sizeof(HolderSlot<kCanvasHolderWords>));
static_assert(alignof(CCanvasLibrary) == alignof(HolderSlot<kCanvasHolderWords>));
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
#define VELMORA_SAME_OFFSET(field) \
  static_assert(offsetof(CGlobal, field) == offsetof(CGlobalFields, field))
VELMORA_SAME_OFFSET(m_szWorkDir);
VELMORA_SAME_OFFSET(m_hWnd);
VELMORA_SAME_OFFSET(m_pCanvas);
VELMORA_SAME_OFFSET(m_pMapView);
VELMORA_SAME_OFFSET(m_pNetLink);
VELMORA_SAME_OFFSET(m_pThingFactory);
VELMORA_SAME_OFFSET(m_pWorld);
VELMORA_SAME_OFFSET(m_TraceHelper);
VELMORA_SAME_OFFSET(m_FileSystemHelper);
VELMORA_SAME_OFFSET(m_ResMgrHelper);
VELMORA_SAME_OFFSET(m_pScriptUpdate);
VELMORA_SAME_OFFSET(m_TimerAxisHelper);
VELMORA_SAME_OFFSET(m_pItemFactory);
VELMORA_SAME_OFFSET(m_CanvasHelper);
VELMORA_SAME_OFFSET(m_pActor);
VELMORA_SAME_OFFSET(m_pUIRoot);
VELMORA_SAME_OFFSET(m_pGameApp);
VELMORA_SAME_OFFSET(m_pDefaultFont);
VELMORA_SAME_OFFSET(m_pSecondFont);
VELMORA_SAME_OFFSET(m_pConfigManager);
VELMORA_SAME_OFFSET(m_nMapTimer);
VELMORA_SAME_OFFSET(m_pEventServer);
VELMORA_SAME_OFFSET(m_pSkill);
#undef VELMORA_SAME_OFFSET
static_assert(offsetof(CGlobal, m_World) > offsetof(CGlobal, m_pSkill));
static_assert(offsetof(CGlobal, m_nShared1) > offsetof(CGlobal, m_World));
static_assert(offsetof(CGlobal, m_nShared2) > offsetof(CGlobal, m_nShared1));
static_assert(offsetof(CGlobal, m_nShared3) > offsetof(CGlobal, m_nShared2));
static_assert(offsetof(CGlobal, m_nClientType) > offsetof(CGlobal, m_nShared3));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The holders of the modules that g and the game application create, one per library.
extern CCrashDumpHolder g_CrashDumpHelper;
extern CScriptUpdateHolder g_ScriptUpdateHelper;
extern CEventServerHolder g_EventServerHelper;
extern CSkillHolder g_SkillHelper;
extern CItemFactoryHolder g_ItemFactoryHelper;
extern CThingFactoryHolder g_ThingFactoryHelper;
extern CColdTimeHolder g_ColdTimeHelper;
extern CSoundHolder g_SoundHelper;
extern CPKSystemHolder g_PKSystemHelper;
extern CStatusSysHolder g_StatusSysHelper;
extern CEffectFactoryHolder g_EffectFactoryHelper;
extern CMedicineHolder g_MedicineHelper;
extern CWorkSkillHolder g_WorkSkillHelper;
extern CKeywordFilterHolder g_KeywordFilterHelper;
extern CGameModuleHolder g_GameModuleHelper;
extern CChatHolder g_ChatHelper;
extern CFriendHolder g_FriendHelper;
extern CTeamHolder g_TeamHelper;
extern CInteractHolder g_InteractHelper;
extern CContainerHolder g_ContainerHelper;
extern CNpcTradeHolder g_NpcTradeHelper;
extern CClanHolder g_ClanHelper;
extern CAccountHolder g_AccountHelper;
