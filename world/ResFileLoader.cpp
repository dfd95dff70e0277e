#include "world/ResFileLoader.h"

#include <array>
#include <mutex>

#include "host/Global.h"
#include "interfaces/DownloadManager.h"
#include "interfaces/NetworkLink.h"
#include "world/DataArchive.h"

CResFileLoader g_ResFileLoader;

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
  return g.m_ResMgrHelper.GetDownloadManager();
}

INetworkLink* CResFileLoaderEnvironment::GetNetworkLink() { return g.m_pNetLink; }

plat::WindowHandle CResFileLoaderEnvironment::GetGameWindow() { return g.m_hWnd; }

CResFileLoader::CResFileLoader() : CResFileLoader(DefaultEnvironment()) {}

CResFileLoader::CResFileLoader(CResFileLoaderEnvironment& environment)
    : m_Requests(kInitialRequestBuckets), m_pEnvironment(&environment) {}

CResFileLoader::~CResFileLoader() { ReleaseRoute(); }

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
        if (request.priority == kMapFilePriority) {
          ++m_nPendingMapFiles;
          AddCounter(kMapFileCounter, 1);
        }
        ++m_nInFlight;
        m_Requests[request.entryId] = handle;
      }
      AddCounter(kRequestCounter, 1);
    }
  }
  // The next queued entry on the next pass.
  SignalWorker();
}

int CResFileLoader::CountFinished() {
  {
    // The worker raises the count under the lock.
    std::lock_guard lock(m_Lock);
    if (m_nPendingMapFiles > 0) --m_nPendingMapFiles;
    if (m_bNotifyWhenDone == 0) return 0;
    if (m_nPendingMapFiles != 0) return 1;
  }
  SendMapReady();
  m_bNotifyWhenDone = 0;
  return 1;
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
