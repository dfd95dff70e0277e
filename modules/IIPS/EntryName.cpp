/*
 * Splits GBK path text into components and builds the other forms of a name from them: match keys,
 * URL paths and Windows paths. SplitEntryName does the checking and AddComponent refuses
 * components that may not appear, so the builders join what they are given without looking at it
 * again. Scanning and lower-casing both take a double-byte character as a pair. The functions
 * share no state.
 */
#include "modules/IIPS/EntryName.h"

#include <cstddef>

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A GBK lead byte: it and the byte after it are one character.
bool IsLeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

bool IsDrive(std::string_view component) {
  return component.size() == 2 && component[1] == ':' &&
         ((component[0] >= 'a' && component[0] <= 'z') ||
          (component[0] >= 'A' && component[0] <= 'Z'));
}

// Finishes the component in progress; false when it may not appear in a name.
bool AddComponent(EntryName& name, std::string& component) {
  if (component.empty() || component == ".") {
    component.clear();
    return true;
  }
  if (component == "..") return false;
  // A drive counts only as the first component of a name that did not begin with a separator.
  // "C:\\x" becomes absolute with the components "C:" and "x", while "\\C:\\x" and "x\\C:" fall
  // through to the ':' test and are refused.
  const bool leadingDrive = name.components.empty() && !name.absolute && IsDrive(component);
  if (leadingDrive) {
    name.absolute = true;
  } else if (component.find(':') != std::string::npos) {
    return false;
  }
  name.components.push_back(std::move(component));
  component.clear();
  return true;
}

std::string LowerAscii(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The second byte of a pair can have the value of 'A' to 'Z'. Lower-casing it would make
    // another character of it, and two different names could then share a key.
    if (IsLeadByte(c) && i + 1 < text.size()) {
      lower += c;
      lower += text[++i];
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    lower += c;
  }
  return lower;
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<EntryName> SplitEntryName(std::string_view text) {
  EntryName name;
  name.absolute = !text.empty() && IsSeparator(text.front());
  std::string component;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(c) && i + 1 < text.size()) {
      component += c;
      component += text[++i];
    } else if (IsSeparator(c)) {
      if (!AddComponent(name, component)) return std::nullopt;
    } else {
      component += c;
    }
  }
  // Read before the last AddComponent, which empties the component. When the text ends in a pair
  // whose second byte looks like a backslash, the component is not empty, so the name is no
  // directory.
  name.directory = !text.empty() && IsSeparator(text.back()) && component.empty();
  if (!AddComponent(name, component) || name.components.empty()) return std::nullopt;
  return name;
}

std::string MatchKey(const EntryName& name) {
  std::string key;
  for (const auto& component : name.components) {
    if (!key.empty()) key += '/';
    key += LowerAscii(component);
  }
  if (name.directory) key += '/';
  return key;
}

bool StripRoot(EntryName& name, const EntryName& root) {
  // The root itself does not lie below the root, so the name needs at least one component more.
  // With the root "C:\\Game", "c:\\game\\Data\\a.txt" becomes "Data\\a.txt".
  if (root.components.empty() || name.components.size() <= root.components.size()) return false;
  for (std::size_t i = 0; i < root.components.size(); ++i) {
    if (LowerAscii(name.components[i]) != LowerAscii(root.components[i])) return false;
  }
  const auto rootSize = static_cast<std::ptrdiff_t>(root.components.size());
  name.components.erase(name.components.begin(), name.components.begin() + rootSize);
  name.absolute = false;
  return true;
}

std::string UrlPath(const EntryName& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path;
  for (const auto& component : name.components) {
    if (!path.empty()) path += '/';
    for (const char c : component) {
      if (IsUnreserved(c)) {
        path += c;
      } else {
        // Where char is signed, a byte above 0x7F would be negative and index outside kHex. As
        // unsigned, 0xB0 gives "%B0".
        const auto byte = static_cast<unsigned char>(c);
        path += '%';
        path += kHex[byte >> 4];
        path += kHex[byte & 0x0F];
      }
    }
  }
  return path;
}

std::string WindowsPathBelow(const std::string& directory, const EntryName& name) {
  std::string path = directory;
  for (const auto& component : name.components) {
    if (!path.empty() && !IsSeparator(path.back())) path += '\\';
    path += component;
  }
  return path;
}
