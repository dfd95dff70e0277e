#include "modules/Trace/TraceObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "platform/DebugOutput.h"

namespace {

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
  m_waitingLines.append(stamp);
  // Converted straight into the next write's buffer: no memory is taken per line (a buffer
  // per thread would keep the library from being unloaded while the thread lives).
  m_characters.AppendUtf8(gbkText, m_waitingLines);
  m_waitingLines.push_back('\n');
  m_waiting.push_back(&self);
  while (m_writeUnderWay) {
    // Read under the lock, so that the end of the write under way cannot go unseen.
    const std::uint32_t writesEnded = m_writesEnded.load();
    lock.unlock();
    WaitForWrite(self, writesEnded);
    if (self.done.load(std::memory_order_acquire)) return self.written;
    lock.lock();
    if (self.done.load(std::memory_order_acquire)) return self.written;
  }
  // Not yet written and no write under way: this writer writes every line waiting.
  WriteWaitingLines(std::move(lock));
  return self.written;
}

void CTraceObject::WriteWaitingLines(std::unique_lock<std::mutex> lock) {
  m_writeUnderWay = true;
  m_writingLines.swap(m_waitingLines);
  m_writing.swap(m_waiting);
  lock.unlock();
  const bool written = m_file.Write(m_writingLines);
  for (Waiter* waiter : m_writing) {
    waiter->written = written;
    waiter->done.store(true, std::memory_order_release);
  }
  m_writingLines.clear();
  m_writing.clear();
  lock.lock();
  m_writeUnderWay = false;
  lock.unlock();
  // The writers whose lines were written return; those whose lines arrived meanwhile choose
  // who writes them next, and the time they take to wake gathers more lines.
  m_writesEnded.fetch_add(1);
  // A writer counts itself before it looks at the count for the last time, so one that this
  // misses sees the new count and does not sleep.
  if (m_sleepers.load() == 0) return;
  // Taken and let go so that no writer is between its last look and its sleep.
  { const std::lock_guard sleep(m_sleepLock); }
  m_writeEnded.notify_all();
}

void CTraceObject::WaitForWrite(const Waiter& self, std::uint32_t writesEnded) {
  std::unique_lock sleep(m_sleepLock);
  ++m_sleepers;
  m_writeEnded.wait(sleep, [&] {
    return self.done.load(std::memory_order_acquire) || m_writesEnded.load() != writesEnded;
  });
  --m_sleepers;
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
