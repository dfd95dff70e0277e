/*
 * Owns the module holders as globals and builds, publishes and tears down the services that
 * CGlobal offers to the modules. CGlobal::Create makes the modules in order of dependence and
 * copies some interfaces into its own fields, so that a module created later with this finds them;
 * CreateCoreModules continues the chain. A required step that fails ends the creation with false
 * and leaves the earlier modules in place for Shutdown or the holders' destructors. The module
 * getters read the holders at each call instead of keeping copies.
 */
#include "host/Global.h"

#include <cstdio>
#include <cstring>

#include "config/ConfigManager.h"
#include "diag/CrashReportSettings.h"
#include "diag/StartupStages.h"
#include "diag/TraceLine.h"
#include "login/LoginInfo.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "world/MapLoader.h"
#include "world/ResFileLoader.h"
#include "world/WorldHost.h"

// The holders come before g: static destruction runs in reverse, so g's destructor still
// finds them.
CCrashDumpHolder g_CrashDumpHelper;
CScriptUpdateHolder g_ScriptUpdateHelper;
CEventServerHolder g_EventServerHelper;
CSkillHolder g_SkillHelper;
CItemFactoryHolder g_ItemFactoryHelper;
CThingFactoryHolder g_ThingFactoryHelper;
CColdTimeHolder g_ColdTimeHelper;
CSoundHolder g_SoundHelper;
CPKSystemHolder g_PKSystemHelper;
CStatusSysHolder g_StatusSysHelper;
CEffectFactoryHolder g_EffectFactoryHelper;
CMedicineHolder g_MedicineHelper;
CWorkSkillHolder g_WorkSkillHelper;
CKeywordFilterHolder g_KeywordFilterHelper;
// CGlobal::Create fills none of the holders from here to g_AccountHelper; the interfaces among
// them stay null until the holder's own Create is called.
CGameModuleHolder g_GameModuleHelper;
CChatHolder g_ChatHelper;
CFriendHolder g_FriendHelper;
CTeamHolder g_TeamHelper;
CInteractHolder g_InteractHelper;
CContainerHolder g_ContainerHelper;
CNpcTradeHolder g_NpcTradeHelper;
CClanHolder g_ClanHelper;
CAccountHolder g_AccountHelper;

namespace {

// What the world asks of g beyond the module contract.
class CGlobalWorldHost final : public IWorldHost {
 public:
  // The answers are references to the live objects in g and to a global holder, so the world
  // shares state with CGlobal and sees each change at once.
  CHostGlobalFields& Global() override { return g; }
  CClientWorld& World() override { return g.m_World; }
  CTimerAxisHolder& TimerAxis() override { return g.m_TimerAxisHelper; }
  CFileSystemHolder& FileSystem() override { return g.m_FileSystemHelper; }
  CCanvasLibrary& CanvasLibrary() override { return g.m_CanvasHelper; }
  CIResMgrHelper& ResMgr() override { return g.m_ResMgrHelper; }
  CItemFactoryHolder& ItemFactory() override { return g_ItemFactoryHelper; }
};

// constinit has the object initialised at compile time, so it is ready when the constructor of g
// hands it on, whatever the order of the other static objects.
constinit CGlobalWorldHost g_worldHost;

}  // namespace

CGlobal g;

namespace {

// A creation step failed: the box the player sees (no owner, empty caption).
bool Fail(const char* text) {
  // The constant false lets a caller report and leave in one statement, as in return Fail(text).
  plat::ShowMessageBox(nullptr, text, "", plat::mb::Ok);
  return false;
}

}  // namespace

CGlobal::CGlobal()
    : m_nClientType(plat::ReadProfileInt("Option", "ClientType", 1, ".\\config.ini")) {
  // This runs during static initialisation, before Create has made any module, so what the world
  // can reach through the host is still empty.
  ConnectWorldHost(g_worldHost);
  g_CrashReportSettings.SetClient(&GlobalFieldsOf(*this));
}

// Shutdown runs in the destructor's body, while the member helpers it releases still exist; they
// are destroyed after it.
CGlobal::~CGlobal() { Shutdown(); }

