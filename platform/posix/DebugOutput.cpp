#include "platform/DebugOutput.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Text.h"

namespace plat {

void WriteDebugOutput(const char* gbkText) {
  if (gbkText == nullptr || *gbkText == '\0') return;
  const std::string text = GbkToUtf8(gbkText);
  // One write for the whole text keeps lines from several threads apart; the loop only
  // finishes what an interrupted or short write left over.
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace plat
