/*
 * Appends a timestamped line per start-up stage to a file chosen by an environment variable.
 */
#include "diag/StartupStages.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/Environment.h"
#include "platform/Files.h"

void MarkStartupStage(const char* stage) {
  // Read once, at the first mark; later changes have no effect.
  static const std::optional<std::string> path = plat::GetEnvironment("VELMORA_STARTUP_STAGES");
  if (!path || path->empty()) return;
  using namespace std::chrono;
  const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  if (const plat::FilePtr file = plat::OpenFile(path->c_str(), "ab")) {
    // Zero padding keeps the fraction right: 1000050 microseconds print as 1.000050.
    std::fprintf(file.get(), "%s %lld.%06lld\n", stage, static_cast<long long>(now / 1000000),
                 static_cast<long long>(now % 1000000));
  }
}
