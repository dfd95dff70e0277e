// Fuzz target: a tree file (".res", ".scp") as the script component parses it, and every
// node read through the interface the tables use.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "interfaces/Script.h"
#include "modules/ScriptUpdate/TreeFile.h"

namespace {

// Keeps the reads of the texts from being optimised away.
volatile std::size_t g_textBytes = 0;

// How many entries of an integer list a table reads at most in one call.
constexpr int kListLength = 4;

std::size_t Length(const char* text) {
  if (text == nullptr) __builtin_trap();
  return std::strlen(text);
}

// Reads one key the ways the tables do.
std::size_t ReadKey(IResNode& node, const char* key) {
  const char* const text = node.GetString(key);
  int value = -7;
  const int present = node.GetInt(key, &value, -7);
  if ((text != nullptr) != (present != 0) || (present == 0 && value != -7)) __builtin_trap();
  // A heap block of exactly the entries asked for, so that one more is caught.
  std::vector<int> list(kListLength);
  if ((node.GetIntArray(key, list.data(), kListLength) != 0) != (text != nullptr)) {
    __builtin_trap();
  }
  return text != nullptr ? Length(text) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptError error;
  const auto document =
      CResDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (document == nullptr) {
    if (error.reason.empty()) __builtin_trap();
    return 0;
  }
  IResNode* const root = document->GetRoot();
  if (root == nullptr) __builtin_trap();
  if (document->GetTopNode(-1) != nullptr ||
      document->GetTopNode(root->GetChildCount()) != nullptr) {
    __builtin_trap();
  }

  static constexpr std::array<const char*, 5> kKeys = {"name", "mapid", "desc", "landfallpoint",
                                                       ""};
  std::size_t sum = 0;
  std::vector<IResNode*> pending{root};
  while (!pending.empty()) {
    IResNode* const node = pending.back();
    pending.pop_back();
    const char* const tag = node->GetTag();
    sum += Length(node->GetName()) + Length(tag);
    for (const char* key : kKeys) sum += ReadKey(*node, key);
    // The file's own names as keys, so that keys it really has are read too.
    sum += ReadKey(*node, tag);
    const int children = node->GetChildCount();
    if (children < 0 || node->GetChild(-1) != nullptr || node->GetChild(children) != nullptr) {
      __builtin_trap();
    }
    for (int i = 0; i < children; ++i) {
      IResNode* const child = node->GetChild(i);
      if (child == nullptr) __builtin_trap();
      pending.push_back(child);
    }
  }
  g_textBytes = sum;
  return 0;
}
