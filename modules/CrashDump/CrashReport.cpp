/*
 * Collects the details of one crash in fixed buffers and formats them as the error log's text.
 * Begin has to come first: it keeps a pointer to the fault, not a copy, so the context must stay
 * alive while the report is read. File names and information lines are copied in afterwards, cut
 * to their buffers. ErrorLogText builds its text anew on each call from what is present by then.
 */
#include "modules/CrashDump/CrashReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/CrashDump.h"

namespace {

template <std::size_t N>
void CopyText(std::array<char, N>& target, const char* text) {
  // Zeroing everything and copying at most N - 1 bytes guarantees a closing NUL: 600 characters
  // for a 512-byte line keep the first 511. Null text gives an empty string.
  target.fill('\0');
  if (text != nullptr) std::memcpy(target.data(), text, strnlen(text, N - 1));
}

}  // namespace

void CCrashReport::Begin(const plat::CrashContext& fault) {
  m_pFault = &fault;
  m_logFileName.fill('\0');
  m_dumpFileName.fill('\0');
  m_emptyText.fill('\0');
  CopyText(m_faultText, fault.moduleName[0] != '\0' ? fault.moduleName.data() : "Unknown");
  // Resetting the count is enough, as readers stop at it and AddInfo clears a line before reuse.
  m_infoCount = 0;
}

void CCrashReport::SetLogFileName(const char* fileName) { CopyText(m_logFileName, fileName); }

void CCrashReport::SetDumpFileName(const char* fileName) { CopyText(m_dumpFileName, fileName); }

std::uint32_t CCrashReport::GetCode(int index) {
  if (index != 0 || m_pFault == nullptr) return 0;
  const std::uint64_t where =
      m_pFault->moduleName[0] != '\0' ? m_pFault->moduleOffset : m_pFault->exceptionAddress;
  // Keeps the low 32 bits only: address 0x7f0012345678 outside any module becomes 0x12345678.
  return static_cast<std::uint32_t>(where);
}

char* CCrashReport::GetText(int index) {
  if (index != 0) {
    // The caller gets a writable pointer, so the terminator is restored each time.
    m_emptyText.fill('\0');
    return m_emptyText.data();
  }
  return m_faultText.data();
}

void CCrashReport::AddInfo(const char* text) {
  if (text == nullptr || m_infoCount == kMaxInfoLines) return;
  CopyText(m_info[m_infoCount++], text);
}

void CCrashReport::GetRecord(int index, CrashReportRecord* record) {
  if (record == nullptr) return;
  *record = CrashReportRecord{};
  if (index == 0 && m_pFault != nullptr) {
    record->number = static_cast<std::uint16_t>(m_pFault->exceptionCode);
  }
}

std::string_view CCrashReport::ErrorLogText() {
  std::size_t length = 0;
  const auto append = [&](const char* format, auto... values) {
    if (length >= m_errorLog.size() - 1) return;
    const int written =
        std::snprintf(m_errorLog.data() + length, m_errorLog.size() - length, format, values...);
    if (written > 0) {
      // snprintf returns the length it wanted, not what fitted. The limit keeps the length on the
      // final NUL, after which further appends do nothing.
      length = std::min(length + static_cast<std::size_t>(written), m_errorLog.size() - 1);
    }
  };
  append("%s", "Velmora crash report\r\n");
  if (m_pFault != nullptr) {
    const plat::CrashContext& fault = *m_pFault;
    append("Signal: %u %s\r\n", static_cast<unsigned>(fault.exceptionCode),
           fault.exceptionName.data());
    append("Address: 0x%016llx", static_cast<unsigned long long>(fault.exceptionAddress));
    if (fault.moduleName[0] != '\0') {
      append(" (%s+0x%llx)", fault.moduleName.data(),
             static_cast<unsigned long long>(fault.moduleOffset));
    }
    append("%s", "\r\n");
    append("Fault address: 0x%016llx\r\n", static_cast<unsigned long long>(fault.faultAddress));
    append("Thread: %u\r\n", static_cast<unsigned>(fault.threadId));
  }
  for (std::size_t line = 0; line < m_infoCount; ++line)
    append("Info: %s\r\n", m_info[line].data());
  return {m_errorLog.data(), length};
}