bool CGlobal::Create(plat::InstanceHandle, const char* workingDirectory,
                     plat::WindowHandle gameWindow, ICanvas* canvas, ITTFont* defaultFont,
                     ITTFont* secondFont, ITrace* trace) {
  // Window, canvas and directory are stored before the first module is made, because later modules
  // are given this and may read them during their own creation.
  m_hWnd = gameWindow;
  m_pCanvas = canvas;
  // snprintf cuts a path that does not fit and still terminates it; a null directory becomes an
  // empty string.
  std::snprintf(m_szWorkDir, sizeof m_szWorkDir, "%s", workingDirectory != nullptr ? workingDirectory : "");
  if (trace != nullptr) m_TraceHelper.Attach(trace);

  TraceLine("Start m_TimerAxisHelper.Create");
  // The timer axis is the first module made here and the last one Shutdown releases.
  if (!m_TimerAxisHelper.Create()) return Fail("Create Axis Failed!");
  TraceLine("Finish m_TimerAxisHelper.Create");

  ILoginInfo* const loginInfo = GetLoginInfo();
  if (loginInfo == nullptr) return false;
  const bool micro = loginInfo->IsMicro() != 0;
  if (micro) {
    TraceLine("Start m_ResFileLoader.Create");
    // The loader is created before the resource manager, and Shutdown stops it before that manager
    // goes.
    if (g_ResFileLoader.Create() == 0) return Fail("Create g_ResFileLoader Failed!");
    TraceLine("Finish g_ResFileLoader.Create");
  }

  TraceLine("Start m_ResMgrHelper.Create");
  // The window doubles as a switch: null, for a client that is not micro, makes
  // CIResMgrHelper::Create skip the download library.
  IResMgr* const resourceManager = m_ResMgrHelper.Create(trace, micro ? gameWindow : nullptr);
  if (resourceManager == nullptr) return Fail("Create resmgr Failed!");
  TraceLine("Finish m_ResMgrHelper.Create");

  TraceLine("Start ScriptUpdateManagerHelper.Create");
  if (!g_ScriptUpdateHelper.Create(resourceManager, trace)) {
    return Fail("Create script Update Failed!");
  }
  // Published at once, because the script loading and the cold time module below are both given
  // this pointer.
  m_pScriptUpdate = g_ScriptUpdateHelper.Get();
  TraceLine("Finish ScriptUpdateManagerHelper.Create");
  m_pDefaultFont = defaultFont;
  m_pSecondFont = secondFont;
  // Both fonts are required, and this failure shows no box. The modules made so far stay held
  // until Shutdown.
  if (m_pDefaultFont == nullptr || m_pSecondFont == nullptr) return false;

  char eventFile[300] = {};
  // A working directory of D:\Game gives D:\Game\Data\Scp\Event.res.
  std::snprintf(eventFile, sizeof eventFile, "%s\\Data\\Scp\\Event.res", m_szWorkDir);
  TraceLine("Start m_EventServerHelper.Create");
  if (!g_EventServerHelper.Create(resourceManager, trace, eventFile)) {
    return Fail("Create Event Server Failed!");
  }
  m_pEventServer = g_EventServerHelper.Get();
  TraceLine("Finish EventServerHelper.Create");

  TraceLine("Start m_SkillHelper.Create");
  // The module receives a CGlobal that is only partly filled: canvas, fonts, script and event
  // pointers are stored, while the item factory, thing factory and world pointers are assigned
  // later.
  if (!g_SkillHelper.Create(this)) return Fail("Create skill module Failed!");
  m_pSkill = g_SkillHelper.Get();
  TraceLine("Finish g_SkillHelper.Create");

  TraceLine("Start load all script");
  // The loader and the global have to be in place before LoadAllScript. The config manager itself
  // is published only once all scripts are loaded, so a failure leaves m_pConfigManager
  // unassigned.
  CConfigManager::SetScriptLoader(m_pScriptUpdate);
  CConfigManager::SetGlobal(this);
  if (!g_ConfigManager.LoadAllScript()) return Fail("load all script failed!");
  m_pConfigManager = &g_ConfigManager;
  TraceLine("Finish load all script");
  MarkStartupStage("scripts");

  // CreateCoreModules has shown its own failure box already, so nothing is added here.
  if (!CreateCoreModules(trace)) return false;

  m_pWorld = &m_World;
  return true;
}

