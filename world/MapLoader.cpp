#include "world/MapLoader.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diag/TraceLine.h"
#include "interfaces/ClientLayout.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/DownloadManager.h"
#include "interfaces/LoginInfo.h"
#include "interfaces/NetworkLink.h"
#include "interfaces/ReleasedPtr.h"
#include "interfaces/ResFileLoader.h"
#include "interfaces/TimerAxis.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "world/ClientWorld.h"
#include "world/DataArchive.h"
#include "world/WorldHost.h"

namespace {

// How long a micro client waits for its map files, and how often it looks.
constexpr std::uint32_t kMicroWaitLimitMs = 30000;
constexpr std::uint32_t kMicroWaitStepMs = 1000;
// The pause between telling the server that the player leaves and quitting.
constexpr std::uint32_t kLeavePauseMs = 10000;
constexpr std::size_t kLeaveMessageBufferSize = 256;
// The working directory handed to the download manager, in UTF-8, terminator included.
constexpr std::size_t kUtf8DirectorySize = 256;
// A map file requested before the change: the resource file loader awaits it.
constexpr std::int32_t kMapFilePriority = 0;
// The timer that ends the wait for an announced change's map files.
constexpr std::uint32_t kMapFilesDeadlineTimer = 1;

constexpr plat::Rect kMinimapRect{650, 0, 800, 150};
constexpr const char* kGridDirectory = "Data\\res\\grd";
constexpr const char* kMicroMapDirectory = "data\\map";

using FilePtr = ReleasedPtr<IFile>;

FilePtr OpenEntry(IFileSystem* fileSystem, const char* name) {
  return FilePtr(fileSystem != nullptr ? fileSystem->OpenEntry(name) : nullptr);
}

// True when the entry may still have to be fetched and cannot be read yet.
bool IsMissing(IFile* file) {
  return file != nullptr && file->IsFetchable() != 0 && file->Open("rb") == 0;
}

// Formats into the fixed-size buffer, cutting what does not fit.
[[gnu::format(printf, 3, 4)]] void FormatPath(char* buffer, std::size_t size, const char* format,
                                              ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
}

// The paths of one map's files under g's working directory.
struct MapPaths {
  MapPaths(const MapInfoRecord& record, bool micro) {
    const char* const workDir = GlobalFields().m_szWorkDir;
    FormatPath(map, sizeof map, "%s/Data/map/%s", workDir, record.mapfile);
    FormatPath(mai, sizeof mai, "%s/Data/map/%s", workDir, record.maifile);
    FormatPath(minimap, sizeof minimap, "%s/Data/res/grd/%s", workDir, record.minimapfile);
    FormatPath(worldMap, sizeof worldMap, "%s/Data/res/grd/%s", workDir, record.worldmapfile);
    FormatPath(gridDirectory, sizeof gridDirectory, "%s/Data/res/grd", workDir);
    if (micro) {
      FormatPath(mapDirectory, sizeof mapDirectory, "%s", kMicroMapDirectory);
    } else {
      FormatPath(mapDirectory, sizeof mapDirectory, "%s/Data/map", workDir);
    }
    FormatPath(package, sizeof package, "%s.fsp", record.minimapfile);
  }

  char map[260] = {};
  char mai[260] = {};
  char minimap[260] = {};
  char worldMap[260] = {};
  char gridDirectory[260] = {};
  char mapDirectory[260] = {};
  char package[256] = {};
};

// The file systems of one map change, made through g's holder. The holder keeps the
// library and the newest file system it made: the older ones are released here, the newest
// through the holder.
class CMapFileSystems {
 public:
  CMapFileSystems() = default;
  CMapFileSystems(const CMapFileSystems&) = delete;
  CMapFileSystems& operator=(const CMapFileSystems&) = delete;
  ~CMapFileSystems() {
    if (m_opened.empty()) return;
    m_opened.pop_back();
    for (IFileSystem* fileSystem : m_opened) fileSystem->Release();
    WorldHost().FileSystem().Release();
  }

  IFileSystem* Open(const char* directory, int mode, IDownloadManager* downloads) {
    if (!WorldHost().FileSystem().Create(directory, mode, GlobalFields().m_TraceHelper.GetTrace(), downloads)) {
      return nullptr;
    }
    IFileSystem* const fileSystem = WorldHost().FileSystem().Get();
    m_opened.push_back(fileSystem);
    return fileSystem;
  }

