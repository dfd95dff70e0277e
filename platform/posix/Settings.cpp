#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/common/ProfileText.h"
#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/RegularFile.h"

namespace plat {

namespace {

using namespace profile_text;

// Section and key names are GBK: letters match without regard to case, the two bytes of a
// Chinese character only exactly (its second byte may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsGbkLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The name of a section line "[name]", or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = FindGbk(line, ']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a line "key=value", or nothing for any other line.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == '[') return std::nullopt;
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(trimmed.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return KeyLine{key, Trim(trimmed.substr(equals + 1))};
}

// The text of a settings file as lines, each with its own line end, so that an edit rewrites
// only the lines it concerns and every other byte stays as it was. Keys before the first
// section and lines that are neither a section nor a key belong to no lookup.
class ProfileText {
 public:
  explicit ProfileText(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
      lines_.emplace_back(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
    // New lines take the file's own line end; a new file gets the Windows one.
    const bool unixLines = !lines_.empty() && lines_.front().ends_with('\n') &&
                           !lines_.front().ends_with("\r\n");
    lineEnd_ = unixLines ? "\n" : "\r\n";
  }

  std::string Bytes() const {
    std::string bytes;
    for (const auto& line : lines_) bytes += line;
    return bytes;
  }

  // The value of the first such key in the sections of that name, as written.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (const auto& line : lines_) {
      if (const auto name = SectionName(line)) {
        inSection = SameName(*name, section);
      } else if (inSection) {
        const auto entry = ParseKeyLine(line);
        if (entry && SameName(entry->key, key)) return entry->value;
      }
    }
    return std::nullopt;
  }

  // Replaces the value of the first such key, or adds the key at the end of the first
  // section of that name (after its last key), or adds the section at the end of the file.
  void Set(std::string_view section, std::string_view key, std::string_view value) {
    bool inSection = false;
    int sectionsFound = 0;
    std::optional<std::size_t> insertAt;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (const auto name = SectionName(lines_[i])) {
        inSection = SameName(*name, section);
        if (inSection && ++sectionsFound == 1) insertAt = i + 1;
        continue;
      }
      const auto entry = inSection ? ParseKeyLine(lines_[i]) : std::nullopt;
      if (!entry) continue;
      if (SameName(entry->key, key)) {
        lines_[i] = std::string(entry->key) + "=" + std::string(value) +
                    std::string(LineEndOf(lines_[i]));
        return;
      }
      if (sectionsFound == 1) insertAt = i + 1;
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value) + lineEnd_;
    if (insertAt) {
      if (!lines_[*insertAt - 1].ends_with('\n')) lines_[*insertAt - 1] += lineEnd_;
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAt), keyLine);
      return;
    }
    if (!lines_.empty() && !lines_.back().ends_with('\n')) lines_.back() += lineEnd_;
    lines_.push_back("[" + std::string(section) + "]" + lineEnd_);
    lines_.push_back(keyLine);
  }

  // Removes every such key from the sections of that name; false when there was none.
  bool RemoveKey(std::string_view section, std::string_view key) {
    bool inSection = false;
    return RemoveLinesIf([&](const std::string& line) {
      if (const auto name = SectionName(line)) {
        inSection = SameName(*name, section);
        return false;
      }
      const auto entry = ParseKeyLine(line);
      return inSection && entry && SameName(entry->key, key);
    });
  }

  // Removes every section of that name with all of its lines; false when there was none.
  bool RemoveSection(std::string_view section) {
    bool inSection = false;
    return RemoveLinesIf([&](const std::string& line) {
      if (const auto name = SectionName(line)) inSection = SameName(*name, section);
      return inSection;
    });
  }

 private:
  static std::string_view LineEndOf(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    return "";
  }

  template <typename Predicate>
  bool RemoveLinesIf(Predicate predicate) {
    const auto removed = std::remove_if(lines_.begin(), lines_.end(), predicate);
    const bool changed = removed != lines_.end();
    lines_.erase(removed, lines_.end());
    return changed;
  }

  std::vector<std::string> lines_;
  std::string lineEnd_;
};

// No settings file comes near this; a larger one is not read.
constexpr std::uint64_t kMaxSettingsFileBytes = 1024 * 1024;
// Files kept at once; the process reads a handful.
constexpr std::size_t kMaxKeptFiles = 16;

// What identifies one state of a file on disk: a change by anyone moves one of these.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const struct stat& status) {
  constexpr std::int64_t kNs = 1000000000;
  return {status.st_dev, status.st_ino, status.st_size,
          status.st_mtim.tv_sec * kNs + status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec * kNs + status.st_ctim.tv_nsec};
}

// A settings file as last read: its text, or the failure that every use of it reports until
// the file changes (a file too large or not a regular file is refused once, not per key).
struct KeptFile {
  FileState state;
  std::uint32_t failure = error::Success;
  std::shared_ptr<const ProfileText> text;
  // File times move in steps of the system's coarse clock: a file changed just before it
  // was read may change again without its state showing it, so until that time is well
  // past it is read again at every use.
  bool settled = false;
};

bool Settled(const FileState& state) {
  constexpr std::int64_t kNs = 1000000000;
  constexpr std::int64_t kSettleNs = 2 * kNs;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * kNs + now.tv_nsec - state.modifiedNs > kSettleNs;
}

