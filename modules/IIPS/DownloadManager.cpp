/*
 * Looks up entry names in an index of files, tells which of them are on disk in the right size,
 * and queues the others for a transfer thread. SetServerAddress resets the state and starts that
 * thread, which reports back through JobFinished and IndexFetched and gets its work from TakeJob.
 * Lookups by name go through Index, which waits once for the server's index and otherwise falls
 * back on the copy kept on disk. m_lock guards the index, the queue and the download states, and
 * the private helpers that read them expect it to be held.
 */
#include "modules/IIPS/DownloadManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

// How long the first operation that needs the server's index waits for it; later ones
// answer at once from what there is.
constexpr auto kIndexWait = std::chrono::seconds(10);
// The last index fetched, below the install tree.
constexpr const char* kKeptIndex = "IIPS\\index.txt";

std::string CurrentDirectory() {
  std::string buffer(260, '\0');
  const auto current = [&buffer] {
    return plat::GetCurrentDir(static_cast<std::uint32_t>(buffer.size()), buffer.data());
  };
  std::uint32_t length = current();
  // A length of the buffer's size or more is the size needed, so the call is repeated once with
  // that much room. If the directory has grown again in between, or the call fails, the result is
  // empty.
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = current();
    if (length >= buffer.size()) length = 0;
  }
  buffer.resize(length);
  return buffer;
}

std::optional<CResourceIndex> ReadKeptIndex(const std::string& installTree) {
  std::string text;
  if (!plat::ReadWholeFile((installTree + "\\" + kKeptIndex).c_str(), CResourceIndex::kMaxBytes,
                           text)) {
    return std::nullopt;
  }
  return CResourceIndex::Parse(text);
}

// Writes the file through a part file renamed into place, so that a reader never sees half
// of it; a failure leaves the file as it was.
void WriteWhole(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path part = path;
  part += ".download";
  bool written = false;
  if (plat::FilePtr file = plat::CreateFreshFile(part.string().c_str())) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may only show here. The close stands
    // before "&& written" so that it happens even after a short write.
    written = std::fclose(file.release()) == 0 && written;
  }
  if (written) std::filesystem::rename(part, path, error);
  // Also clears away the part file when the rename failed.
  if (!written || error) std::filesystem::remove(part, error);
}

}  // namespace

