#pragma once

#include <string_view>

#include "platform/Files.h"

// The profile report file. It is written the way a Windows text-mode stream writes: every
// "\n" reaches the file as "\r\n", on every system. The file is truncated and given a
// banner with the date and time when the writer is made, and ends with an END block when
// it goes. A file that cannot be opened (its directory is missing) makes every write do
// nothing.
class CProfileLog {
 public:
  // "log\\Profile.txt" under the current directory.
  CProfileLog();
  explicit CProfileLog(const char* path);
  ~CProfileLog();
  CProfileLog(const CProfileLog&) = delete;
  CProfileLog& operator=(const CProfileLog&) = delete;

  bool IsOpen() const { return m_file != nullptr; }

  // Formats one line (at most 1023 characters) and writes it with its line end.
  [[gnu::format(printf, 2, 3)]] void WriteLine(const char* format, ...);

 private:
  void WriteBanner();
  void WriteText(std::string_view text);

  plat::FilePtr m_file;
};

// The profile report file of the process, opened with its banner at static initialisation
// and closed with its END block at exit.
extern CProfileLog g_ProfileLog;
