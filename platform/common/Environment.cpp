/*
 * Reads and writes environment variables, telling an unset one from an empty one on reading, and
 * derives two run switches from them.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <stdlib.h>
#endif

namespace plat {

std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool SetEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
  // _putenv_s removes a variable when given an empty value, so null and "" have the same effect on
  // Windows.
  return _putenv_s(name, value != nullptr ? value : "") == 0;
#else
  return value != nullptr ? ::setenv(name, value, 1) == 0 : ::unsetenv(name) == 0;
#endif
}

bool IsHeadless() {
  const auto value = GetEnvironment("VELMORA_HEADLESS");
  return value.has_value() && *value == "1";
}

std::optional<std::uint32_t> QuitAfterMs() {
  const auto value = GetEnvironment("VELMORA_QUIT_AFTER_MS");
  if (!value.has_value() || value->empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long milliseconds = std::strtoul(value->c_str(), &end, 10);
  // The whole value must be a number: "1500" gives 1500, while "1500ms" stops at 'm' and gives
  // none.
  if (end == value->c_str() || *end != '\0') return std::nullopt;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace plat
