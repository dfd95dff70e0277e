#pragma once

#include <cstddef>
#include <cstdint>

#include "interfaces/GameCommands.h"
#include "platform/Handles.h"

// What GetEntryInfo reports about a download. The layout is the component's; the host reads
// only the result and the state.
struct DownloadEntryInfo {
  std::uint8_t details[264];
  std::int32_t result;    // see download_result; meaningful once the state is Finished
  std::int32_t reserved;
  std::int32_t state;     // see download_state
};
static_assert(sizeof(DownloadEntryInfo) == 276);
static_assert(offsetof(DownloadEntryInfo, result) == 264);
static_assert(offsetof(DownloadEntryInfo, state) == 272);

namespace download_state {
inline constexpr std::int32_t None = 0;         // no download of the entry is known
inline constexpr std::int32_t Downloading = 1;  // queued or under way
inline constexpr std::int32_t Finished = 2;     // done, well or not: see the result
}  // namespace download_state

// The result of a finished download: 0 is success, anything else a failure that left the
// entry's file as it was.
namespace download_result {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t NetworkError = 1;  // no connection, a broken or stalled transfer
inline constexpr std::int32_t HttpError = 2;     // the server answered other than 200
inline constexpr std::int32_t SizeMismatch = 3;  // the body's length differs from the index
inline constexpr std::int32_t WriteError = 4;    // the file could not be written in place
}  // namespace download_result

// The download manager of IIPS/iips.dll: fetches the entries (files and directories of the
// game's resources below Data, named by their paths under the working directory) that a micro
// client does not have yet. Its work runs on threads of its own; every operation may be
// called from any thread. A finished download, successful or not, is reported to the window
// given to StartDownload (else the owner window) as message 20587 with the entry id in
// wParam; GetEntryInfo then tells which.
class IDownloadManager {
 public:
  // The resource server, "http://host:port". The current directory becomes the install tree
  // the entries are kept in; the server's index is fetched in the background.
  virtual void SetServerAddress(const char* address) = 0;
  // Stops every download (no message follows) and forgets the owner window; the object
  // itself goes back through ReleaseResourceManagerII.
  virtual void Release() = 0;
  // The entry's index, which is also its id; -1 when the index has no such entry. Names are
  // Windows-style, matched without regard to case ("data\map\x.map" = "Data/map/X.MAP"),
  // relative to the install tree or full paths inside it; names with ".." never match. Before
  // the server's index has arrived the first call waits for it up to 10 seconds.
  virtual std::int32_t FindEntry(const char* name) = 0;
  // True when the entry's file is in the install tree with the index's size (a directory:
  // when every file below it is).
  virtual bool IsEntryLocal(std::int32_t entryId) = 0;
  // Queues the entry's file, higher priority first, reporting to the window; the host passes
  // -1 and 0 for the last two values. The download's handle, which is the entry id (the same
  // while it is queued or under way), or -1 for an unknown entry, a directory, or without a
  // server address.
  virtual std::int32_t StartDownload(std::int32_t entryId, plat::WindowHandle window,
                                     std::int32_t priority, std::int32_t reserved1,
                                     std::int32_t reserved2) = 0;
  // The state of the entry's last download (Finished with result Ok for an entry that is
  // local without one; None for an unknown entry).
  virtual void GetEntryInfo(std::int32_t entryId, DownloadEntryInfo* info) = 0;
  // Takes over a downloaded package below the directory (UTF-8); the host passes 0 last.
  virtual void AddPackage(std::int32_t entryId, const char* utf8Directory,
                          std::int32_t reserved) = 0;
  virtual void SetOwnerWindow(plat::WindowHandle window) = 0;
  // True when the entry is known and not local yet.
  virtual bool IsEntryWanted(std::int32_t entryIndex) = 0;
  // Keeps the entry (for a directory: every file below it) below this directory (UTF-8)
  // instead of the install tree; the host passes 1 last.
  virtual void SetEntryLocalPath(std::int32_t entryIndex, const char* utf8Path,
                                 std::int32_t reserved) = 0;
  // One of the host's download counters (index 1 or 2) has a new value.
  virtual void ReportCounter(std::int32_t counterIndex, std::int32_t value) = 0;

  virtual const char* GetServerAddress() = 0;
  virtual plat::WindowHandle GetOwnerWindow() = 0;

 protected:
  ~IDownloadManager() = default;
};

// "GetResourceManagerII": the library's download manager (the same one until it is given
// back), or null.
using GetResourceManagerIIFn = IDownloadManager* (*)();
// "ReleaseResourceManagerII": gives the download manager back; the library destroys it.
using ReleaseResourceManagerIIFn = void (*)(IDownloadManager* manager);