// Steps 8 to 17 of the creation: the factories and the small systems.
bool CGlobal::CreateCoreModules(ITrace* trace) {
  TraceLine("Start item factory Create");
  if (!g_ItemFactoryHelper.Create(this)) return Fail("Create item factory Failed!");
  // Stored before the next creation, since the thing factory and the later modules are given this
  // and can look the item factory up there.
  m_pItemFactory = g_ItemFactoryHelper.Get();
  TraceLine("Finish item factory Create");

  TraceLine("Start thing factory Create");
  if (!g_ThingFactoryHelper.Create(this)) return Fail("Create thing factory Failed!");
  m_pThingFactory = g_ThingFactoryHelper.Get();
  TraceLine("Finish thing factory Create");

  TraceLine("Start Cold Timer system Create");
  // This path is passed as it stands, without m_szWorkDir, unlike that of the event file.
  if (!g_ColdTimeHelper.Create(trace, m_pScriptUpdate, "data\\scp\\ColdTime.res", this)) {
    return Fail("Create Cold Timer system Failed!");
  }
  TraceLine("Finish Cold Timer system Create");

  TraceLine("Start sound system Create");
  if (g_SoundHelper.Create(this)) {
    TraceLine("Finish sound system Create");
  } else {
    // The game runs without sound.
    TraceLine("Create sound system Failed!");
  }

  TraceLine("Start pk system Create");
  // Like cold time and sound, the remaining systems get no field in CGlobal; the getters fetch
  // their interfaces from the holders.
  if (!g_PKSystemHelper.Create(this)) return Fail("Create pk system Failed!");
  TraceLine("Finish pk system Create");

  TraceLine("Start state system Create");
  if (!g_StatusSysHelper.Create(this)) return Fail("Create state system Failed!");
  TraceLine("Finish state system Create");

  TraceLine("Start effect factory Create");
  if (!g_EffectFactoryHelper.Create(this)) return Fail("Create effect factory Failed!");
  TraceLine("Finish effect factory Create");

  TraceLine("Start medicine client Create");
  if (!g_MedicineHelper.Create(this)) return Fail("Create medicine client Failed!");
  TraceLine("Finish medicine client Create");

  TraceLine("Start work skill system Create");
  if (!g_WorkSkillHelper.Create(this)) return Fail("Create work skill system Failed!");
  TraceLine("Finish work skill system Create");

  TraceLine("Start keyword filter Create");
  if (!g_KeywordFilterHelper.Create()) return Fail("Create keyword filter Failed!");
  TraceLine("Finish keyword filter Create");
  return true;
}

// Releases modules before the services they were given. Releasing a holder that was never filled
// does nothing, so the holders need no check after a Create that stopped halfway. The event
// server, keyword filter, friend, container, clan and account holders are not named here; their
// own destructors release them after g is gone.
void CGlobal::Shutdown() {
  g_NpcTradeHelper.Release();
  g_WorkSkillHelper.Release();
  g_MedicineHelper.Release();
  g_EffectFactoryHelper.Release();
  g_StatusSysHelper.Release();
  g_TeamHelper.Release();
  g_PKSystemHelper.Release();
  g_SoundHelper.Release();
  // The link and the actor live in the game module's library.
  m_pNetLink = nullptr;
  m_pActor = nullptr;
  g_GameModuleHelper.Release();
  // This module was created with m_pScriptUpdate, so it goes before the script manager.
  g_ColdTimeHelper.Release();
  g_ThingFactoryHelper.Release();
  // The published copy is cleared along with the holder, so that no later reader of the field gets
  // a released object.
  m_pThingFactory = nullptr;
  g_ItemFactoryHelper.Release();
  m_pItemFactory = nullptr;
  g_SkillHelper.Release();
  m_pSkill = nullptr;
  // The config manager drops its loader while the script manager still exists; otherwise it would
  // be left pointing at a released object.
  CConfigManager::SetScriptLoader(nullptr);
  CConfigManager::SetGlobal(nullptr);
  g_ScriptUpdateHelper.Release();
  m_pScriptUpdate = nullptr;
  g_ChatHelper.Release();
  g_InteractHelper.Release();
  // The map is unloaded while the resource manager and the timer axis are still held.
  g_MapLoader.UnloadMap();
  // The loader's worker hands requests to the download manager, which goes with the resource
  // manager.
  g_ResFileLoader.Stop();
  m_ResMgrHelper.Release();
  m_TimerAxisHelper.Release();
}

