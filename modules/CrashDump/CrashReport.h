#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interfaces/CrashDump.h"

namespace plat {
struct CrashContext;
}

// The report of one crash: the names of its files, one entry for the fault and the
// information lines the settings add. Fixed storage only, so that it can be filled at a
// fatal signal without allocating.
class CCrashReport final : public ICrashReport {
 public:
  // Starts over for a new fault: no file names, no information.
  void Begin(const plat::CrashContext& fault);

  void SetLogFileName(const char* fileName) override;
  void SetDumpFileName(const char* fileName) override;
  // Entry 0 is the fault: its code is the offset of the faulting instruction in its module
  // (the address itself when no module holds it), its text the module's file name, and
  // its record's number the signal. Other entries are empty.
  std::uint32_t GetCode(int index) override;
  char* GetText(int index) override;
  void AddInfo(const char* text) override;
  void GetRecord(int index, CrashReportRecord* record) override;

  const char* LogFileName() const { return m_logFileName.data(); }
  const char* DumpFileName() const { return m_dumpFileName.data(); }
  // The text of Errorlog.txt: the signal, the addresses, the thread and the information
  // lines, each ending in "\r\n".
  std::string_view ErrorLogText();

 private:
  static constexpr std::size_t kMaxInfoLines = 16;

  const plat::CrashContext* m_pFault = nullptr;
  std::array<char, 260> m_logFileName{};
  std::array<char, 260> m_dumpFileName{};
  std::array<char, 260> m_faultText{};
  std::array<char, 1> m_emptyText{};
  std::array<std::array<char, 512>, kMaxInfoLines> m_info{};
  std::size_t m_infoCount = 0;
  std::array<char, 12 * 1024> m_errorLog{};
};