void CDownloadManager::SetServerAddress(const char* address) {
  // The old transfer thread must be gone before the fields it reads are replaced.
  Stop();
  std::string installTree = CurrentDirectory();
  std::optional<CResourceIndex> keptIndex = ReadKeptIndex(installTree);

  std::lock_guard lock(m_lock);
  m_address = address != nullptr ? address : "";
  // TakeJob puts its own slash between the base and the entry's path, so trailing ones are taken
  // off.
  m_baseUrl = m_address;
  while (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
  m_installTreeName = SplitEntryName(installTree).value_or(EntryName{});
  m_installTree = std::move(installTree);
  m_index = CResourceIndex{};
  m_keptIndex = std::move(keptIndex);
  m_isIndexSettled = false;
  m_indexWaitOver = false;
  m_localDirectories.clear();
  try {
    // Started last and under the lock: a callback that takes the lock waits until all the fields
    // above are set.
    m_transfers =
        std::make_unique<CTransferThread>(m_baseUrl, static_cast<ITransferClient&>(*this));
  } catch (...) {
    // Without a network thread nothing will arrive: answer from the kept index at once.
    AdoptKeptIndex();
  }
}

void CDownloadManager::Release() {
  // The object is not deleted; it only stops its transfers and forgets the owner window.
  Stop();
  std::lock_guard lock(m_lock);
  m_owner = nullptr;
}

std::int32_t CDownloadManager::FindEntry(const char* name) {
  if (name == nullptr) return -1;
  std::optional<EntryName> entryName = SplitEntryName(name);
  if (!entryName) return -1;
  std::unique_lock lock(m_lock);
  // The host names some files by their full path; those must lie in the install tree.
  if (entryName->absolute && !StripRoot(*entryName, m_installTreeName)) return -1;
  return Index(lock).Find(MatchKey(*entryName));
}

bool CDownloadManager::IsEntryLocal(std::int32_t entryId) {
  std::unique_lock lock(m_lock);
  return IsLocal(Index(lock), entryId);
}

std::int32_t CDownloadManager::StartDownload(std::int32_t entryId, plat::WindowHandle window,
                                             std::int32_t priority, std::int32_t,
                                             std::int32_t) {
  std::unique_lock lock(m_lock);
  const IndexEntry* entry = Index(lock).Entry(entryId);
  // A directory is fetched file by file.
  if (entry == nullptr || entry->name.directory || !m_transfers) return -1;

  Download& download = m_downloads[entryId];
  // An entry has one download at a time: asking again can only replace the window or raise the
  // priority.
  if (download.state == download_state::Downloading) {
    if (window != nullptr) download.window = window;
    // Not in the queue means that TakeJob has already handed it out, and a new priority would
    // change nothing.
    const auto queued = m_queue.find(KeyOf(entryId, download));
    if (queued != m_queue.end() && priority > download.priority) {
      // The priority is part of the key the queue is sorted by, so the old key must go before the
      // priority changes.
      m_queue.erase(queued);
      download.priority = priority;
      m_queue.insert(KeyOf(entryId, download));
    }
    return entryId;
  }
  // A download that has finished, well or badly, starts afresh when it is asked for again.
  download = Download{download_state::Downloading, download_result::Ok, priority, m_nextOrder++,
                      window};
  m_queue.insert(KeyOf(entryId, download));
  m_transfers->Wake();
  return entryId;
}

void CDownloadManager::GetEntryInfo(std::int32_t entryId, DownloadEntryInfo* info) {
  if (info == nullptr) return;
  *info = DownloadEntryInfo{};
  // Uses m_index as it stands instead of calling Index, so this query never waits for the server.
  std::lock_guard lock(m_lock);
  // A download's own record comes before the disk: a failed one is reported as Finished with its
  // result, whatever file lies there.
  if (const auto found = m_downloads.find(entryId); found != m_downloads.end()) {
    info->state = found->second.state;
    info->result = found->second.result;
  } else if (IsLocal(m_index, entryId)) {
    info->state = download_state::Finished;
  }
}

// The stand-in's packages are plain files that the file system reads where they lie: there
// is nothing to take over.
void CDownloadManager::AddPackage(std::int32_t, const char*, std::int32_t) {}

void CDownloadManager::SetOwnerWindow(plat::WindowHandle window) {
  std::lock_guard lock(m_lock);
  m_owner = window;
}

bool CDownloadManager::IsEntryWanted(std::int32_t entryIndex) {
  std::unique_lock lock(m_lock);
  const CResourceIndex& index = Index(lock);
  return index.Entry(entryIndex) != nullptr && !IsLocal(index, entryIndex);
}

void CDownloadManager::SetEntryLocalPath(std::int32_t entryIndex, const char* utf8Path,
                                         std::int32_t) {
  if (utf8Path == nullptr || utf8Path[0] == '\0') return;
  std::string directory;
  try {
    // The system's narrow form of the UTF-8 text.
    directory =
        std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8Path)))
            .string();
  } catch (...) {
    return;  // not representable here
  }
  std::unique_lock lock(m_lock);
  const CResourceIndex& index = Index(lock);
  if (index.Entry(entryIndex) == nullptr) return;
  // The directory is stored for the entry and for each file below it, so TargetPath needs a single
  // lookup by id.
  m_localDirectories[entryIndex] = directory;
  for (const std::int32_t file : index.FilesBelow(entryIndex)) m_localDirectories[file] = directory;
}

// The host's counters only tune scheduling in the real component; the stand-in serves by
// priority alone.
void CDownloadManager::ReportCounter(std::int32_t, std::int32_t) {}

const char* CDownloadManager::GetServerAddress() {
  return m_address.c_str();
}

plat::WindowHandle CDownloadManager::GetOwnerWindow() {
  std::lock_guard lock(m_lock);
  return m_owner;
}

bool CDownloadManager::TakeJob(DownloadJob& job) {
  std::lock_guard lock(m_lock);
  while (!m_queue.empty()) {
    // The set is sorted, so its first key is the next job; the id is the third part of the key.
    const std::int32_t entryId = std::get<2>(*m_queue.begin());
    m_queue.erase(m_queue.begin());
    const IndexEntry* entry = m_index.Entry(entryId);
    if (entry == nullptr) continue;
    job.entryId = entryId;
    job.url = m_baseUrl + "/" + UrlPath(entry->name);
    job.targetPath = TargetPath(entryId, *entry);
    job.size = entry->size;
    return true;
  }
  return false;
}

