/*
 * Declares the holders as thin classes over CModuleHolder: the template arguments fix the
 * interface type and the module's description at compile time, so a derived class adds little more
 * than a Create with that module's arguments. After a successful Create, Get gives the interface
 * to the users. The friend holder extends this to three interfaces, while the game module and
 * canvas holders stand outside the template because they keep a library alone. Owners have to mind
 * the order between modules, as an interface made by one holder can be an argument to another's
 * Create.
 */
#pragma once

#include "holders/ModuleDescriptions.h"
#include "holders/ModuleHolder.h"
#include "interfaces/ChatClient.h"
#include "interfaces/ClanClient.h"
#include "interfaces/ColdTime.h"
#include "interfaces/ContainerClient.h"
#include "interfaces/Controller.h"
#include "interfaces/CrashDump.h"
#include "interfaces/EffectClient.h"
#include "interfaces/EventServer.h"
#include "interfaces/FileSystem.h"
#include "interfaces/FriendClient.h"
#include "interfaces/InteractClient.h"
#include "interfaces/ItemFactory.h"
#include "interfaces/KeywordFilter.h"
#include "interfaces/MapView.h"
#include "interfaces/MedicineClient.h"
#include "interfaces/OrbitAccountClient.h"
#include "interfaces/PKClient.h"
#include "interfaces/Script.h"
#include "interfaces/SkillClient.h"
#include "interfaces/Sound.h"
#include "interfaces/StatusClient.h"
#include "interfaces/TeamClient.h"
#include "interfaces/ThingFactory.h"
#include "interfaces/TimerAxis.h"
#include "interfaces/TradeClient.h"
#include "interfaces/WorkSkillClient.h"

// Declarations are enough here, since these types are used only through pointers.
class ICanvas;
class IBitmap;
class IDownloadManager;
class IGlobal;
class IResMgr;
class ITrace;

// One holder per module library: it loads the library, calls the creation export with the
// module's arguments, keeps the interface and releases both in the module's way.

class CCrashDumpHolder : public CModuleHolder<ICrashDump, modules::kCrashDump> {
 public:
  // The component comes at static initialisation, so that it can catch faults from the start.
  CCrashDumpHolder() { Create(); }
  // The constructor drops the result, so after a failed start the signs left are a null Get and
  // whatever report the module's description asks for.
  bool Create();
};

class CTimerAxisHolder : public CModuleHolder<ITimerAxis, modules::kTimerAxis> {
 public:
  bool Create();
};

class CScriptUpdateHolder : public CModuleHolder<IScriptUpdateManager, modules::kScriptUpdate> {
 public:
  // The interface made here serves others: CGlobal passes it to the cold time holder and to
  // CConfigManager, and releases this holder after both have let go of it.
  bool Create(IResMgr* resourceManager, ITrace* trace);
};

class CEventServerHolder : public CModuleHolder<IEventServer, modules::kEventServer> {
 public:
  // CGlobal::Create passes a configFile joined from the working directory and the event file's
  // relative path.
  bool Create(IResMgr* resourceManager, ITrace* trace, const char* configFile);
};

class CSkillHolder : public CModuleHolder<ISkillManager, modules::kSkill> {
 public:
  bool Create(IGlobal* global);
};

class CItemFactoryHolder : public CModuleHolder<IItemClassFactory, modules::kItemFactory> {
 public:
  bool Create(IGlobal* global);
};

class CThingFactoryHolder : public CModuleHolder<IThingFactory, modules::kThingFactory> {
 public:
  bool Create(IGlobal* global);
};

class CColdTimeHolder : public CModuleHolder<IColdTimeSys, modules::kColdTime> {
 public:
  // scripts has to exist already, so the script holder is created before this one and released
  // after it.
  bool Create(ITrace* trace, IScriptUpdateManager* scripts, const char* configFile,
              IGlobal* global);
};

class CSoundHolder : public CModuleHolder<ISound, modules::kSound> {
 public:
  // A false answer need not stop the client: CGlobal::Create traces it and goes on, so users of
  // the sound interface must expect null.
  bool Create(IGlobal* global);
};

class CPKSystemHolder : public CModuleHolder<IPKSystem, modules::kPKSystem> {
 public:
  bool Create(IGlobal* global);
};

class CStatusSysHolder : public CModuleHolder<IStatusSys, modules::kStatusSys> {
 public:
  bool Create(IGlobal* global);
};

class CEffectFactoryHolder : public CModuleHolder<IEffectFactory, modules::kEffectFactory> {
 public:
  bool Create(IGlobal* global);
};

