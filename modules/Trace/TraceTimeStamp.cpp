#include "modules/Trace/TraceTimeStamp.h"

#include <chrono>

#include "platform/Clock.h"

namespace {

struct Instant {
  std::int64_t second;   // since the epoch
  unsigned millisecond;  // 0..999
};

Instant CurrentInstant() {
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now()).time_since_epoch();
  const auto second = floor<seconds>(now);
  return {second.count(), static_cast<unsigned>((now - second).count())};
}

// Writes `value` as `width` decimal digits, zero-padded, at `out`.
void PutDigits(char* out, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

std::string_view TraceTimeStamp::Now() {
  for (;;) {
    const Instant now = CurrentInstant();
    if (now.second == m_second || FormatSecond(now.second)) {
      PutDigits(&m_text[21], now.millisecond, 3);
      return {m_text.data(), m_text.size()};
    }
  }
}

bool TraceTimeStamp::FormatSecond(std::int64_t second) {
  // The local time must be of this very second: a lookup that straddles a second's end is
  // made again, so the cache never holds the next second's time under this one.
  const plat::LocalTime local = plat::CurrentLocalTime();
  if (CurrentInstant().second != second) return false;
  m_second = second;
  char* text = m_text.data();
  text[0] = '[';
  PutDigits(text + 1, local.year, 4);
  text[5] = '-';
  PutDigits(text + 6, local.month, 2);
  text[8] = '-';
  PutDigits(text + 9, local.day, 2);
  text[11] = ' ';
  PutDigits(text + 12, local.hour, 2);
  text[14] = ':';
  PutDigits(text + 15, local.minute, 2);
  text[17] = ':';
  PutDigits(text + 18, local.second, 2);
  text[20] = '.';
  text[24] = ']';
  text[25] = ' ';
  return true;
}
