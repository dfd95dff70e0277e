#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// "[YYYY-MM-DD hh:mm:ss.mmm] " of the current local time. The local date and time only change
// at whole seconds, so they are looked up and formatted once a second and only the
// milliseconds are written on every call. Not thread-safe: its owner calls it under a lock.
class TraceTimeStamp {
 public:
  static constexpr std::size_t kLength = 26;

  // The stamp of now; valid until the next call.
  std::string_view Now();

 private:
  // Formats the local date and time of `second` (since the epoch); false when that second
  // ended during the lookup.
  bool FormatSecond(std::int64_t second);

  std::int64_t m_second = INT64_MIN;
  std::array<char, kLength> m_text{};
};
