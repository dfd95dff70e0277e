// Fuzz target: a settings file of any content, read and then changed by one write, as the
// host and the chat window host use ".\\config.ini".
//
// Input: the file's bytes, then (taken from the end) which write to make: a section, a key
// and a value out of the tables below. A plain settings file is a usable seed.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzWorkDirectory.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kFileName = ".\\fuzz.ini";
constexpr const char* kFilePath = "fuzz.ini";

// Names as the host writes them, in other spellings, in GBK ("甲乙" and "名字"), and names a
// write must refuse because they would break the file's lines.
constexpr std::array<const char*, 7> kSections = {"Option", "OPTION", "Chat", "\xBC\xD7\xD2\xD2",
                                                  "",       "a]b",    "x\ny"};
constexpr std::array<const char*, 9> kKeys = {
    "ClientType", "clienttype", "Debug", "NorWndPos", "\xC3\xFB\xD7\xD6",
    "",           "k=v",        "[k",    nullptr};  // null removes the section

struct ValueCase {
  const char* written;   // null removes the key
  const char* readBack;  // what a read gives afterwards
};
constexpr std::array<ValueCase, 8> kValues = {
    {{"1", "1"},
     {"0x1F", "0x1F"},
     {"-5", "-5"},
     {"\xB9\xAB\xB2\xE2\xC7\xF8", "\xB9\xAB\xB2\xE2\xC7\xF8"},
     {"\"quoted\"", "quoted"},
     {" padded ", "padded"},
     {"", ""},
     {nullptr, nullptr}}};
// Refused: it would start a new line.
constexpr const char* kBrokenValue = "a\r\nb";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names of the tables match without regard to case (their GBK bytes hold no ASCII letters).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The value of a key, or nothing when it is absent: an absent key gives the default, and
// no value equals both defaults.
std::optional<std::string> Read(const char* section, const char* key) {
  std::array<char, 256> first{};
  std::array<char, 256> second{};
  plat::ReadProfileString(section, key, "#", first.data(), first.size(), kFileName);
  plat::ReadProfileString(section, key, "##", second.data(), second.size(), kFileName);
  if (std::string_view(first.data()) == "#" && std::string_view(second.data()) == "##") {
    return std::nullopt;
  }
  if (std::string_view(first.data()) != second.data()) __builtin_trap();
  return std::string(first.data());
}

using Snapshot = std::array<std::array<std::optional<std::string>, kKeys.size()>, kSections.size()>;

Snapshot ReadAll() {
  Snapshot snapshot;
  for (std::size_t s = 0; s < kSections.size(); ++s) {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (kKeys[k] != nullptr) snapshot[s][k] = Read(kSections[s], kKeys[k]);
    }
  }
  return snapshot;
}

std::string FileBytes() {
  std::ifstream file(kFilePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Short buffers take what fits and always end with the terminator.
void ReadIntoShortBuffers(const char* section, const char* key) {
  for (const std::uint32_t size : {1u, 2u, 5u}) {
    std::array<char, 8> buffer;
    buffer.fill('\x7F');
    const std::uint32_t copied =
        plat::ReadProfileString(section, key, "default", buffer.data(), size, kFileName);
    if (copied >= size || buffer[copied] != '\0' || buffer[size] != '\x7F') __builtin_trap();
  }
  plat::ReadProfileInt(section, key, 7, kFileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzWorkDirectory workDirectory;
  FuzzedDataProvider input(data, size);
  const std::size_t section = input.ConsumeIntegralInRange<std::size_t>(0, kSections.size() - 1);
  const std::size_t key = input.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1);
  // One more than the table: the value that breaks the line.
  const std::size_t value = input.ConsumeIntegralInRange<std::size_t>(0, kValues.size());
  const std::string original = input.ConsumeRemainingBytesAsString();
  {
    std::ofstream file(kFilePath, std::ios::binary | std::ios::trunc);
    file.write(original.data(), static_cast<std::streamsize>(original.size()));
  }

  for (const char* name : kSections) {
    for (const char* keyName : kKeys) {
      if (keyName != nullptr) ReadIntoShortBuffers(name, keyName);
    }
  }
  const Snapshot before = ReadAll();
  const char* const writtenValue = value < kValues.size() ? kValues[value].written : kBrokenValue;
  const bool written =
      plat::WriteProfileString(kSections[section], kKeys[key], writtenValue, kFileName);
  const Snapshot after = ReadAll();

  const std::string_view sectionName = kSections[section];
  const bool valid = !sectionName.empty() && sectionName.find_first_of("]\n") == sectionName.npos &&
                     (kKeys[key] == nullptr ||
                      (std::string_view(kKeys[key]).find_first_of("=[") == std::string_view::npos &&
                       *kKeys[key] != '\0')) &&
                     value < kValues.size();
  if (written != valid) __builtin_trap();
  if (!written) {
    // A refused write leaves the file as it was.
    if (FileBytes() != original) __builtin_trap();
    return 0;
  }
  for (std::size_t s = 0; s < kSections.size(); ++s) {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (kKeys[k] == nullptr) continue;
      const bool inSection = SameName(kSections[s], sectionName);
      if (inSection && kKeys[key] == nullptr) {
        // The section went with all of its keys.
        if (after[s][k].has_value()) __builtin_trap();
      } else if (inSection && SameName(kKeys[k], kKeys[key])) {
        const char* const readBack = kValues[value].readBack;
        if (readBack == nullptr ? after[s][k].has_value() : after[s][k] != readBack) {
          __builtin_trap();
        }
      } else if (after[s][k] != before[s][k]) {
        // Any other key keeps its value.
        __builtin_trap();
      }
    }
  }
  return 0;
}
