#include "modules/Trace/TraceObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"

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
  const std::string utf8Text = toFile ? plat::GbkToUtf8(gbkText) : std::string();

  // The time is taken under the lock so that the file's lines are in time order.
  std::unique_lock lock(m_lock);
  const std::string_view stamp = m_timeStamp.Now();
  // The debugger output converts to UTF-8 itself and writes each call at once.
  if (toStandardError) {
    plat::WriteDebugOutput((std::string(stamp) + std::string(gbkText) + '\n').c_str());
  }
  if (!toFile) return true;

  Waiter self;
  m_waitingLines.append(stamp).append(utf8Text).push_back('\n');
  m_waiting.push_back(&self);
  m_writeEnded.wait(lock, [&] { return self.done || !m_writeUnderWay; });
  // Not yet written and no write under way: this writer writes every line waiting.
  if (!self.done) WriteWaitingLines(lock);
  return self.written;
}

void CTraceObject::WriteWaitingLines(std::unique_lock<std::mutex>& lock) {
  m_writeUnderWay = true;
  m_writingLines.swap(m_waitingLines);
  m_writing.swap(m_waiting);
  lock.unlock();
  const bool written = m_file.Write(m_writingLines);
  lock.lock();
  for (Waiter* waiter : m_writing) {
    waiter->done = true;
    waiter->written = written;
  }
  m_writingLines.clear();
  m_writing.clear();
  m_writeUnderWay = false;
  m_writeEnded.notify_all();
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
