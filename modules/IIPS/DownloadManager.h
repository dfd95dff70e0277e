#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "interfaces/DownloadManager.h"
#include "modules/IIPS/EntryName.h"
#include "modules/IIPS/ResourceIndex.h"
#include "modules/IIPS/TransferThread.h"

// The download component. SetServerAddress takes the current directory as the install tree
// and starts the transfer thread, which fetches the server's index and then the entries that
// StartDownload queues. The first operation that needs the index waits for it up to 10 s. When
// the server's index does not come, the last one fetched (kept as "IIPS\\index.txt" of the
// install tree) stands in for it, so that with the server down the host still finds its
// entries and sees their downloads fail. Once ids have been answered from one index, that
// index stays for the session. Every operation may be called from any thread.
class CDownloadManager final : public IDownloadManager, private ITransferClient {
 public:
  CDownloadManager() = default;
  ~CDownloadManager() { Stop(); }
  CDownloadManager(const CDownloadManager&) = delete;
  CDownloadManager& operator=(const CDownloadManager&) = delete;

  void SetServerAddress(const char* address) override;
  void Release() override;
  std::int32_t FindEntry(const char* name) override;
  bool IsEntryLocal(std::int32_t entryId) override;
  std::int32_t StartDownload(std::int32_t entryId, plat::WindowHandle window,
                             std::int32_t priority, std::int32_t reserved1,
                             std::int32_t reserved2) override;
  void GetEntryInfo(std::int32_t entryId, DownloadEntryInfo* info) override;
  void AddPackage(std::int32_t entryId, const char* utf8Directory,
                  std::int32_t reserved) override;
  void SetOwnerWindow(plat::WindowHandle window) override;
  bool IsEntryWanted(std::int32_t entryIndex) override;
  void SetEntryLocalPath(std::int32_t entryIndex, const char* utf8Path,
                         std::int32_t reserved) override;
  void ReportCounter(std::int32_t counterIndex, std::int32_t value) override;
  const char* GetServerAddress() override;
  plat::WindowHandle GetOwnerWindow() override;

 private:
  struct Download {
    std::int32_t state = download_state::None;
    std::int32_t result = download_result::Ok;
    std::int32_t priority = 0;
    std::uint64_t order = 0;  // first come, first served among equal priorities
    plat::WindowHandle window = nullptr;
  };
  // Highest priority first, then the order of arrival.
  using QueueKey = std::tuple<std::int64_t, std::uint64_t, std::int32_t>;
  static QueueKey KeyOf(std::int32_t entryId, const Download& download) {
    return {-std::int64_t{download.priority}, download.order, entryId};
  }

  bool TakeJob(DownloadJob& job) override;
  void JobFinished(std::int32_t entryId, std::int32_t result) override;
  void IndexFetched(std::optional<std::string> text) override;

  // Ends the transfer thread and every download; the index stays as it is.
  void Stop();
  // The index to answer from, waiting a while for the server's first (lock held).
  const CResourceIndex& Index(std::unique_lock<std::mutex>& lock);
  // Settles the index with the kept one, or with none when there is no kept one (lock held).
  void AdoptKeptIndex();
  // The system's path of the entry's file or directory (lock held).
  std::string TargetPath(std::int32_t entryId, const IndexEntry& entry) const;
  // The file is there with the index's size; a directory is there with all its files.
  bool IsLocal(const CResourceIndex& index, std::int32_t entryId) const;

  std::mutex m_lock;
  std::condition_variable m_indexSettled;
  std::string m_address;
  std::string m_baseUrl;          // the address without a trailing '/'
  plat::WindowHandle m_owner = nullptr;
  std::string m_installTree;      // the current directory at SetServerAddress
  EntryName m_installTreeName;    // the same, split, for full paths given to FindEntry
  CResourceIndex m_index;
  // Whether the ids of m_index are final: the server's index has arrived or its fetch failed
  // or a kept index has been answered from.
  bool m_isIndexSettled = true;
  bool m_indexWaitOver = true;    // someone has waited for the server's index in vain
  std::optional<CResourceIndex> m_keptIndex;
  std::unordered_map<std::int32_t, Download> m_downloads;
  std::set<QueueKey> m_queue;
  std::uint64_t m_nextOrder = 0;
  std::unordered_map<std::int32_t, std::string> m_localDirectories;  // SetEntryLocalPath's
  std::unique_ptr<CTransferThread> m_transfers;
};
