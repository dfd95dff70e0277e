/*
 * Supplies the export call of each module holder. A Create hands a lambda to CreateWith, which
 * applies the start rule, has RunModuleCreation load the library and find the export, and then
 * judges the result. The lambda casts the address to the export's type, passes the arguments and
 * tells whether the export succeeded; the interface arrives either as the export's result or
 * through a pointer to the holder's field. The game module and canvas holders call
 * RunModuleCreation directly, since they keep a library and no interface.
 */
#include "holders/ModuleHolders.h"

#include "interfaces/Canvas.h"
#include "interfaces/GameModule.h"
#include "platform/Modules.h"

namespace {

// The export found at the address, as its declared type.
template <typename Fn>
Fn As(void* exportAddress) {
  // Nothing checks this cast: Fn must match the export's parameters, result and calling
  // convention, or the call goes wrong at run time.
  return reinterpret_cast<Fn>(exportAddress);
}

}  // namespace

bool CCrashDumpHolder::Create() {
  return CreateWith([this](void* address) {
    // This export returns the interface itself, so a null result is the sign of failure and
    // becomes false for the failure report.
    m_pInterface = As<CreateCrashDumpFn>(address)();
    return m_pInterface != nullptr;
  });
}

bool CTimerAxisHolder::Create() {
  return CreateWith([this](void* address) {
    m_pInterface = As<CreateAxisFn>(address)(1);
    return m_pInterface != nullptr;
  });
}

bool CScriptUpdateHolder::Create(IResMgr* resourceManager, ITrace* trace) {
  return CreateWith([&](void* address) {
    // The captured references stay good because the lambda runs before CreateWith returns. Under
    // the InterfaceHeld rule success takes two tests, the result here and the pointer in
    // CreateWith: an export that returns 1 but leaves the pointer null makes Create answer false.
    return As<CreateScriptUpdateManagerFn>(address)(&m_pInterface, resourceManager, trace) != 0;
  });
}

bool CEventServerHolder::Create(IResMgr* resourceManager, ITrace* trace, const char* configFile) {
  return CreateWith([&](void* address) {
    return As<CreateEventServerFn>(address)(&m_pInterface, resourceManager, trace, configFile, 1) !=
           0;
  });
}

bool CSkillHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateSkillManagerFn>(address)(1, &m_pInterface, global) != 0;
  });
}

bool CItemFactoryHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateItemClassFactoryFn>(address)(3, &m_pInterface, global) != 0;
  });
}

bool CThingFactoryHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateClientThingFactoryFn>(address)(2, global, &m_pInterface) != 0;
  });
}

bool CColdTimeHolder::Create(ITrace* trace, IScriptUpdateManager* scripts, const char* configFile,
                             IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateColdTimeSysObjectFn>(address)(&m_pInterface, trace, scripts, configFile,
                                                  global) != 0;
  });
}

bool CSoundHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateSoundFn>(address)(global, &m_pInterface, 16);
  });
}

bool CPKSystemHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreatePKSystemFn>(address)(&m_pInterface, global) != 0;
  });
}

bool CStatusSysHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateStatusSysObjectFn>(address)(&m_pInterface, global, 0) != 0;
  });
}

bool CEffectFactoryHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateEffectFactoryFn>(address)(&m_pInterface, global, 0) != 0;
  });
}

bool CMedicineHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateMedicineClientFn>(address)(2, global, &m_pInterface) != 0;
  });
}

bool CWorkSkillHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateWorkSkillSystemObjectFn>(address)(&m_pInterface, global, 0) != 0;
  });
}

bool CKeywordFilterHolder::Create() {
  return CreateWith([&](void* address) {
    return As<CreateKeywordFilterFn>(address)(&m_pInterface) != 0;
  });
}

bool CControllerHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<dllCreateControllerFn>(address)(global, &m_pInterface) != 0;
  });
}

bool CGameModuleHolder::Create(IGlobal* global) {
  // With no interface to test, the export's result alone decides. The empty span takes the place
  // of the last-error text, which this holder does not store.
  return RunModuleCreation(modules::kGameModule, m_hModule, {}, [&](void* address) {
    return As<CreateGameModuleFn>(address)(2, global) != 0;
  });
}

