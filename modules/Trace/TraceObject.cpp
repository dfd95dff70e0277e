#include "modules/Trace/TraceObject.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace {

// "[YYYY-MM-DD hh:mm:ss.mmm] "
std::string TimeStamp() {
  const plat::LocalTime now = plat::CurrentLocalTime();
  char text[48];
  std::snprintf(text, sizeof text, "[%04d-%02d-%02d %02d:%02d:%02d.%03d] ", now.year, now.month,
                now.day, now.hour, now.minute, now.second, now.milliseconds);
  return text;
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
  const std::string utf8Text = toFile ? plat::GbkToUtf8(gbkText) : std::string();

  // The time is taken under the lock so that the file's lines are in time order.
  const std::lock_guard lock(m_lock);
  const std::string stamp = TimeStamp();
  bool written = true;
  if (toFile) written = m_file.Write(stamp + utf8Text + '\n');
  // The debugger output converts to UTF-8 itself and writes each call at once.
  if (toStandardError) plat::WriteDebugOutput((stamp + std::string(gbkText) + '\n').c_str());
  return written;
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
