#include "modules/IIPS/TransferThread.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "interfaces/DownloadManager.h"
#include "modules/IIPS/ResourceIndex.h"
#include "platform/Files.h"

namespace {

// Files fetched at the same time; the index comes on top.
constexpr std::size_t kMaxFileTransfers = 4;
constexpr long kConnectTimeoutMs = 5000;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStallSeconds = 15;
// How long the thread sleeps when nothing happens and nobody wakes it.
constexpr int kIdlePollMs = 1000;

struct EasyCleanup {
  void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
using EasyPtr = std::unique_ptr<CURL, EasyCleanup>;

}  // namespace

struct CTransferThread::Transfer {
  EasyPtr easy;
  std::int32_t entryId = -1;  // -1: the index
  std::uint64_t limit = 0;    // the most bytes the body may have
  std::uint64_t received = 0;
  std::string body;           // the index's text
  plat::FilePtr file;         // a file's part file
  std::string partPath;
  std::string targetPath;
  bool tooLong = false;
  bool writeFailed = false;

  bool IsIndex() const { return entryId < 0; }

  // Closes and removes the part file of a transfer that did not end well.
  void Discard() {
    file.reset();
    if (!partPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(partPath, ignored);
    }
  }
};

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<CTransferThread::Transfer*>(user);
  const std::size_t bytes = size * count;
  // A body longer than announced is refused as soon as it shows.
  if (bytes > transfer.limit - transfer.received) {
    transfer.tooLong = true;
    return 0;
  }
  if (transfer.file) {
    if (std::fwrite(data, 1, bytes, transfer.file.get()) != bytes) {
      transfer.writeFailed = true;
      return 0;
    }
  } else {
    transfer.body.append(data, bytes);
  }
  transfer.received += bytes;
  return bytes;
}

// An easy handle for the URL that writes into the transfer; null when libcurl has none.
EasyPtr NewEasy(const std::string& url, CTransferThread::Transfer& transfer) {
  EasyPtr easy(curl_easy_init());
  if (!easy) return nullptr;
  CURL* const handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_PRIVATE, &transfer);
  // Error pages are not written as files; 4xx and 5xx end the transfer at the headers.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  return easy;
}

long ResponseCode(CURL* easy) {
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// The download_result of a finished file transfer; on success the file is in place.
std::int32_t FinishFile(CTransferThread::Transfer& transfer, CURLcode code) {
  const bool closed = std::fclose(transfer.file.release()) == 0;
  if (code == CURLE_WRITE_ERROR && transfer.tooLong) return download_result::SizeMismatch;
  if (code == CURLE_WRITE_ERROR && transfer.writeFailed) return download_result::WriteError;
  if (code == CURLE_HTTP_RETURNED_ERROR) return download_result::HttpError;
  if (code != CURLE_OK) return download_result::NetworkError;
  if (ResponseCode(transfer.easy.get()) != 200) return download_result::HttpError;
  if (transfer.received != transfer.limit) return download_result::SizeMismatch;
  if (!closed) return download_result::WriteError;
  std::error_code error;
  std::filesystem::rename(transfer.partPath, transfer.targetPath, error);
  return error ? download_result::WriteError : download_result::Ok;
}

}  // namespace

CTransferThread::CTransferThread(std::string address, ITransferClient& client)
    : m_address(std::move(address)), m_client(client) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  m_multi = curl_multi_init();
  if (m_multi == nullptr) {
    curl_global_cleanup();
    throw std::runtime_error("curl_multi_init");
  }
  if (!m_thread.Start([this] { Run(); })) {
    curl_multi_cleanup(m_multi);
    curl_global_cleanup();
    throw std::runtime_error("no transfer thread");
  }
}

CTransferThread::~CTransferThread() {
  m_stop = true;
  curl_multi_wakeup(m_multi);
  m_thread.Join();
  curl_multi_cleanup(m_multi);
  curl_global_cleanup();
}

void CTransferThread::Wake() {
  curl_multi_wakeup(m_multi);
}

void CTransferThread::Run() {
  std::vector<std::unique_ptr<Transfer>> active;
  std::size_t fileTransfers = 0;

  auto index = std::make_unique<Transfer>();
  index->limit = CResourceIndex::kMaxBytes;
  index->easy = NewEasy(m_address + "/index.txt", *index);
  if (index->easy && curl_multi_add_handle(m_multi, index->easy.get()) == CURLM_OK) {
    active.push_back(std::move(index));
  } else {
    m_client.IndexFetched(std::nullopt);
  }

  while (!m_stop) {
    DownloadJob job;
    while (fileTransfers < kMaxFileTransfers && m_client.TakeJob(job)) {
      auto transfer = std::make_unique<Transfer>();
      transfer->entryId = job.entryId;
      transfer->limit = job.size;
      transfer->targetPath = std::move(job.targetPath);
      transfer->partPath = transfer->targetPath + ".download";
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(transfer->targetPath).parent_path(),
                                          error);
      // Fresh, so that nothing planted at the part file's name is written through.
      if (!error) transfer->file = plat::CreateFreshFile(transfer->partPath.c_str());
      if (!transfer->file) {
        m_client.JobFinished(transfer->entryId, download_result::WriteError);
        continue;
      }
      transfer->easy = NewEasy(job.url, *transfer);
      if (!transfer->easy || curl_multi_add_handle(m_multi, transfer->easy.get()) != CURLM_OK) {
        transfer->Discard();
        m_client.JobFinished(transfer->entryId, download_result::NetworkError);
        continue;
      }
      active.push_back(std::move(transfer));
      ++fileTransfers;
    }

    int running = 0;
    curl_multi_perform(m_multi, &running);
    int queued = 0;
    bool anyDone = false;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      anyDone = true;
      Transfer* done = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(m_multi, done->easy.get());
      if (done->IsIndex()) {
        const bool fetched = code == CURLE_OK && ResponseCode(done->easy.get()) == 200;
        m_client.IndexFetched(fetched ? std::optional<std::string>(std::move(done->body))
                                      : std::nullopt);
      } else {
        const std::int32_t result = FinishFile(*done, code);
        if (result != download_result::Ok) done->Discard();
        --fileTransfers;
        m_client.JobFinished(done->entryId, result);
      }
      std::erase_if(active, [done](const auto& transfer) { return transfer.get() == done; });
    }
    // A finished transfer frees a place for the next job: take it before waiting.
    if (!anyDone) curl_multi_poll(m_multi, nullptr, 0, kIdlePollMs, nullptr);
  }

  for (const auto& transfer : active) {
    curl_multi_remove_handle(m_multi, transfer->easy.get());
    transfer->Discard();
  }
}
