/*
 * Appends a copy of each text to one shared list, so messages and lines keep their common order.
 */
#include "tests/support/RecordingTrace.h"

namespace velmora::test {

bool RecordingTrace::WriteMessage(const char* text, std::uint32_t, int, int, int, int) {
  lines.emplace_back(text);
  return true;
}

bool RecordingTrace::WriteLine(const char* text, std::uint32_t, int, int, int, int) {
  lines.emplace_back(text);
  return true;
}

}  // namespace velmora::test
