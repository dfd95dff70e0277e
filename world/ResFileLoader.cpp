#include "world/ResFileLoader.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "diag/TraceLine.h"
#include "interfaces/DownloadManager.h"
#include "interfaces/NetworkLink.h"
#include "world/DataArchive.h"
#include "world/WorldHost.h"

CResFileLoader& TheResFileLoader() {
  static CResFileLoader loader;
  return loader;
}
CResFileLoader& g_ResFileLoader = TheResFileLoader();

namespace {

// A request-map entry whose download has not been started.
constexpr std::int32_t kNotStarted = -1;
// What StartDownload answers when it starts nothing.
constexpr std::int32_t kNoDownload = -1;
// A map file awaited by the map change; a request below it is fetched with kBackgroundPriority
// and not awaited.
constexpr std::int32_t kMapFilePriority = 0;
constexpr std::int32_t kBackgroundPriority = 1;
constexpr std::size_t kInitialRequestBuckets = 100;
// How often a map file of the pending change is asked for before it counts as not fetched.
constexpr int kMapFileAttempts = 3;
constexpr std::size_t kReadyMessageBufferSize = 1024;

// The counters reported to the download manager: requests handed over, and map files awaited.
constexpr std::int32_t kRequestCounter = 1;
constexpr std::int32_t kMapFileCounter = 2;

std::array<std::uint8_t, 4> LittleEndian(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

CResFileLoaderEnvironment& DefaultEnvironment() {
  static CResFileLoaderEnvironment environment;
  return environment;
}

}  // namespace

IDownloadManager* CResFileLoaderEnvironment::GetDownloadManager() {
  return WorldHost().ResMgr().GetDownloadManager();
}

INetworkLink* CResFileLoaderEnvironment::GetNetworkLink() { return GlobalFields().m_pNetLink; }

plat::WindowHandle CResFileLoaderEnvironment::GetGameWindow() { return GlobalFields().m_hWnd; }

CResFileLoader::CResFileLoader() : CResFileLoader(DefaultEnvironment()) {}

CResFileLoader::CResFileLoader(CResFileLoaderEnvironment& environment)
    : m_Requests(kInitialRequestBuckets), m_pEnvironment(&environment) {}

CResFileLoader::~CResFileLoader() { ReleaseRoute(); }

void CResFileLoader::Stop() { ReleaseRoute(); }

void CResFileLoader::SetEnvironment(CResFileLoaderEnvironment* environment) {
  m_pEnvironment = environment != nullptr ? environment : &DefaultEnvironment();
}

void CResFileLoader::ReleaseRoute() {
  if (m_pRoute == nullptr) return;
  // Stops the thread first, so that no pass is running when the wake event goes with it.
  m_pRoute->Release();
  m_pRoute = nullptr;
  m_hWakeEvent = nullptr;
}

int CResFileLoader::Create() {
  ReleaseRoute();
  IThreadRoute* route = nullptr;
  if (CreateThreadRoute(nullptr, &route) == 0 || route == nullptr) return 0;
  std::uint32_t id = 0;
  plat::SyncHandle wakeEvent = nullptr;
  if (route->AddEvent(this, &id) != 0) wakeEvent = route->GetEventHandle(id);
  if (wakeEvent == nullptr || route->Start() == 0) {
    route->Release();
    return 0;
  }
  m_pRoute = route;
  m_hWakeEvent = wakeEvent;
  return 1;
}

void CResFileLoader::SignalWorker() {
  if (m_hWakeEvent != nullptr) plat::SetSyncEvent(m_hWakeEvent);
}

int CResFileLoader::RequestFile(std::int32_t entryId, std::int32_t priority) {
  // The worker changes the map meanwhile, so even the look-up takes the lock.
  std::lock_guard lock(m_Lock);
  if (m_Requests.contains(entryId)) return 1;
  m_Queue.push_back({entryId, priority});
  m_Requests.emplace(entryId, kNotStarted);
  SignalWorker();
  return 0;
}

void CResFileLoader::OnSignaled(std::uint32_t) {
  {
    // Held while the download starts: a finished download's DropRequest and CountFinished
    // then find its handle and its count in place.
    std::lock_guard lock(m_Lock);
    if (m_Queue.empty()) return;
    const QueuedRequest request = m_Queue.front();
    m_Queue.pop_front();
    IDownloadManager* const downloads = m_pEnvironment->GetDownloadManager();
    if (downloads != nullptr && !downloads->IsEntryLocal(request.entryId)) {
      const std::int32_t priority =
          request.priority < kMapFilePriority ? kBackgroundPriority : request.priority;
      const std::int32_t handle = downloads->StartDownload(
          request.entryId, m_pEnvironment->GetGameWindow(), priority, -1, 0);
      if (handle != kNoDownload) {
        if (request.priority == kMapFilePriority) AddCounter(kMapFileCounter, 1);
        ++m_nInFlight;
        m_Requests[request.entryId] = handle;
      } else if (AwaitedFile* const file = FindAwaited(request.entryId)) {
        // No download will report on it: the pending change would wait for it in vain.
        TraceLineInColor(kTraceColorError,
                         "Error : CResFileLoader : the download of map file %s (entry %d) "
                         "could not be started, attempt %d of %d",
                         file->name.c_str(), file->entryId, file->attempts, kMapFileAttempts);
        RetryAwaited(*file);
      }
      AddCounter(kRequestCounter, 1);
    }
  }
  // The next queued entry on the next pass.
  SignalWorker();
}

int CResFileLoader::CountFinished(std::int32_t entryId) {
  {
    std::lock_guard lock(m_Lock);
    if (AwaitedFile* const file = FindAwaited(entryId)) {
      m_AwaitedFiles.erase(m_AwaitedFiles.begin() + (file - m_AwaitedFiles.data()));
    }
  }
  if (m_bNotifyWhenDone == 0) return 0;
  SendReadyWhenAllArrived();
  return 1;
}

void CResFileLoader::CountFailed(std::int32_t entryId, std::int32_t result) {
  std::lock_guard lock(m_Lock);
  AwaitedFile* const file = FindAwaited(entryId);
  if (file == nullptr) return;
  TraceLineInColor(kTraceColorError,
                   "Error : CResFileLoader : the download of map file %s (entry %d) failed "
                   "with result %d, attempt %d of %d",
                   file->name.c_str(), file->entryId, result, file->attempts, kMapFileAttempts);
  RetryAwaited(*file);
}

CResFileLoader::AwaitedFile* CResFileLoader::FindAwaited(std::int32_t entryId) {
  const auto found = std::find_if(m_AwaitedFiles.begin(), m_AwaitedFiles.end(),
                                  [entryId](const AwaitedFile& file) {
                                    return file.entryId == entryId;
                                  });
  return found != m_AwaitedFiles.end() ? &*found : nullptr;
}

void CResFileLoader::RetryAwaited(AwaitedFile& file) {
  if (file.attempts >= kMapFileAttempts) {
    TraceLineInColor(kTraceColorError,
                     "Error : CResFileLoader : map file %s (entry %d) could not be fetched",
                     file.name.c_str(), file.entryId);
    return;
  }
  ++file.attempts;
  m_Queue.push_back({file.entryId, kMapFilePriority});
  m_Requests.insert_or_assign(file.entryId, kNotStarted);
  SignalWorker();
}

bool CResFileLoader::SendReadyWhenAllArrived() {
  {
    std::lock_guard lock(m_Lock);
    if (!m_AwaitedFiles.empty() || m_bNotifyWhenDone == 0) return false;
  }
  SendMapReady();
  m_bNotifyWhenDone = 0;
  return true;
}

int CResFileLoader::DropRequest(std::int32_t downloadHandle) {
  std::lock_guard lock(m_Lock);
  if (m_nInFlight > 0) --m_nInFlight;
  for (auto request = m_Requests.begin(); request != m_Requests.end(); ++request) {
    if (request->second == downloadHandle) {
      m_Requests.erase(request);
      break;
    }
  }
  return 1;
}

void CResFileLoader::SetNotifyWhenDone(std::int32_t notify) { m_bNotifyWhenDone = notify; }

void CResFileLoader::SetPendingMapChange(std::int32_t a, std::int32_t mapId, std::int32_t c,
                                         std::int32_t d) {
  m_nA = a;
  m_nMapID = mapId;
  m_nC = c;
  m_nD = d;
  // The earlier change's files no longer hold this one up.
  std::lock_guard lock(m_Lock);
  m_AwaitedFiles.clear();
  m_bNotifyWhenDone = 0;
}

void CResFileLoader::AwaitMapFile(std::int32_t entryId, const char* name) {
  {
    // Counted before the request: a completion can only be counted off after it.
    std::lock_guard lock(m_Lock);
    m_AwaitedFiles.push_back({entryId, name != nullptr ? name : "", 1});
  }
  RequestFile(entryId, kMapFilePriority);
  m_bNotifyWhenDone = 1;
}

int CResFileLoader::CheckMapFiles() {
  IDownloadManager* const downloads = m_pEnvironment->GetDownloadManager();
  std::size_t missing = 0;
  {
    std::lock_guard lock(m_Lock);
    // A file that arrived without a completion of its own (found local by the worker).
    std::erase_if(m_AwaitedFiles, [downloads](const AwaitedFile& file) {
      return downloads != nullptr && downloads->IsEntryLocal(file.entryId);
    });
    for (const AwaitedFile& file : m_AwaitedFiles) {
      TraceLineInColor(kTraceColorError,
                       "Error : CResFileLoader : map file %s (entry %d) is still missing",
                       file.name.c_str(), file.entryId);
    }
    missing = m_AwaitedFiles.size();
  }
  if (missing == 0) SendReadyWhenAllArrived();
  return static_cast<int>(missing);
}

std::int32_t CResFileLoader::GetNotifyWhenDone() { return m_bNotifyWhenDone; }

void CResFileLoader::SendMapReady() {
  INetworkLink* const link = m_pEnvironment->GetNetworkLink();
  if (link == nullptr || m_nA == 0) return;
  std::array<std::uint8_t, kReadyMessageBufferSize> buffer{};
  CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
  const MessageHeader header(server_message::MapChangeReady);
  archive.Write(&header, sizeof header);
  // The announcement's order: a, c, d, then the map id.
  for (const std::int32_t value : {m_nA, m_nC, m_nD, m_nMapID}) {
    const std::array<std::uint8_t, 4> bytes = LittleEndian(value);
    archive.Write(bytes.data(), static_cast<int>(bytes.size()));
  }
  link->Send(buffer.data(), static_cast<std::uint32_t>(archive.GetBufferOffset()));
}

void CResFileLoader::AddCounter(std::int32_t index, std::int32_t amount) {
  if (index != kRequestCounter && index != kMapFileCounter) return;
  // Re-entered by the worker, which holds the lock already.
  std::lock_guard lock(m_Lock);
  std::int32_t& counter = index == kRequestCounter ? m_nCounter1 : m_nCounter2;
  counter += amount;
  if (IDownloadManager* const downloads = m_pEnvironment->GetDownloadManager()) {
    downloads->ReportCounter(index, counter);
  }
}