 private:
  std::vector<IFileSystem*> m_opened;
};

// g's working directory in UTF-8, cut at a character boundary to fit the download manager's
// buffer.
std::string Utf8WorkingDirectory() {
  std::string directory = plat::GbkToUtf8(GlobalFields().m_szWorkDir);
  if (directory.size() >= kUtf8DirectorySize) {
    std::size_t end = kUtf8DirectorySize - 1;
    while (end > 0 && (static_cast<unsigned char>(directory[end]) & 0xC0) == 0x80) --end;
    directory.resize(end);
  }
  return directory;
}

CMapLoaderEnvironment& DefaultEnvironment() {
  static CMapLoaderEnvironment environment;
  return environment;
}

}  // namespace

std::uint32_t CMapLoaderEnvironment::TickCount() { return plat::TickCount(); }

void CMapLoaderEnvironment::Sleep(std::uint32_t milliseconds) { plat::SleepMs(milliseconds); }

IResFileLoader* CMapLoaderEnvironment::GetResFileLoader() { return GlobalFields().GetResFileLoader(); }

void CMapLoader::SetEnvironment(CMapLoaderEnvironment* environment) {
  m_pEnvironment = environment;
}

std::optional<plat::Rect> CMapLoader::ViewRectAround(std::int32_t x, std::int32_t y) {
  const GameArea area = ClientLayoutOf(GlobalFields().GetClientType()).gameArea;
  const std::int64_t width = area.width;
  const std::int64_t height = area.height;
  // In 64 bits: the server's point may be anywhere in the 32-bit range.
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} - width / 2, 0);
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} - height / 2, 0);
  if (left + width > INT32_MAX || top + height > INT32_MAX) return std::nullopt;
  return plat::Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(left + width),
                    static_cast<std::int32_t>(top + height)};
}

CMapLoaderEnvironment& CMapLoader::Environment() const {
  return m_pEnvironment != nullptr ? *m_pEnvironment : DefaultEnvironment();
}

int CMapLoader::ChangeMap(std::int32_t mapId, std::int32_t x, std::int32_t y) {
  if (IClientWorld* const world = GlobalFields().m_pWorld) world->ClearThings();
  ReleaseMapView();
  if (LoadMap(mapId, x, y) != 0) {
    if (ITimerAxis* const timerAxis = WorldHost().TimerAxis().Get()) {
      GlobalFields().m_nMapTimer = static_cast<int>(timerAxis->GetTime());
    }
    return 1;
  }
  plat::ShowMessageBox(nullptr, "LoadMap() failed", "ERROR!", plat::mb::Ok);
  UnloadMap();
  return 0;
}

