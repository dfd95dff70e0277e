/*
 * Writes formatted lines to a log file and flushes after each one, so that finished lines do not
 * wait in the stream's buffer. The banner and the END block go through WriteLine too, whose check
 * for an open file also covers WriteText.
 */
#include "diag/ProfileLog.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Clock.h"

CProfileLog g_ProfileLog;

CProfileLog::CProfileLog() : CProfileLog("log\\Profile.txt") {}

// Binary mode matters because WriteText expands line feeds itself; a text-mode stream on Windows
// would expand them again.
CProfileLog::CProfileLog(const char* path) : m_file(plat::OpenFile(path, "wb")) { WriteBanner(); }

CProfileLog::~CProfileLog() {
  // The destructor body runs before m_file is destroyed, so the file can still be written here.
  WriteLine("%s", "\r\n****************************** END ********************************\r\n");
}

void CProfileLog::WriteLine(const char* format, ...) {
  if (!IsOpen()) return;
  char line[1024];
  std::va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(line, sizeof line, format, arguments) < 0) line[sizeof line - 1] = '\0';
  va_end(arguments);
  WriteText(line);
  WriteText("\n");
  std::fflush(m_file.get());
}

void CProfileLog::WriteBanner() {
  const plat::LocalTime now = plat::CurrentLocalTime();
  WriteLine("//////////////////////////////////////////////////////////////////");
  WriteLine("//                     ***  Velmora ***                   //");
  WriteLine("//                                                              //");
  WriteLine("//                                             %4d-%2d-%2d   //", now.year, now.month,
            now.day);
  WriteLine("//                                                    %02d:%02d:%02d  //", now.hour,
            now.minute, now.second);
  WriteLine("//////////////////////////////////////////////////////////////////");
}

void CProfileLog::WriteText(std::string_view text) {
  // Text mode: a line feed becomes carriage return and line feed; nothing else changes.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lineFeed = text.find('\n', start);
    // With no line feed left, lineFeed is npos and substr stops at the end of the text. "a\nb"
    // goes out as "a", a line end and "b".
    const std::string_view run = text.substr(start, lineFeed - start);
    std::fwrite(run.data(), 1, run.size(), m_file.get());
    if (lineFeed == std::string_view::npos) break;
    std::fwrite("\r\n", 1, 2, m_file.get());
    start = lineFeed + 1;
  }
}