void CDownloadManager::JobFinished(std::int32_t entryId, std::int32_t result) {
  plat::WindowHandle window = nullptr;
  {
    std::lock_guard lock(m_lock);
    const auto found = m_downloads.find(entryId);
    if (found == m_downloads.end()) return;  // given up by Stop
    found->second.state = download_state::Finished;
    found->second.result = result;
    // The window given with the request comes before the owner window. It is read under the lock,
    // but the message is posted after the lock is released.
    window = found->second.window != nullptr ? found->second.window : m_owner;
  }
  if (window != nullptr) {
    plat::PostWindowMessage(window, game_message::DownloadFinished, static_cast<plat::WParam>(entryId),
                            0);
  }
}

void CDownloadManager::IndexFetched(std::optional<std::string> text) {
  std::optional<CResourceIndex> fetched;
  if (text) {
    // m_installTree can be read without the lock, because SetServerAddress changes it only after
    // Stop has joined the transfer thread.
    WriteWhole(plat::ResolvePath(m_installTree + "\\" + kKeptIndex), *text);
    fetched = CResourceIndex::Parse(*text);
    if (fetched->RefusedLines() > 0) {
      char line[80];
      std::snprintf(line, sizeof line, "iips: %zu lines of index.txt name no entry\r\n",
                    fetched->RefusedLines());
      plat::WriteDebugOutput(line);
    }
  }
  std::lock_guard lock(m_lock);
  // If the kept index was adopted while this one was on its way, ids from it are already in use.
  // The new text then only lies on disk for the next SetServerAddress.
  if (!m_isIndexSettled) {
    if (fetched) {
      m_index = std::move(*fetched);
      m_keptIndex.reset();
      m_isIndexSettled = true;
    } else {
      AdoptKeptIndex();
    }
  }
  m_indexSettled.notify_all();
}

void CDownloadManager::Stop() {
  std::unique_ptr<CTransferThread> transfers;
  {
    std::lock_guard lock(m_lock);
    transfers = std::move(m_transfers);
    m_queue.clear();
    m_downloads.clear();
    // Settling the index ends a wait in Index at once, where the caller would otherwise sit out
    // the full time.
    if (!m_isIndexSettled) AdoptKeptIndex();
    m_indexSettled.notify_all();
  }
  transfers.reset();  // joins the thread outside the lock: it takes the lock itself
}

// Needs the lock held on m_lock, and the returned reference holds only as long as that. The wait
// releases the lock, so anything read before the call may have changed after it.
const CResourceIndex& CDownloadManager::Index(std::unique_lock<std::mutex>& lock) {
  if (!m_isIndexSettled && !m_indexWaitOver) {
    m_indexSettled.wait_for(lock, kIndexWait, [this] { return m_isIndexSettled; });
    // Set whether or not the index came, so only the first wait can take the full time.
    m_indexWaitOver = true;
  }
  // Ids handed out from the kept index must keep their meaning: it becomes the index.
  if (!m_isIndexSettled && m_keptIndex) AdoptKeptIndex();
  // With no kept index this is still an empty one, in which no id is found; an index fetched later
  // can replace it.
  return m_index;
}

void CDownloadManager::AdoptKeptIndex() {
  // Without a kept index m_index stays as it is, usually empty, and counts as settled all the
  // same.
  if (m_keptIndex) m_index = std::move(*m_keptIndex);
  m_keptIndex.reset();
  m_isIndexSettled = true;
}

std::string CDownloadManager::TargetPath(std::int32_t entryId, const IndexEntry& entry) const {
  const auto local = m_localDirectories.find(entryId);
  return plat::ResolvePath(
      WindowsPathBelow(local != m_localDirectories.end() ? local->second : m_installTree,
                       entry.name));
}

bool CDownloadManager::IsLocal(const CResourceIndex& index, std::int32_t entryId) const {
  const IndexEntry* entry = index.Entry(entryId);
  if (entry == nullptr) return false;
  const std::filesystem::path path(TargetPath(entryId, *entry));
  std::error_code error;
  if (entry->name.directory) {
    if (!std::filesystem::is_directory(path, error)) return false;
    // A directory is local only when it exists and each file below it is local too; one missing
    // file makes the whole directory wanted.
    for (const std::int32_t file : index.FilesBelow(entryId)) {
      if (!IsLocal(index, file)) return false;
    }
    return true;
  }
  // Size is the only test of content: a file cut short is not local, while one of equal size with
  // other bytes is.
  return std::filesystem::is_regular_file(path, error) &&
         std::filesystem::file_size(path, error) == entry->size && !error;
}
