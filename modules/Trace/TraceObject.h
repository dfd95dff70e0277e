#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Trace.h"
#include "modules/Trace/GbkCharacterTable.h"
#include "modules/Trace/TraceTimeStamp.h"
#include "platform/Files.h"

// The trace object of the Trace.dll stand-in.
//
// Output flags given at creation:
//   0x1 (trace_output::StandardError)  echo every line to standard error;
//   0x2 (trace_output::File)           append every line to the log file;
//   other bits (0x8 in the start-up's 11) are accepted and change nothing.
// Creation fails when the file is asked for and cannot be opened.
//
// Every write, WriteMessage or WriteLine alike, becomes one whole line so that writers on
// different threads never share a line:
//   "[YYYY-MM-DD hh:mm:ss.mmm] text\n"
// with the local time of the write, the text converted from GBK to UTF-8, and its trailing
// carriage returns and line feeds removed. The file is appended to, never truncated. A write
// returns only once its line has been handed to the system, so a process killed at any moment
// loses no line whose write had returned. Lines go to the file as a group commit: the writer
// that finds no write under way writes every line waiting, in one write of whole lines, and
// lines of writers arriving meanwhile wait for the next such write, which the first of them
// to wake up makes. So lines never interleave, and many threads share one system call instead of queueing for
// one each. Colour, level, show and line-end arguments are accepted and not used.
class CTraceObject final : public ITrace {
 public:
  explicit CTraceObject(int outputFlags) : m_outputFlags(outputFlags) {}
  ~CTraceObject() = default;

  // Opens the log file if the output flags ask for it; false when it cannot be opened.
  bool Open(const char* fileName);

  bool WriteMessage(const char* text, std::uint32_t colour, int level, int reserved, int show,
                    int lineEnd) override;
  bool WriteLine(const char* text, std::uint32_t colour, int level, int reserved, int show,
                 int lineEnd) override;
  void Release() override;

 private:
  // A writer waiting until the write that carries its line has ended.
  struct Waiter {
    std::atomic<bool> done{false};
    bool written = false;
  };

  bool Write(const char* text);
  // Writes every waiting line in one write and wakes the waiting writers. Entered with the
  // lock held and no write under way; the lock is let go during the write.
  void WriteWaitingLines(std::unique_lock<std::mutex> lock);
  // Sleeps until `self` is written or a write has ended since m_writesEnded was
  // `writesEnded`.
  void WaitForWrite(const Waiter& self, std::uint32_t writesEnded);

  const int m_outputFlags;
  std::mutex m_lock;
  TraceTimeStamp m_timeStamp;
  GbkCharacterTable m_characters;
  // Lines for the next write and their writers; the buffers of the write under way are
  // swapped with them, so their memory is reused and each holds at most a line per thread.
  std::string m_waitingLines;
  std::vector<Waiter*> m_waiting;
  std::string m_writingLines;
  std::vector<Waiter*> m_writing;
  bool m_writeUnderWay = false;
  // Waiting writers sleep apart from m_lock, so that those whose lines were written return
  // without taking it again.
  std::atomic<std::uint32_t> m_writesEnded{0};
  std::mutex m_sleepLock;
  std::condition_variable m_writeEnded;
  // Writers asleep or about to be; the end of a write takes m_sleepLock only when there are
  // any, so a lone writer makes no system call but its write.
  std::atomic<int> m_sleepers{0};
  plat::AppendOnlyFile m_file;
};
