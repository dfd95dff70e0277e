#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "platform/WorkerThread.h"

// One file to fetch: its entry, where from, where to and how long it must be.
struct DownloadJob {
  std::int32_t entryId = -1;
  std::string url;
  std::string targetPath;  // the system's path of the file in the install tree
  std::uint64_t size = 0;
};

// What the transfer thread works for. Called on that thread.
class ITransferClient {
 public:
  // The next file to fetch, highest priority first; false when nothing waits.
  virtual bool TakeJob(DownloadJob& job) = 0;
  // A job has ended with a download_result.
  virtual void JobFinished(std::int32_t entryId, std::int32_t result) = 0;
  // The server's index, or nullopt when it could not be fetched.
  virtual void IndexFetched(std::optional<std::string> text) = 0;

 protected:
  ~ITransferClient() = default;
};

// The download component's network thread: fetches "<address>/index.txt" first, then the
// client's jobs, several at a time over libcurl. A file arrives as "<target>.download" and is
// renamed into place only when it is complete, so that a reader never sees half a file.
// Destruction aborts every transfer, removes its partial file and joins the thread; no
// client call happens after that.
class CTransferThread {
 public:
  CTransferThread(std::string address, ITransferClient& client);
  ~CTransferThread();
  CTransferThread(const CTransferThread&) = delete;
  CTransferThread& operator=(const CTransferThread&) = delete;

  // Makes the thread look for new jobs now. Any thread may call it.
  void Wake();

  // One transfer under way (the source's).
  struct Transfer;

 private:
  void Run();

  const std::string m_address;
  ITransferClient& m_client;
  CURLM* m_multi = nullptr;
  std::atomic<bool> m_stop{false};
  // Waited for by the destructor, which may run while the library is being unloaded.
  plat::WorkerThread m_thread;
};
