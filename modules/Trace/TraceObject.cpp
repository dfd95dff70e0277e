#include "modules/Trace/TraceObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "platform/DebugOutput.h"

namespace {

// A spinning thread's hint to the processor.
void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

std::string_view WithoutLineEnd(const char* text) {
  std::string_view line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

}  // namespace

bool CTraceObject::Open(const char* fileName) {
  if ((m_outputFlags & trace_output::File) == 0) return true;
  return fileName != nullptr && m_file.Open(fileName);
}

bool CTraceObject::WriteMessage(const char* text, std::uint32_t, int, int, int, int) {
  return Write(text);
}

bool CTraceObject::WriteLine(const char* text, std::uint32_t, int, int, int, int) {
  return Write(text);
}

void CTraceObject::Release() { delete this; }

bool CTraceObject::Write(const char* text) {
  const std::string_view gbkText = WithoutLineEnd(text);
  const bool toFile = (m_outputFlags & trace_output::File) != 0;
  const bool toStandardError = (m_outputFlags & trace_output::StandardError) != 0;
  // The time is taken under the lock so that the file's lines are in time order.
  std::unique_lock lock(m_lock);
  const std::string_view stamp = m_timeStamp.Now();
  // The debugger output converts to UTF-8 itself and writes each call at once.
  if (toStandardError) {
    plat::WriteDebugOutput((std::string(stamp) + std::string(gbkText) + '\n').c_str());
  }
  if (!toFile) return true;

  Waiter self;
  // Converted straight into the next write's buffer: no memory is taken per line (a buffer
  // per thread would keep the library from being unloaded while the thread lives).
  m_waitingLines.append(stamp);
  m_characters.AppendUtf8(gbkText, m_waitingLines);
  m_waitingLines.push_back('\n');
  m_waiting.push_back(&self);
  const std::uint32_t gathering = m_gathering;
  while (m_writeUnderWay) {
    // Read under the lock, so that no hand-over after this point goes unseen.
    const std::uint32_t wakeUps = m_wakeUps[gathering % 2].load();
    lock.unlock();
    WaitForWrite(self, gathering, wakeUps);
    if (self.done.load(std::memory_order_acquire)) return self.written;
    lock.lock();
    if (self.done.load(std::memory_order_acquire)) return self.written;
  }
  // Not yet written and no write under way: this writer writes every line waiting.
  WriteWaitingLines(lock);
  return self.written;
}

void CTraceObject::WriteWaitingLines(std::unique_lock<std::mutex>& lock) {
  m_writeUnderWay = true;
  for (int writes = 0; writes < kWritesPerLeader && !m_waiting.empty(); ++writes) {
    const std::uint32_t gathering = m_gathering++;
    m_writingLines.swap(m_waitingLines);
    m_writing.swap(m_waiting);
    lock.unlock();
    const bool written = m_file.Write(m_writingLines);
    for (Waiter* waiter : m_writing) {
      waiter->written = written;
      waiter->done.store(true, std::memory_order_release);
    }
    WakeWriters(gathering);
    m_writingLines.clear();
    m_writing.clear();
    lock.lock();
  }
  m_writeUnderWay = false;
  // Lines still waiting: their writers choose who writes them.
  if (!m_waiting.empty()) WakeWriters(m_gathering);
}

void CTraceObject::WaitForWrite(const Waiter& self, std::uint32_t gathering,
                                std::uint32_t wakeUps) {
  const std::atomic<std::uint32_t>& word = m_wakeUps[gathering % 2];
  const auto woken = [&] {
    return self.done.load(std::memory_order_acquire) || word.load() != wakeUps;
  };
  for (int turn = 0; turn < kAwakeTurns; ++turn) {
    if (woken()) return;
    if (turn < kPauseTurns) {
      PauseBriefly();
    } else {
      std::this_thread::yield();
    }
  }
  std::unique_lock sleep(m_sleepLock);
  ++m_sleepers;
  m_sleeping[gathering % 2].wait(sleep, woken);
  --m_sleepers;
}

void CTraceObject::WakeWriters(std::uint32_t gathering) {
  m_wakeUps[gathering % 2].fetch_add(1);
  // A writer counts itself before it looks at the word for the last time, so one that this
  // misses sees the new value and does not sleep.
  if (m_sleepers.load() == 0) return;
  // Taken and let go so that no writer is between its last look and its sleep.
  { const std::lock_guard sleep(m_sleepLock); }
  m_sleeping[gathering % 2].notify_all();
}

MODULE_EXPORT int CreateTraceObject(int version, int outputFlags, plat::WindowHandle, int,
                                    const char* fileName, plat::ModuleHandle, int, ITrace** trace) {
  if (version != kTraceInterfaceVersion || trace == nullptr) return 0;
  auto object = std::make_unique<CTraceObject>(outputFlags);
  if (!object->Open(fileName)) return 0;
  *trace = object.release();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateTraceObject), CreateTraceObjectFn>);
