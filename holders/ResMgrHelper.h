#pragma once

#include "platform/Handles.h"

class IDownloadManager;
class IResMgr;
class ITrace;

// Holds the resource manager of ResourceManager.dll and, in a micro client, the download
// component of IIPS/iips.dll pointed at the resource server.
class CIResMgrHelper {
 public:
  CIResMgrHelper() = default;
  ~CIResMgrHelper() { Release(); }
  CIResMgrHelper(const CIResMgrHelper&) = delete;
  CIResMgrHelper& operator=(const CIResMgrHelper&) = delete;

  // The resource manager, or null after its failure text went to the debugger output. With an
  // owner window the download component is loaded too and told the window and the server.
  IResMgr* Create(ITrace* trace, plat::WindowHandle owner);
  // Safe to repeat.
  void Release();

  IResMgr* GetResMgr() const { return m_pResMgr; }
  IDownloadManager* GetDownloadManager() const { return m_pDownloadManager; }

 private:
  // First field: "CreateResMgr" is given the holder and writes here.
  IResMgr* m_pResMgr = nullptr;
  IDownloadManager* m_pDownloadManager = nullptr;
  plat::ModuleHandle m_hResMgrModule = nullptr;
  plat::ModuleHandle m_hDownloadModule = nullptr;
};
