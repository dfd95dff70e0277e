#pragma once

#include <cstddef>
#include <cstdint>

// A record that the crash report fills for one of its entries; only the number at byte 4 is
// read outside the component.
struct CrashReportRecord {
  std::uint16_t head[2];
  std::uint16_t number;
  std::uint16_t tail[5];
};
static_assert(offsetof(CrashReportRecord, number) == 4);

// The report that the crash-dump component builds at a crash and hands to the settings.
class ICrashReport {
 public:
  virtual void SetLogFileName(const char* fileName) = 0;
  virtual void SetDumpFileName(const char* fileName) = 0;
  virtual std::uint32_t GetCode(int index) = 0;
  // A text of the report that the caller may change in place (never null).
  virtual char* GetText(int index) = 0;
  virtual void AddInfo(const char* text) = 0;
  virtual void GetRecord(int index, CrashReportRecord* record) = 0;

 protected:
  ~ICrashReport() = default;
};

// What the executable tells the crash-dump component: the names of the report's files, the
// client's identifying texts, and how to start the reporter program.
class ICrashReportSettings {
 public:
  virtual void SetReportFiles(ICrashReport* report) = 0;
  // The second value is not read.
  virtual void AddReportInfo(ICrashReport* report, int reserved) = 0;
  // 1 when the reporter program was started, else 0.
  virtual int StartReporter(ICrashReport* report, int index) = 0;

 protected:
  ~ICrashReportSettings() = default;
};

// The crash-dump component of CrashDump.dll: one per process, never released.
class ICrashDump {
 public:
  // Catches unhandled faults from now on and reports them with these settings.
  virtual void Install(ICrashReportSettings* settings) = 0;
  // Stops catching faults, when these are the installed settings.
  virtual void Remove(ICrashReportSettings* settings) = 0;

  // The settings installed now, or null.
  virtual ICrashReportSettings* GetInstalledSettings() = 0;

 protected:
  ~ICrashDump() = default;
};

// "CreateCrashDump": the component, or null.
using CreateCrashDumpFn = ICrashDump* (*)();
