#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Handles.h"

// What GetEntryInfo reports about a download. The layout is the component's; the host reads
// only the result and the state.
struct DownloadEntryInfo {
  std::uint8_t details[264];
  std::int32_t result;    // 0 when the download succeeded
  std::int32_t reserved;
  std::int32_t state;     // see download_state
};
static_assert(sizeof(DownloadEntryInfo) == 276);
static_assert(offsetof(DownloadEntryInfo, result) == 264);
static_assert(offsetof(DownloadEntryInfo, state) == 272);

namespace download_state {
inline constexpr std::int32_t None = 0;  // no download of the entry is known
inline constexpr std::int32_t Finished = 2;
}  // namespace download_state

// The download manager of IIPS/iips.dll: fetches the entries (files and directories of the
// game's resources, named by their paths under the working directory) that a micro client
// does not have yet. It reports a finished download to its owner window as message 20587
// with the entry id in wParam.
class IDownloadManager {
 public:
  // The resource server, "http://host:port".
  virtual void SetServerAddress(const char* address) = 0;
  // Stops every download and forgets the owner window; the object itself goes back through
  // ReleaseResourceManagerII.
  virtual void Release() = 0;
  // The entry's index, which is also its id; -1 when the server's index has no such entry.
  virtual std::int32_t FindEntry(const char* name) = 0;
  virtual bool IsEntryLocal(std::int32_t entryId) = 0;
  // Starts fetching the entry, reporting to the window; the host passes -1 and 0 for the
  // last two values. The download's handle, or -1 when it cannot start.
  virtual std::int32_t StartDownload(std::int32_t entryId, plat::WindowHandle window,
                                     std::int32_t priority, std::int32_t reserved1,
                                     std::int32_t reserved2) = 0;
  virtual void GetEntryInfo(std::int32_t entryId, DownloadEntryInfo* info) = 0;
  // Takes over a downloaded package below the directory (UTF-8); the host passes 0 last.
  virtual void AddPackage(std::int32_t entryId, const char* utf8Directory,
                          std::int32_t reserved) = 0;
  virtual void SetOwnerWindow(plat::WindowHandle window) = 0;
  // True when the entry should be fetched for this installation.
  virtual bool IsEntryWanted(std::int32_t entryIndex) = 0;
  // Where the entry lives on disk (UTF-8); the host passes 1 last.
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