// Each settings file is read once and kept as long as it does not change on disk, as the
// system keeps it on Windows, rather than read again for every key. One lock keeps the
// threads of this process from interleaving reads and writes.
class SettingsFiles {
 public:
  // The file's text (empty for a missing file), or an error code for one that cannot be
  // read or is refused.
  std::uint32_t Text(const std::string& path, std::shared_ptr<const ProfileText>& text) {
    text.reset();
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) {
      const int failure = errno;
      kept_.erase(path);
      return failure == ENOENT || failure == ENOTDIR ? error::Success
                                                     : posix::PathErrnoToError(failure, path);
    }
    if (const auto found = kept_.find(path); found != kept_.end() && found->second.settled &&
                                              found->second.state == StateOf(status)) {
      text = found->second.text;
      return found->second.failure;
    }
    KeptFile file = Read(path);
    text = file.text;
    const std::uint32_t failure = file.failure;
    Keep(path, std::move(file));
    return failure;
  }

  bool Write(const std::string& path, ProfileText text) {
    const std::string bytes = text.Bytes();
    const int descriptor = posix::OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (descriptor < 0) return false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const ssize_t written = ::write(descriptor, rest.data(), rest.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        posix::FailFromErrno();
        ::close(descriptor);
        kept_.erase(path);
        return false;
      }
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    struct stat status{};
    const bool known = ::fstat(descriptor, &status) == 0;
    if (::close(descriptor) != 0 || !known) {
      kept_.erase(path);
      return posix::FailFromErrno();
    }
    Keep(path, {StateOf(status), error::Success,
                std::make_shared<const ProfileText>(std::move(text))});
    return true;
  }

  std::mutex& Lock() { return lock_; }

 private:
  static KeptFile Read(const std::string& path) {
    KeptFile file;
    struct stat status{};
    const int descriptor = posix::OpenRegularFile(path.c_str(), O_RDONLY, &status);
    if (descriptor < 0) {
      file.failure = LastError();
      // Kept with the state the name shows, so that a refusal is reported once.
      if (::stat(path.c_str(), &status) == 0) {
        file.state = StateOf(status);
        if (!S_ISREG(status.st_mode)) Refuse(path, "is not a regular file");
      }
      return file;
    }
    file.state = StateOf(status);
    if (static_cast<std::uint64_t>(status.st_size) > kMaxSettingsFileBytes) {
      ::close(descriptor);
      file.failure = error::FileTooLarge;
      Refuse(path, "is larger than 1 MiB");
      return file;
    }
    std::string bytes;
    if (!posix::ReadOpenFile(descriptor, static_cast<std::size_t>(status.st_size), bytes)) {
      file.failure = LastError();
    }
    ::close(descriptor);
    if (file.failure == error::Success) file.text = std::make_shared<const ProfileText>(bytes);
    return file;
  }

  static void Refuse(const std::string& path, const char* reason) {
    WriteDebugOutput(("settings file " + path + " " + reason + ": its values are not read\n")
                         .c_str());
  }

  void Keep(const std::string& path, KeptFile file) {
    // A refusal holds while the state stays: a file put right in its place changes it.
    file.settled = file.failure != error::Success || Settled(file.state);
    if (kept_.size() >= kMaxKeptFiles && kept_.find(path) == kept_.end()) kept_.clear();
    kept_[path] = std::move(file);
  }

  std::mutex lock_;
  std::map<std::string, KeptFile> kept_;
};

// Made on first use, so that it outlives whatever reads settings after it.
SettingsFiles& KeptSettingsFiles() {
  static SettingsFiles files;
  return files;
}

// The value of a key with one pair of enclosing quotes removed, or nothing when the file,
// the section or the key is missing.
std::optional<std::string> ReadValue(const char* section, const char* key, const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return std::nullopt;
  std::shared_ptr<const ProfileText> text;
  {
    SettingsFiles& files = KeptSettingsFiles();
    const std::lock_guard lock(files.Lock());
    files.Text(ResolvePath(fileName), text);
  }
  if (!text) return std::nullopt;
  auto value = text->Find(section, key);
  if (!value) return std::nullopt;
  if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') &&
      value->back() == value->front()) {
    *value = value->substr(1, value->size() - 2);
  }
  return std::string(*value);
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue,
                                char* buffer, std::uint32_t bufferSize, const char* fileName) {
  const auto value = ReadValue(section, key, fileName);
  if (!value) SetLastError(error::FileNotFound);
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::string_view text =
      value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : "");
  const std::size_t copied = std::min<std::size_t>(text.size(), bufferSize - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<std::uint32_t>(copied);
}

int ReadProfileInt(const char* section, const char* key, int defaultValue,
                   const char* fileName) {
  const auto value = ReadValue(section, key, fileName);
  if (!value || value->empty()) return defaultValue;
  return profile_text::ParseProfileInt(*value);
}

bool WriteProfileString(const char* section, const char* key, const char* value,
                        const char* fileName) {
  if (section == nullptr || fileName == nullptr || !IsWritableSection(section) ||
      (key != nullptr && !IsWritableKey(key)) || (value != nullptr && BreaksLine(value))) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string path = ResolvePath(fileName);
  SettingsFiles& files = KeptSettingsFiles();
  const std::lock_guard lock(files.Lock());
  std::shared_ptr<const ProfileText> kept;
  // A file that cannot be read (or is refused) is left as it is rather than replaced.
  if (const std::uint32_t code = files.Text(path, kept); code != error::Success) {
    SetLastError(code);
    return false;
  }
  ProfileText text = kept ? *kept : ProfileText("");
  if (key == nullptr) {
    if (!text.RemoveSection(section)) return true;
  } else if (value == nullptr) {
    if (!text.RemoveKey(section, key)) return true;
  } else {
    text.Set(section, key, value);
  }
  return files.Write(path, std::move(text));
}

}  // namespace plat
