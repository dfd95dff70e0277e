#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/Trace.h"

namespace velmora::test {

// A trace object that keeps every text written to it, as written (GBK where the writer's is).
class RecordingTrace final : public ITrace {
 public:
  bool WriteMessage(const char* text, std::uint32_t, int, int, int, int) override;
  bool WriteLine(const char* text, std::uint32_t, int, int, int, int) override;
  void Release() override {}

  std::vector<std::string> lines;
};

}  // namespace velmora::test
