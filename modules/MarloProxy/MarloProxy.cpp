// Stand-in for the Orbit platform's login proxy. "Invoke" (1382, where to store) makes a
// proxy that answers the ticket items from ".\\MarloProxy.ini" in the current directory,
// section "Ticket", read again at every request:
//   Initialize           result of Initialize (default 1)
//   AccountNumber        item 2, a decimal number
//   SignatureTime        item 6, a decimal number
//   GameSignatureLength  item 3, the length byte (default: the number of GameSignature bytes)
//   GameSignature        item 4, hex bytes, blanks between them allowed
//   PlatformText         item 5, text, delivered with its terminator when it fits
//   CafeSignature        item 7, text, likewise
// A missing or malformed key makes that item's request fail. Byte items never deliver more
// than the capacity the caller gives.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/LoginProxy.h"
#include "interfaces/ModuleExport.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kSettingsFile = ".\\MarloProxy.ini";
constexpr const char* kSection = "Ticket";
// Stands for a missing key: no settings value consists of this control character.
constexpr const char* kMissing = "\x01";

using Bytes = std::vector<std::uint8_t>;

std::optional<std::string> ReadKey(const char* key) {
  std::array<char, 2048> value{};
  plat::ReadProfileString(kSection, key, kMissing, value.data(),
                          static_cast<std::uint32_t>(value.size()), kSettingsFile);
  if (std::strcmp(value.data(), kMissing) == 0) return std::nullopt;
  return std::string(value.data());
}

std::optional<std::uint32_t> ReadNumber(const char* key) {
  const auto text = ReadKey(key);
  if (!text) return std::nullopt;
  std::uint32_t number = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, number);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Bytes> ReadHexBytes(const char* key) {
  const auto text = ReadKey(key);
  if (!text) return std::nullopt;
  std::string digits;
  std::ranges::copy_if(*text, std::back_inserter(digits),
                       [](char c) { return c != ' ' && c != '\t'; });
  if (digits.size() % 2 != 0) return std::nullopt;
  Bytes bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigit(digits[i]);
    const int low = HexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::optional<Bytes> ReadText(const char* key) {
  const auto text = ReadKey(key);
  if (!text) return std::nullopt;
  Bytes bytes(text->begin(), text->end());
  bytes.push_back(0);
  return bytes;
}

std::optional<Bytes> ReadSignatureLength() {
  if (const auto length = ReadNumber("GameSignatureLength")) {
    if (*length > 255) return std::nullopt;
    return Bytes{static_cast<std::uint8_t>(*length)};
  }
  const auto signature = ReadHexBytes("GameSignature");
  if (!signature) return std::nullopt;
  return Bytes{static_cast<std::uint8_t>(std::min<std::size_t>(signature->size(), 255))};
}

std::optional<Bytes> ReadByteItem(int item) {
  switch (item) {
    case ticket_item::GameSignatureLength: return ReadSignatureLength();
    case ticket_item::GameSignature: return ReadHexBytes("GameSignature");
    case ticket_item::PlatformText: return ReadText("PlatformText");
    case ticket_item::CafeSignature: return ReadText("CafeSignature");
    default: return std::nullopt;
  }
}

class CSigbroker final : public ISigbroker {
 public:
  int Initialize() override {
    return plat::ReadProfileInt(kSection, "Initialize", 1, kSettingsFile) != 0 ? 1 : 0;
  }

  void Release() override { delete this; }

  int GetNumber(int item, std::uint32_t* value) override {
    if (value == nullptr) return 0;
    std::optional<std::uint32_t> number;
    if (item == ticket_item::AccountNumber) number = ReadNumber("AccountNumber");
    if (item == ticket_item::SignatureTime) number = ReadNumber("SignatureTime");
    if (!number) return 0;
    *value = *number;
    return 1;
  }

  int GetBytes(int item, void* buffer, std::uint32_t* length) override {
    if (buffer == nullptr || length == nullptr) return 0;
    const auto bytes = ReadByteItem(item);
    if (!bytes) return 0;
    const std::size_t delivered = std::min<std::size_t>(bytes->size(), *length);
    std::memcpy(buffer, bytes->data(), delivered);
    *length = static_cast<std::uint32_t>(delivered);
    return 1;
  }
};

}  // namespace

MODULE_EXPORT int Invoke(int version, ISigbroker** proxy) {
  if (proxy == nullptr) return 0;
  *proxy = version == kSigbrokerVersion ? new CSigbroker() : nullptr;
  return *proxy != nullptr ? 1 : 0;
}
