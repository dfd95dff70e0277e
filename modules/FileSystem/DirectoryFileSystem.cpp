/*
 * Turns an entry name into a path below one directory and makes the file object for it. OpenEntry
 * takes the path from PathOf, asks the download manager for an id and looks at the disk, then
 * hands out an entry or null. Names are split, compared and joined by component, so doubled or
 * mixed separators and "." make no difference. No file is opened here; that is left to the object
 * handed out.
 */
#include "modules/FileSystem/DirectoryFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "interfaces/DownloadManager.h"
#include "modules/FileSystem/FileEntry.h"
#include "platform/Files.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path that does not start from the current directory: a leading separator or a drive.
bool IsFullPath(std::string_view path) {
  // A drive counts even without a separator after it, so "C:data" is taken as a full path.
  return (!path.empty() && IsSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

// The components of a path, without empty ones and ".".
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> components;
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsSeparator);
    const std::string_view component(path.begin(), end);
    if (!component.empty() && component != ".") components.emplace_back(component);
    path.remove_prefix(static_cast<std::size_t>(end - path.begin()));
    // Drops the one separator that ended the component; "a//.\b" gives a and b.
    if (!path.empty()) path.remove_prefix(1);
  }
  return components;
}

// The directory as a full path, with ".." taken back lexically.
std::vector<std::string> FullComponents(const std::string& directory) {
  std::string full = directory;
  if (!IsFullPath(directory)) {
    char current[1024] = {};
    const std::uint32_t length = plat::GetCurrentDir(sizeof current, current);
    // A length of 0 is a failure, and one of the buffer's size or more means the path did not fit;
    // the directory is then used as it was given.
    if (length > 0 && length < sizeof current) full = std::string(current) + '\\' + directory;
  }
  std::vector<std::string> components;
  for (std::string& component : Components(full)) {
    // From "C:\game\bin" the directory "..\data" gives C:, game, data.
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else {
      components.push_back(std::move(component));
    }
  }
  return components;
}

// Components compare as the platform matches them: without regard to ASCII case.
bool SameComponent(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool IsFile(const std::string& path) {
  const std::uint32_t attributes = plat::FileAttributes(path.c_str());
  return attributes != plat::attr::Invalid && (attributes & plat::attr::Directory) == 0;
}

}  // namespace

// m_fullDirectory is built from the member, since the parameter has been moved from by then; this
// needs m_directory to be declared first.
CDirectoryFileSystem::CDirectoryFileSystem(std::string directory, int mode,
                                           IDownloadManager* downloadManager)
    : m_directory(std::move(directory)),
      m_fullDirectory(FullComponents(m_directory)),
      m_mode(mode),
      m_downloadManager(downloadManager) {}

std::optional<std::string> CDirectoryFileSystem::PathOf(const char* name) const {
  std::vector<std::string> components = Components(name);
  // Refused anywhere in the name, even in "a\..\b", which would stay inside.
  if (std::find(components.begin(), components.end(), "..") != components.end()) {
    return std::nullopt;
  }
  if (IsFullPath(name)) {
    // A name with no more components than the directory cannot lie below it. Whole components are
    // compared, so "C:\game2\x" is not inside "C:\game".
    if (components.size() <= m_fullDirectory.size() ||
        !std::equal(m_fullDirectory.begin(), m_fullDirectory.end(), components.begin(),
                    SameComponent)) {
      return std::nullopt;
    }
    // What is left is relative, so a full name and a short one for the same entry end in the same
    // path.
    components.erase(components.begin(),
                     components.begin() + static_cast<std::ptrdiff_t>(m_fullDirectory.size()));
  }
  if (components.empty()) return std::nullopt;
  std::string path = m_directory;
  for (const std::string& component : components) {
    if (!path.empty() && !IsSeparator(path.back())) path += '\\';
    path += component;
  }
  return path;
}

IFile* CDirectoryFileSystem::OpenEntry(const char* name) {
  if (name == nullptr) return nullptr;
  std::optional<std::string> path = PathOf(name);
  if (!path) return nullptr;
  const std::int32_t entryId =
      m_downloadManager != nullptr ? m_downloadManager->FindEntry(path->c_str()) : -1;
  // A file on disk is handed out in either mode; it counts as fetchable only when the download
  // manager knows it.
  if (IsFile(*path)) return new CFileEntry(std::move(*path), entryId, entryId >= 0);
  if (m_mode == file_system_mode::Micro || entryId >= 0) {
    return new CFileEntry(std::move(*path), entryId, true);
  }
  return nullptr;
}
