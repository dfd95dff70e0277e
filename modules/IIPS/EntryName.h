#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An entry's name split into its components. Names are written the Windows way (backslash
// and slash both separate) in the game's text encoding, GBK: the second byte of a double-byte
// character is never a separator, even when it has the value of one.
struct EntryName {
  std::vector<std::string> components;  // as written; "." and empty components left out
  bool absolute = false;                // began at a root ("\\x", "/x") or a drive ("C:")
  bool directory = false;               // ended with a separator
};

// Nullopt for a name without components, with a ".." component, or with a ':' anywhere but
// in a leading drive ("C:").
std::optional<EntryName> SplitEntryName(std::string_view name);

// What names are matched by: the components with ASCII letters lower-cased, joined by '/',
// and a trailing '/' for a directory.
std::string MatchKey(const EntryName& name);

// Takes off the leading components that name the root directory (matched as MatchKey
// matches); false, leaving the name as it was, when the name does not lie below the root.
bool StripRoot(EntryName& name, const EntryName& root);

// The relative name as the path of a URL: each component percent-encoded, joined by '/'.
std::string UrlPath(const EntryName& name);

// The relative name below a directory, Windows-style.
std::string WindowsPathBelow(const std::string& directory, const EntryName& name);