// This getter and those like it read the holder afresh, so the result is null until the module is
// created. After a Release, the module's release rule decides whether the pointer is cleared.
IColdTimeSys* CGlobal::GetColdTimeSys() { return g_ColdTimeHelper.Get(); }
// Can be null in a running game, because a failed sound creation does not stop CGlobal::Create.
ISound* CGlobal::GetSound() { return g_SoundHelper.Get(); }
IChatClient* CGlobal::GetChatClient() { return g_ChatHelper.Get(); }
// The controller belongs to the map loader and not to a holder defined above.
IController* CGlobal::GetController() { return g_MapLoader.GetController(); }
IFriendClient* CGlobal::GetFriendClient() { return g_FriendHelper.Get(); }
IInteractClient* CGlobal::GetInteractClient() { return g_InteractHelper.Get(); }
IContainerMgr* CGlobal::GetContainerMgr() { return g_ContainerHelper.Get(); }
IPKSystem* CGlobal::GetPKSystem() { return g_PKSystemHelper.Get(); }
ITeamClient* CGlobal::GetTeamClient() { return g_TeamHelper.Get(); }
IStatusSys* CGlobal::GetStatusSys() { return g_StatusSysHelper.Get(); }
IEffectFactory* CGlobal::GetEffectFactory() { return g_EffectFactoryHelper.Get(); }
IMedicineClient* CGlobal::GetMedicineClient() { return g_MedicineHelper.Get(); }
IWorkSkillSys* CGlobal::GetWorkSkillSys() { return g_WorkSkillHelper.Get(); }
INpcTradeClient* CGlobal::GetNpcTradeClient() { return g_NpcTradeHelper.Get(); }
IKeywordFilter* CGlobal::GetKeywordFilter() { return g_KeywordFilterHelper.Get(); }
IClanClient* CGlobal::GetClanClient() { return g_ClanHelper.Get(); }

void CGlobal::SetScreenUpdate(int enabled) {
  // Without a target the request is dropped.
  if (m_ScreenUpdateTarget) m_ScreenUpdateTarget(enabled);
}

ILoginInfo* CGlobal::GetLoginInfo() { return &g_LoginInfo; }
// The second and third friend interfaces come from the same export call as the first, which
// GetFriendClient returns.
IFriendClient2* CGlobal::GetFriendClient2() { return g_FriendHelper.GetSecond(); }
IOrbitAccountClient* CGlobal::GetAccountClient() { return g_AccountHelper.Get(); }
IFriendClient3* CGlobal::GetFriendClient3() { return g_FriendHelper.GetThird(); }
int CGlobal::GetShared1() { return m_nShared1; }

int CGlobal::SetShared1(int value) {
  // The value is stored without a range check, and the answer is 1 whatever it is.
  m_nShared1 = value;
  return 1;
}

void CGlobal::SetShared2(int value) { m_nShared2 = value; }
int CGlobal::GetShared2() { return m_nShared2; }
// The constructor reads this from config.ini, with 1 as the default for a missing key.
int CGlobal::GetClientType() { return m_nClientType; }
int CGlobal::GetShared3() { return m_nShared3; }
void CGlobal::SetShared3(int value) { m_nShared3 = value; }

// The address of a global, so never null. That does not show that the loader is running:
// CGlobal::Create starts it only for a micro client.
IResFileLoader* CGlobal::GetResFileLoader() { return &g_ResFileLoader; }