int CMapLoader::LoadMap(std::int32_t mapId, std::int32_t x, std::int32_t y) {
  IConfigManager* const config = GlobalFields().m_pConfigManager;
  const MapInfoRecord* const record = config != nullptr ? config->FindMapInfo(mapId) : nullptr;
  ILoginInfo* const login = GlobalFields().GetLoginInfo();
  if (record == nullptr || login == nullptr) return 0;
  const bool micro = login->IsMicro() != 0;
  CMapLoaderEnvironment& environment = Environment();
  IResFileLoader* const loader = environment.GetResFileLoader();
  if (micro && loader == nullptr) return 0;

  const MapPaths paths(*record, micro);
  IDownloadManager* const downloads = WorldHost().ResMgr().GetDownloadManager();
  CMapFileSystems fileSystems;
  IFileSystem* const mapFiles =
      micro ? fileSystems.Open(paths.mapDirectory, file_system_mode::Micro, downloads)
            : fileSystems.Open(paths.mapDirectory, file_system_mode::Local, nullptr);
  if (mapFiles == nullptr) return 0;
  FilePtr worldMap = OpenEntry(mapFiles, record->worldmapfile);
  FilePtr map = OpenEntry(mapFiles, record->mapfile);
  FilePtr mai = OpenEntry(mapFiles, record->maifile);

  if (micro) {
    const std::uint32_t start = environment.TickCount();
    IFileSystem* const gridFiles =
        fileSystems.Open(kGridDirectory, file_system_mode::Micro, downloads);
    worldMap.reset();
    if (gridFiles != nullptr) {
      worldMap = OpenEntry(gridFiles, paths.worldMap);
      FilePtr package = OpenEntry(gridFiles, paths.package);
      if (downloads != nullptr && !WaitForFile(package.get(), start, loader)) return 0;
      if (package != nullptr && downloads != nullptr &&
          downloads->IsEntryLocal(package->GetEntryId())) {
        downloads->AddPackage(package->GetEntryId(), Utf8WorkingDirectory().c_str(), 0);
        package.reset();
      }
      for (IFile* const file : {worldMap.get(), map.get(), mai.get()}) {
        if (!WaitForFile(file, start, loader)) return 0;
      }
    }
  }

  const std::optional<plat::Rect> view = ViewRectAround(x, y);
  if (!view) return 0;
  ReleaseMapView();
  const MapViewArguments arguments{.mapFile = map.get(),
                                   .maiFile = mai.get(),
                                   .worldMapFile = worldMap.get(),
                                   .gridDirectory = paths.gridDirectory,
                                   .mapName = record->mapname,
                                   .viewRect = &*view,
                                   .minimapRect = &kMinimapRect,
                                   .minimapPath = paths.minimap,
                                   .useDynamic = record->usedynamic,
                                   .minimapRate = record->minimaprate,
                                   .itemFactory = GlobalFields().m_pItemFactory,
                                   .trace = GlobalFields().m_TraceHelper.GetTrace()};
  if (!m_MapViewHelper.Create(arguments, &GlobalFields())) {
    TraceLineInColor(kTraceColorError, "Load Map (MAP ID = %d[%s])FAILED!", mapId,
                     record->mapname);
    return 0;
  }
  GlobalFields().m_pMapView = m_MapViewHelper.Get();
  GlobalFields().m_pUIRoot = GlobalFields().m_pMapView->GetUserInterfaceRoot();
  m_nMapID = mapId;
  return 1;
}

bool CMapLoader::WaitForFile(IFile* file, std::uint32_t start, IResFileLoader* loader) {
  CMapLoaderEnvironment& environment = Environment();
  while (IsMissing(file)) {
    loader->RequestFile(file->GetEntryId(), kMapFilePriority);
    if (environment.TickCount() - start > kMicroWaitLimitMs) {
      LeaveGame();
      return false;
    }
    environment.Sleep(kMicroWaitStepMs);
  }
  return true;
}

void CMapLoader::SetPumpingMessages(int pumping) {
  if (const auto controller = m_ControllerHelper.Call()) {
    controller->SetPumpingMessages(pumping);
  } else if (pumping == 0 && GlobalFields().m_pNetLink != nullptr) {
    // Nobody takes the server's messages any more: dropping them keeps the link from
    // holding a full queue for the rest of the run.
    GlobalFields().m_pNetLink->DeliverReceived(nullptr);
  }
}

void CMapLoader::ReleaseMapView() {
  m_MapViewHelper.Release();
  GlobalFields().m_pMapView = nullptr;
  // The root belongs to the view.
  GlobalFields().m_pUIRoot = nullptr;
}

void CMapLoader::UnloadMap() {
  if (m_bLeaving != 0) {
    // The game is being left: the things stay with their modules.
    m_bLeaving = 0;
    WorldHost().World().SetThingsNotOwned(1);
    return;
  }
  WorldHost().World().ClearThings();
  GlobalFields().m_pWorld = nullptr;
  m_ControllerHelper.Release();
  ReleaseMapView();
  WorldHost().ItemFactory().Release();
  GlobalFields().m_pItemFactory = nullptr;
}

void CMapLoader::LeaveGame() {
  if (ITeamClient* const team = GlobalFields().GetTeamClient()) team->NotifyLeave();
  INetworkLink* const link = GlobalFields().m_pNetLink;
  INetConnection* const connection = link != nullptr ? link->GetConnection() : nullptr;
  if (connection != nullptr && connection->IsConnected() != 0) {
    std::array<std::uint8_t, kLeaveMessageBufferSize> buffer{};
    CDataArchive archive(buffer.data(), static_cast<int>(buffer.size()));
    const MessageHeader header(server_message::LeaveGame);
    archive.Write(&header, sizeof header);
    link->Send(buffer.data(), static_cast<std::uint32_t>(archive.GetBufferOffset()));
    if (IController* const controller = GetController()) controller->SetMapChanging(0);
  }
  Environment().Sleep(kLeavePauseMs);
  plat::PostWindowMessage(GlobalFields().m_hWnd, plat::msg::Quit, 0, 0);
  plat::PostQuit(0);
  if (IController* const controller = GetController()) controller->SetPumpingMessages(1);
  m_bLeaving = 1;
}

