/*
 * Turns Windows-style paths into POSIX ones and carries out file and directory operations on the
 * result. A path is split into components, given a starting directory (a drive's, the root or the
 * current one) and matched name by name, ignoring case, against what exists on disk. The
 * path-taking operations check their arguments, call ResolvePath and then make the system call,
 * reporting failure through the last error. SetCurrentDir alters the process's working directory,
 * so it affects how later relative paths resolve.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/LastError.h"
#include "platform/common/TextBytes.h"
#include "platform/common/WindowsPathText.h"
#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/RegularFile.h"

namespace plat {

namespace {

using detail::HasDriveLetter;
using detail::IsSeparator;
using detail::LowerAscii;

// The size check comes first, so that the index stays valid in both names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Splits at every separator, or at '/' alone for a path that comes from this system.
std::vector<std::string> SplitComponents(std::string_view path, bool windowsPath) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !(windowsPath ? IsSeparator(path[end]) : path[end] == '/')) ++end;
    // Empty pieces are dropped: "a//b/" gives just "a" and "b".
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// Doubles the buffer while the path does not fit (256, 512, 1024). Any other failure gives an
// empty string, with errno left for GetCurrentDir to report.
std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      // The buffer is larger than the path; without the cut the trailing zero bytes would become
      // part of the string.
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// A path being resolved: its components so far, whether it starts at the root, and how many
// leading components ".." may not remove (those of a drive's directory).
class PathBuilder {
 public:
  // The base comes from this system, where a backslash may be part of a name, so only '/' splits
  // it. The floor is set once the base is in: "/home/u/c" fixes three components, and ".." then
  // stops there.
  PathBuilder(std::string_view base, bool absolute) : absolute_(absolute) {
    for (auto& component : SplitComponents(base, false)) Append(std::move(component));
    floor_ = components_.size();
  }

  // For a base that is merely the current directory: ".." may then climb as far as the root.
  void AllowAscentBelowBase() { floor_ = 0; }

  // Adds a component of the Windows path, matched against what exists.
  void Add(const std::string& component) {
    // Dots are settled on the text alone, before any link is followed, so "link\.." is the
    // directory holding the link, not the parent of its target.
    if (component == ".") return;
    if (component == "..") {
      if (components_.size() > floor_) components_.pop_back();
      return;
    }
    // The lookup happens in the directory built so far, so components must be added from left to
    // right, each below the spelling found for the one before.
    components_.push_back(MatchExisting(Text(), component));
  }

  // Components "a" and "b" give "/a/b" when absolute and "a/b" when relative; with none left the
  // result is "/" or ".", never an empty string.
  std::string Text() const {
    std::string text;
    for (const auto& component : components_) {
      if (absolute_ || !text.empty()) text += '/';
      text += component;
    }
    if (text.empty()) text = absolute_ ? "/" : ".";
    return text;
  }

 private:
  // For base components: no lookup on disk, and no floor, which is not set until the whole base is
  // in.
  void Append(std::string component) {
    if (component == ".") return;
    if (component == "..") {
      if (!components_.empty()) components_.pop_back();
      return;
    }
    components_.push_back(std::move(component));
  }

  // The name as it exists in the directory, the exact spelling first; a name that does not
  // exist yet is kept as written.
  static std::string MatchExisting(const std::string& directory, const std::string& name) {
    const std::string exact = directory == "/" ? "/" + name : directory + "/" + name;
    struct stat status{};
    // lstat looks at the name itself, so a link whose target is gone still counts as existing.
    if (::lstat(exact.c_str(), &status) == 0) return name;
    DIR* listing = ::opendir(directory.c_str());
    // Also the way out for every component below a directory that does not exist: the rest of the
    // path is kept as written.
    if (listing == nullptr) return name;
    std::string match;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view candidate(entry->d_name);
      // Of several spellings the smallest wins, so that the choice does not depend on the
      // order of the listing.
      if (SameNameIgnoringCase(candidate, name) && (match.empty() || candidate < match)) {
        // Looking for "readme" among "Readme" and "README" ends with "README", as 'E' sorts before
        // 'e'. The copy is needed because the entry is only good until the next readdir.
        match = candidate;
      }
    }
    ::closedir(listing);
    return match.empty() ? name : match;
  }

  std::vector<std::string> components_;
  std::size_t floor_ = 0;
  bool absolute_;
};

// A drive without a mapping stands for the root, so its letter simply disappears. The floor stays
// at the mapped directory, which keeps ".." inside the drive.
PathBuilder BuilderForDrive(char letter) {
  const auto directory = detail::MappedDriveDirectory(letter);
  if (!directory.has_value()) return PathBuilder("", true);
  if (directory->front() == '/') return PathBuilder(*directory, true);
  // A relative mapping starts at the current directory: "c" in "/home/u" becomes "/home/u/c", and
  // all three components are fixed.
  return PathBuilder(CurrentDirectory() + "/" + *directory, true);
}

// The open flags of an fopen mode and the mode fdopen takes for them.
struct OpenMode {
  int flags = 0;
  std::string streamMode;
};

// "wb+" gives O_RDWR, O_CREAT, O_TRUNC and O_NOFOLLOW with stream mode "w+"; letters such as 'b'
// are passed over. An empty mode or an unknown first letter gives no value. The mode must not be
// null.
std::optional<OpenMode> ParseOpenMode(const char* mode) {
  const std::string_view text(mode);
  const bool update = text.find('+') != std::string_view::npos;
  OpenMode parsed;
  switch (text.empty() ? '\0' : text.front()) {
    case 'r': parsed.flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': parsed.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': parsed.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return std::nullopt;
  }
  // Together with O_CREAT this makes the open fail when the name already exists.
  if (text.find('x') != std::string_view::npos) parsed.flags |= O_EXCL;
  // Whatever writes never goes through a link at the path.
  if (text.front() != 'r' || update) parsed.flags |= O_NOFOLLOW;
  // Creating, truncating and exclusiveness were settled by the open flags, so fdopen gets only the
  // letter and the '+'.
  parsed.streamMode = std::string(1, text.front()) + (update ? "+" : "");
  return parsed;
}

// Takes over the descriptor: the stream owns it on success, and it is closed here if fdopen fails.
// A negative descriptor gives null without setting an error here.
FilePtr StreamOf(int descriptor, const std::string& streamMode) {
  if (descriptor < 0) return nullptr;
  FilePtr file(::fdopen(descriptor, streamMode.c_str()));
  if (!file) {
    // Must come before the close, which may overwrite errno.
    posix::FailFromErrno();
    ::close(descriptor);
  }
  return file;
}

}  // namespace

// In "/home/u", the path "Save\..\A.TXT" looks up "Save", drops it again and then matches "A.TXT"
// in "/home/u". After a drive letter the separator makes no difference: "C:x" and "C:\x" resolve
// alike.
std::string ResolvePath(std::string_view windowsPath) {
  // An empty path stays empty, so that the system call refuses it instead of acting on the current
  // directory.
  if (windowsPath.empty()) return {};
  std::string_view rest = windowsPath;
  PathBuilder builder("", true);
  if (HasDriveLetter(windowsPath)) {
    builder = BuilderForDrive(windowsPath[0]);
    rest.remove_prefix(2);
  } else if (!IsSeparator(windowsPath.front())) {
    const std::string current = CurrentDirectory();
    // Without a current directory (it was removed) the path stays relative.
    builder = current.empty() ? PathBuilder("", false) : PathBuilder(current, true);
    builder.AllowAscentBelowBase();
  }
  for (const auto& component : SplitComponents(rest, true)) builder.Add(component);
  return builder.Text();
}

// Builds the attributes from what POSIX has: the owner's write bit decides read-only and a leading
// dot decides hidden. stat follows links, so a link reports its target's type and permissions
// under its own name.
std::uint32_t FileAttributes(const char* path) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return attr::Invalid;
  }
  const std::string resolved = ResolvePath(path);
  struct stat status{};
  if (::stat(resolved.c_str(), &status) != 0) {
    posix::FailFromPathErrno(resolved);
    return attr::Invalid;
  }
  std::uint32_t attributes = S_ISDIR(status.st_mode) ? attr::Directory : attr::Archive;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= attr::ReadOnly;
  // Without a slash find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole name.
  // For "/" the name is empty, hence the check below.
  const std::string_view name = std::string_view(resolved).substr(resolved.find_last_of('/') + 1);
  if (!name.empty() && name.front() == '.') attributes |= attr::Hidden;
  return attributes;
}

// Only the read-only bit has an effect; other attributes are accepted and ignored.
bool SetFileAttributes(const char* path, std::uint32_t attributes) {
  if (path == nullptr || attributes == attr::Invalid) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string resolved = ResolvePath(path);
  struct stat status{};
  if (::stat(resolved.c_str(), &status) != 0) return posix::FailFromPathErrno(resolved);
  mode_t mode = status.st_mode & 07777;
  // Read-only means nobody may write; clearing it gives the owner write permission back.
  if ((attributes & attr::ReadOnly) != 0) {
    // Not fully reversible: 0664 becomes 0444 here, and clearing the attribute later gives 0644,
    // without the group's write bit.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // An unchanged mode skips chmod, which would fail for a user who does not own the file.
  if (mode != (status.st_mode & 07777) && ::chmod(resolved.c_str(), mode) != 0) {
    return posix::FailFromPathErrno(resolved);
  }
  return true;
}

bool MakeDirectory(const char* path) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string resolved = ResolvePath(path);
  // The process's umask narrows 0777. Only the last component is created; its parents must exist.
  if (::mkdir(resolved.c_str(), 0777) == 0) return true;
  // A missing parent is reported as a missing path, whatever the last name is.
  if (errno == ENOENT || errno == ENOTDIR) {
    SetLastError(error::PathNotFound);
    return false;
  }
  return posix::FailFromErrno();
}

// On success returns the length without the terminator, otherwise the size needed with it. For
// "/home/u" a buffer of 7 is left untouched and gives 8, while a buffer of 8 is filled and gives
// 7. Zero means failure. The path is in POSIX form, without a drive letter.
std::uint32_t GetCurrentDir(std::uint32_t bufferSize, char* buffer) {
  const std::string current = CurrentDirectory();
  if (current.empty()) {
    posix::FailFromErrno();
    return 0;
  }
  if (buffer == nullptr || current.size() >= bufferSize) {
    return static_cast<std::uint32_t>(current.size() + 1);
  }
  std::memcpy(buffer, current.c_str(), current.size() + 1);
  return static_cast<std::uint32_t>(current.size());
}

bool SetCurrentDir(const char* path) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string resolved = ResolvePath(path);
  if (::chdir(resolved.c_str()) != 0) return posix::FailFromPathErrno(resolved);
  return true;
}

FilePtr OpenFile(const char* path, const char* mode) {
  // A null argument and an unreadable mode end in the same error, and ParseOpenMode never sees
  // null.
  const std::optional<OpenMode> parsed =
      path != nullptr && mode != nullptr ? ParseOpenMode(mode) : std::nullopt;
  if (!parsed) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  const std::string resolved = ResolvePath(path);
  return StreamOf(posix::OpenRegularFile(resolved.c_str(), parsed->flags), parsed->streamMode);
}

// The output is emptied first, so a null path, a failed open or a file over the limit leaves no
// old content behind.
bool ReadWholeFile(const char* path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string resolved = ResolvePath(path);
  struct stat status{};
  const int descriptor = posix::OpenRegularFile(resolved.c_str(), O_RDONLY, &status);
  if (descriptor < 0) return false;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // Checked before reading, so a file over the limit costs no memory; one of exactly maxBytes is
  // accepted.
  if (size > maxBytes) {
    ::close(descriptor);
    SetLastError(error::FileTooLarge);
    return false;
  }
  const bool read = posix::ReadOpenFile(descriptor, static_cast<std::size_t>(size), bytes);
  ::close(descriptor);
  return read;
}

// Unlinks the name and then creates it exclusively, so the old file's content survives under any
// other hard link. Should the name reappear between the two steps, O_EXCL makes the open fail
// instead of reusing what is there.
FilePtr CreateFreshFile(const char* path) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  const std::string resolved = ResolvePath(path);
  // The name itself goes, never what a link there names; a directory stays and fails below.
  if (::unlink(resolved.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
    posix::FailFromPathErrno(resolved);
    return nullptr;
  }
  return StreamOf(
      posix::OpenRegularFile(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW), "w");
}

AppendOnlyFile::~AppendOnlyFile() { Close(); }

bool AppendOnlyFile::Open(const char* path) {
  // Comes before the check, so the previous file is closed even when the new path is refused.
  Close();
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const std::string resolved = ResolvePath(path);
  descriptor_ =
      posix::OpenRegularFile(resolved.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
  return descriptor_ >= 0;
}

// False can mean that part of the bytes is already in the file.
bool AppendOnlyFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  // O_APPEND places each write at the end as a whole; the loop only finishes what an
  // interrupted or short write left over.
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      // Interrupted before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return posix::FailFromErrno();
    }
    // If 4 of 10 bytes went out, the next round writes the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void AppendOnlyFile::Close() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  // Marks the object as closed, which makes a second Close harmless and lets Write refuse.
  descriptor_ = -1;
}

}  // namespace plat