class CMedicineHolder : public CModuleHolder<IMedicineClient, modules::kMedicine> {
 public:
  bool Create(IGlobal* global);
};

class CWorkSkillHolder : public CModuleHolder<IWorkSkillSys, modules::kWorkSkill> {
 public:
  bool Create(IGlobal* global);
};

class CKeywordFilterHolder : public CModuleHolder<IKeywordFilter, modules::kKeywordFilter> {
 public:
  bool Create();
};

class CControllerHolder : public CModuleHolder<IController, modules::kController> {
 public:
  bool Create(IGlobal* global);
};

// The game module keeps no interface: only the library is held.
class CGameModuleHolder {
 public:
  CGameModuleHolder() = default;
  ~CGameModuleHolder() { Release(); }
  // A copy would hold the same handle and free the library a second time.
  CGameModuleHolder(const CGameModuleHolder&) = delete;
  CGameModuleHolder& operator=(const CGameModuleHolder&) = delete;

  bool Create(IGlobal* global);
  void Release();

 private:
  // Null while no library is loaded. Create lends it by reference to RunModuleCreation, which
  // loads only when it is null.
  plat::ModuleHandle m_hModule = nullptr;
};

class CChatHolder : public CModuleHolder<IChatClient, modules::kChat> {
 public:
  bool Create(IGlobal* global);
};

// The friend module gives three interfaces; all three must come.
class CFriendHolder : public CModuleHolder<IFriendClient, modules::kFriend> {
 public:
  ~CFriendHolder();
  bool Create(IGlobal* global);
  // Hides the base Release, which is not virtual: a call through a CModuleHolder reference would
  // leave the second and third interfaces held.
  void Release();
  IFriendClient2* GetSecond() const { return m_pSecond; }
  IFriendClient3* GetThird() const { return m_pThird; }

 private:
  // Filled by the same export call as the base's m_pInterface; null before Create and after
  // Release.
  IFriendClient2* m_pSecond = nullptr;
  IFriendClient3* m_pThird = nullptr;
};

class CTeamHolder : public CModuleHolder<ITeamClient, modules::kTeam> {
 public:
  bool Create(IGlobal* global);
};

class CInteractHolder : public CModuleHolder<IInteractClient, modules::kInteract> {
 public:
  bool Create(IGlobal* global);
};

class CContainerHolder : public CModuleHolder<IContainerMgr, modules::kContainer> {
 public:
  bool Create(IGlobal* global);
};

class CNpcTradeHolder : public CModuleHolder<INpcTradeClient, modules::kNpcTrade> {
 public:
  bool Create(IGlobal* global);
};

class CClanHolder : public CModuleHolder<IClanClient, modules::kClan> {
 public:
  bool Create(IGlobal* global);
};

class CAccountHolder : public CModuleHolder<IOrbitAccountClient, modules::kAccount> {
 public:
  bool Create();
};

// The twelve map arguments of "dllLoadMapView", as the map loader gathers them.
struct MapViewArguments {
  // The pointers in this struct are borrowed: it frees none of them, and they have to stay valid
  // while CMapViewHolder::Create runs.
  IFile* mapFile;
  IFile* maiFile;
  IFile* worldMapFile;
  const char* gridDirectory;
  const char* mapName;
  const plat::Rect* viewRect;
  const plat::Rect* minimapRect;
  const char* minimapPath;
  int useDynamic;
  int minimapRate;
  IItemClassFactory* itemFactory;
  ITrace* trace;
};

class CMapViewHolder : public CModuleHolder<IMapView, modules::kMapView> {
 public:
  // arguments is only read, and only during the call; the holder keeps no copy of the struct.
  bool Create(const MapViewArguments& arguments, IGlobal* global);
};

class CFileSystemHolder : public CModuleHolder<IFileSystem, modules::kFileSystem> {
 public:
  bool Create(const char* directory, int mode, ITrace* trace, IDownloadManager* downloadManager);
};

// Canvas.dll makes canvases and bitmaps into fields of their users; this holder keeps only
// the library, which is freed when its owner goes.
class CCanvasLibrary {
 public:
  CCanvasLibrary() = default;
  ~CCanvasLibrary();
  CCanvasLibrary(const CCanvasLibrary&) = delete;
  CCanvasLibrary& operator=(const CCanvasLibrary&) = delete;

  // The holder does not remember the canvas it makes, so releasing it is up to the caller, and
  // that has to happen before the library is freed.
  bool CreateCanvas(ICanvas** canvas, ITrace* trace);
  bool CreateBitmap(IBitmap** bitmap);

 private:
  plat::ModuleHandle m_hModule = nullptr;
};