int CMapLoader::PrepareMapFiles(std::int32_t a, std::int32_t mapId, std::int32_t c,
                                std::int32_t d) {
  IResFileLoader* const loader = Environment().GetResFileLoader();
  ILoginInfo* const login = GlobalFields().GetLoginInfo();
  if (loader == nullptr || login == nullptr) return 0;
  IConfigManager* const config = GlobalFields().m_pConfigManager;
  const MapInfoRecord* const record = config != nullptr ? config->FindMapInfo(mapId) : nullptr;
  if (login->IsMicro() == 0 || record == nullptr) {
    loader->SetPendingMapChange(a, mapId, c, d);
    loader->SendMapReady();
    return 1;
  }

  const MapPaths paths(*record, true);
  IDownloadManager* const downloads = WorldHost().ResMgr().GetDownloadManager();
  CMapFileSystems fileSystems;
  IFileSystem* const mapFiles =
      fileSystems.Open(paths.mapDirectory, file_system_mode::Micro, downloads);
  if (mapFiles == nullptr) return 0;
  FilePtr worldMap = OpenEntry(mapFiles, record->worldmapfile);
  FilePtr map = OpenEntry(mapFiles, record->mapfile);
  FilePtr mai = OpenEntry(mapFiles, record->maifile);
  if (IFileSystem* const gridFiles =
          fileSystems.Open(kGridDirectory, file_system_mode::Local, downloads)) {
    worldMap = OpenEntry(gridFiles, paths.worldMap);
  }

  // The change first: only the files awaited after it count for it.
  loader->SetPendingMapChange(a, mapId, c, d);
  int pending = 0;
  const std::pair<IFile*, const char*> files[] = {{worldMap.get(), record->worldmapfile},
                                                  {map.get(), record->mapfile},
                                                  {mai.get(), record->maifile}};
  for (const auto& [file, name] : files) {
    if (!IsMissing(file)) continue;
    loader->AwaitMapFile(file->GetEntryId(), name);
    ++pending;
  }
  worldMap.reset();
  map.reset();
  mai.reset();
  if (pending == 0) {
    loader->SendMapReady();
    StopMapFilesDeadline();
  } else {
    StartMapFilesDeadline();
  }
  return 1;
}

void CMapLoader::StartMapFilesDeadline() {
  if (ITimerAxis* const axis = WorldHost().TimerAxis().Get()) {
    axis->SetTimer(kMapFilesDeadlineTimer, this, kMicroWaitLimitMs, "CMapLoader::PrepareMapFiles");
  }
}

void CMapLoader::StopMapFilesDeadline() {
  if (ITimerAxis* const axis = WorldHost().TimerAxis().Get()) {
    axis->KillTimer(kMapFilesDeadlineTimer, this);
  }
}

void CMapLoader::OnTimer(std::uint32_t) {
  StopMapFilesDeadline();
  IResFileLoader* const loader = Environment().GetResFileLoader();
  if (loader == nullptr || loader->CheckMapFiles() == 0) return;
  TraceLineInColor(kTraceColorError,
                   "Error : CMapLoader : the map files of the announced change did not arrive "
                   "within %u ms: leaving the game",
                   kMicroWaitLimitMs);
  LeaveGame();
}

bool CMapLoader::IsCursorOnMap(MapCell* cell) {
  IMapView* const mapView = GlobalFields().m_pMapView;
  if (mapView == nullptr || plat::GetActiveWindow() != GlobalFields().m_hWnd) return false;
  plat::Point cursor;
  plat::GetCursorPosition(cursor);
  plat::ScreenToClient(GlobalFields().m_hWnd, cursor);
  // The view fills the client area from its top left corner.
  const plat::Rect view = mapView->GetViewRect();
  if (cursor.x < 0 || cursor.y < 0 || cursor.x >= view.right - view.left ||
      cursor.y >= view.bottom - view.top) {
    return false;
  }
  mapView->PointToCell(MapPoint{cursor.x, cursor.y}, cell);
  return mapView->IsCellValid(cell) != 0;
}

CMapLoader& TheMapLoader() {
  static CMapLoader loader;
  return loader;
}
CMapLoader& g_MapLoader = TheMapLoader();