void CGameModuleHolder::Release() {
  if (m_hModule != nullptr) {
    plat::FreeModule(m_hModule);
    // Cleared so that a repeated Release, such as the destructor's after CGlobal::Shutdown, does
    // not free the library twice.
    m_hModule = nullptr;
  }
}

bool CChatHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateChatClientFn>(address)(1, global, &m_pInterface) != 0;
  });
}

// The base destructor runs later and calls its own Release, which knows nothing of the second and
// third interfaces, so they have to go here.
CFriendHolder::~CFriendHolder() { Release(); }

bool CFriendHolder::Create(IGlobal* global) {
  // Only a full set of three counts as held. With one pointer missing the call goes on to
  // CreateWith, where the module's start rule applies.
  if (m_pInterface != nullptr && m_pSecond != nullptr && m_pThird != nullptr) return true;
  // CreateWith tests the first pointer at most, so the other two are tested after it: an export
  // that returns 1 but fills only the first two gives false, and those two stay held until
  // Release.
  return CreateWith([&](void* address) {
           return As<CreateFriendClientFn>(address)(1, global, &m_pInterface, &m_pSecond,
                                                    &m_pThird) != 0;
         }) &&
         m_pSecond != nullptr && m_pThird != nullptr;
}

void CFriendHolder::Release() {
  // The extra interfaces go before the base Release, which may free the library that holds their
  // code.
  if (m_pSecond != nullptr) {
    m_pSecond->Release();
    m_pSecond = nullptr;
  }
  if (m_pThird != nullptr) {
    m_pThird->Release();
    m_pThird = nullptr;
  }
  CModuleHolder::Release();
}

bool CTeamHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateTeamClientFn>(address)(1, global, &m_pInterface) != 0;
  });
}

bool CInteractHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateInteractClientFn>(address)(1, global, &m_pInterface) != 0;
  });
}

bool CContainerHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateContainerMgrFn>(address)(&m_pInterface, global) != 0;
  });
}

bool CNpcTradeHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<CreateNpcTradeClientFn>(address)(1, global, &m_pInterface) != 0;
  });
}

bool CClanHolder::Create(IGlobal* global) {
  return CreateWith([&](void* address) {
    return As<getClanClientInstanceFn>(address)(1, global, &m_pInterface) != 0;
  });
}

bool CAccountHolder::Create() {
  return CreateWith([&](void* address) {
    return As<CreateOrbitAccountClientFn>(address)(1, &m_pInterface) != 0;
  });
}

bool CMapViewHolder::Create(const MapViewArguments& a, IGlobal* global) {
  return CreateWith([&](void* address) {
    // The export returns the map view instead of filling a field, so null means failure. Between
    // the leading number and global, the arguments keep the field order of MapViewArguments.
    m_pInterface = As<dllLoadMapViewFn>(address)(
        4, a.mapFile, a.maiFile, a.worldMapFile, a.gridDirectory, a.mapName, a.viewRect,
        a.minimapRect, a.minimapPath, a.useDynamic, a.minimapRate, a.itemFactory, a.trace, global);
    return m_pInterface != nullptr;
  });
}

bool CFileSystemHolder::Create(const char* directory, int mode, ITrace* trace,
                               IDownloadManager* downloadManager) {
  return CreateWith([&](void* address) {
    return As<CreateFileSystemFn>(address)(1, directory, mode, trace, &m_pInterface,
                                           downloadManager) != 0;
  });
}

CCanvasLibrary::~CCanvasLibrary() {
  // Canvases and bitmaps run code from this library, so their users must be done with them before
  // this point.
  if (m_hModule != nullptr) plat::FreeModule(m_hModule);
}

bool CCanvasLibrary::CreateCanvas(ICanvas** canvas, ITrace* trace) {
  // Both creation methods share m_hModule: whichever runs first loads the library, and the other
  // finds it loaded. kCanvas and kBitmap must therefore name the same file.
  return RunModuleCreation(modules::kCanvas, m_hModule, {}, [&](void* address) {
    return As<CreateICanvasFn>(address)(1, canvas, trace) != 0;
  });
}

bool CCanvasLibrary::CreateBitmap(IBitmap** bitmap) {
  return RunModuleCreation(modules::kBitmap, m_hModule, {}, [&](void* address) {
    return As<CreateIBitmapFn>(address)(1, bitmap, 0) != 0;
  });
}
