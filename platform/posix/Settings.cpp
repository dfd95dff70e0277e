#include "platform/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/common/ProfileText.h"
#include "platform/posix/ErrnoMapping.h"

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

// Reads and writes of settings files are whole-file; one lock keeps the threads of this
// process from interleaving them.
std::mutex g_settingsLock;

// The whole file; nothing for a missing file, an error code for a file that cannot be read.
std::uint32_t ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return errno == ENOENT || errno == ENOTDIR ? error::Success
                                               : posix::PathErrnoToError(errno, path);
  }
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const std::uint32_t code = got < 0 ? posix::ErrnoToError(errno) : error::Success;
      ::close(descriptor);
      return code;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return posix::FailFromPathErrno(path);
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      posix::FailFromErrno();
      ::close(descriptor);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(descriptor) != 0) return posix::FailFromErrno();
  return true;
}

// The value of a key with one pair of enclosing quotes removed, or nothing when the file,
// the section or the key is missing.
std::optional<std::string> ReadValue(const char* section, const char* key, const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return std::nullopt;
  std::string bytes;
  {
    const std::lock_guard lock(g_settingsLock);
    ReadWholeFile(ResolvePath(fileName), bytes);
  }
  const ProfileText text(bytes);
  auto value = text.Find(section, key);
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
  const std::lock_guard lock(g_settingsLock);
  std::string bytes;
  if (const std::uint32_t code = ReadWholeFile(path, bytes); code != error::Success) {
    SetLastError(code);
    return false;
  }
  ProfileText text(bytes);
  if (key == nullptr) {
    if (!text.RemoveSection(section)) return true;
  } else if (value == nullptr) {
    if (!text.RemoveKey(section, key)) return true;
  } else {
    text.Set(section, key, value);
  }
  return WriteWholeFile(path, text.Bytes());
}

}  // namespace plat
