#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "interfaces/ResFileLoader.h"
#include "platform/CriticalSection.h"
#include "platform/Handles.h"
#include "platform/Sync.h"
#include "thread/ThreadRoute.h"

class IDownloadManager;
class INetworkLink;

// Where the resource file loader finds the download manager, the network link to the game
// server and the window the downloads report to. The default is g's; tests put their own in
// its place.
class CResFileLoaderEnvironment {
 public:
  virtual ~CResFileLoaderEnvironment() = default;
  virtual IDownloadManager* GetDownloadManager();
  virtual INetworkLink* GetNetworkLink();
  virtual plat::WindowHandle GetGameWindow();
};

// The micro client's queue of resource fetches: a thread route's worker hands the queued
// entries one by one to the download manager, whose finished downloads count them off. It
// also answers the server's map-change announcement with message 4257 once every map file the
// announcement needed has arrived: only those files count, and one whose download fails is
// fetched again a few times.
class CResFileLoader final : private IHandleSink, public IResFileLoader {
 public:
  // With g's download manager, network link and game window.
  CResFileLoader();
  explicit CResFileLoader(CResFileLoaderEnvironment& environment);
  ~CResFileLoader();
  CResFileLoader(const CResFileLoader&) = delete;
  CResFileLoader& operator=(const CResFileLoader&) = delete;

  // Starts the worker (again); 1 when it runs.
  int Create();
  // Stops the worker, before what it calls goes at shut-down; the queue stays.
  void Stop();
  // Null puts the default (g's) back.
  void SetEnvironment(CResFileLoaderEnvironment* environment);
  int RequestFile(std::int32_t entryId, std::int32_t priority) override;
  int CountFinished(std::int32_t entryId) override;
  void CountFailed(std::int32_t entryId, std::int32_t result) override;
  int DropRequest(std::int32_t downloadHandle) override;
  void SetNotifyWhenDone(std::int32_t notify) override;
  void SetPendingMapChange(std::int32_t a, std::int32_t mapId, std::int32_t c,
                           std::int32_t d) override;
  void AwaitMapFile(std::int32_t entryId, const char* name) override;
  int CheckMapFiles() override;
  std::int32_t GetNotifyWhenDone() override;
  void SendMapReady() override;
  void AddCounter(std::int32_t index, std::int32_t amount) override;

 private:
  struct QueuedRequest {
    std::int32_t entryId;
    std::int32_t priority;
  };
  // A map file of the pending change that has not arrived yet.
  struct AwaitedFile {
    std::int32_t entryId;
    std::string name;
    int attempts;
  };

  // The worker: one queued entry per signal of the wake event.
  void OnSignaled(std::uint32_t id) override;
  void OnRemoved(std::uint32_t) override {}
  void ReleaseRoute();
  void SignalWorker();
  // Under the lock: the awaited file of the entry, or null.
  AwaitedFile* FindAwaited(std::int32_t entryId);
  // Under the lock: queues the awaited file once more while it has attempts left, else writes
  // that it could not be fetched.
  void RetryAwaited(AwaitedFile& file);
  // Sends the ready message once no file is awaited any more while notify-when-done is on;
  // whether it went.
  bool SendReadyWhenAllArrived();

  IThreadRoute* m_pRoute = nullptr;
  plat::SyncHandle m_hWakeEvent = nullptr;
  // Guards the queue, the request map and the counts: the worker and the main thread share
  // them.
  plat::CriticalSection m_Lock;
  std::vector<AwaitedFile> m_AwaitedFiles;
  std::int32_t m_nInFlight = 0;
  std::int32_t m_bNotifyWhenDone = 0;
  // The announcement's values, in the order the server gave them.
  std::int32_t m_nA = 0;
  std::int32_t m_nMapID = 0;
  std::int32_t m_nC = 0;
  std::int32_t m_nD = 0;
  std::int32_t m_nCounter1 = 0;
  std::int32_t m_nCounter2 = 0;
  std::deque<QueuedRequest> m_Queue;
  // Entry id -> download handle; -1 while the entry is only queued (or was found local).
  std::unordered_map<std::int32_t, std::int32_t> m_Requests;
  CResFileLoaderEnvironment* m_pEnvironment;
};

// The one file loader of the process, built on first use.
CResFileLoader& TheResFileLoader();
extern CResFileLoader& g_ResFileLoader;
