/*
 * Builds the resource manager and, when an owner window is given, the download manager next to it.
 * Create starts with Release, then loads each library, finds its export and calls it; a step that
 * fails throws a CreateFailure, which the same method catches and writes out. A failed Create does
 * not undo its earlier steps: what they made stays in the fields until the next Create or Release.
 */
#include "holders/ResMgrHelper.h"

#include <cstdio>

#include "interfaces/DownloadManager.h"
#include "interfaces/ResourceManager.h"
#include "platform/DebugOutput.h"
#include "platform/Modules.h"
#include "platform/Settings.h"

namespace {

struct CreateFailure {
  // A bare pointer, so the text must outlive the throw, as a string literal does.
  const char* text;
};

// The resource server the download component fetches from: "http://ResServer:ResPort".
void ConnectDownloadManager(IDownloadManager& downloadManager, plat::WindowHandle owner) {
  char server[128] = {};
  char port[16] = {};
  plat::ReadProfileString("Option", "ResServer", "", server, sizeof server, ".\\config.ini");
  plat::ReadProfileString("Option", "ResPort", "", port, sizeof port, ".\\config.ini");
  char address[128] = {};
  // A ResServer of files and a ResPort of 8080 give files:8080 after the scheme. A longer result
  // is cut to 127 characters plus the terminator.
  std::snprintf(address, sizeof address, "http://%s:%s", server, port);
  downloadManager.SetOwnerWindow(owner);
  downloadManager.SetServerAddress(address);
}

}  // namespace

IResMgr* CIResMgrHelper::Create(ITrace* trace, plat::WindowHandle owner) {
  try {
    Release();
    if (m_hResMgrModule == nullptr) {
      m_hResMgrModule = plat::LoadModule("ResourceManager.dll");
      if (m_hResMgrModule == nullptr) throw CreateFailure{"Can not load ResourceManager.dll"};
    }
    const auto createResMgr =
        reinterpret_cast<CreateResMgrFn>(plat::FindExport(m_hResMgrModule, "CreateResMgr"));
    if (createResMgr == nullptr) throw CreateFailure{"Can not GetProcAddress('CreateResMgr')"};
    if (createResMgr(5, trace, &m_pResMgr) == 0) throw CreateFailure{"CreateResMgr() error"};

    if (owner != nullptr) {
      // The library can still be loaded from an earlier Create that got no download manager from
      // it, because Release frees it only together with a manager.
      if (m_hDownloadModule == nullptr) {
        m_hDownloadModule = plat::LoadModule(".\\IIPS\\iips.dll");
        if (m_hDownloadModule == nullptr) throw CreateFailure{"Can not load iips.dll"};
      }
      // A library without the export leaves the client without downloads; not an error.
      if (const auto getDownloadManager = reinterpret_cast<GetResourceManagerIIFn>(
              plat::FindExport(m_hDownloadModule, "GetResourceManagerII"))) {
        m_pDownloadManager = getDownloadManager();
      }
      // Null when the export is absent or gave nothing; the resource manager is returned all the
      // same.
      if (m_pDownloadManager != nullptr) ConnectDownloadManager(*m_pDownloadManager, owner);
    }
    return m_pResMgr;
  } catch (const CreateFailure& failure) {
    plat::WriteDebugOutput(failure.text);
    plat::WriteDebugOutput("\r\n");
  } catch (...) {
    plat::WriteDebugOutput("CIResMgrHelper::Create() : catch error\r\n");
  }
  // If iips.dll does not load, null goes back although m_pResMgr is already set, so callers must
  // test this result and not GetResMgr.
  return nullptr;
}

void CIResMgrHelper::Release() {
  if (m_pResMgr != nullptr) {
    // The manager goes before its library, because its Release is code in that library.
    m_pResMgr->Release();
    m_pResMgr = nullptr;
  }
  if (m_hResMgrModule != nullptr) {
    plat::FreeModule(m_hResMgrModule);
    m_hResMgrModule = nullptr;
  }
  if (m_pDownloadManager != nullptr && m_hDownloadModule != nullptr) {
    m_pDownloadManager->Release();
    // The export has to be looked up and called while the library is still loaded.
    if (const auto releaseDownloadManager = reinterpret_cast<ReleaseResourceManagerIIFn>(
            plat::FindExport(m_hDownloadModule, "ReleaseResourceManagerII"))) {
      releaseDownloadManager(m_pDownloadManager);
    }
    plat::FreeModule(m_hDownloadModule);
    m_pDownloadManager = nullptr;
    m_hDownloadModule = nullptr;
  }
}
