#pragma once

#include <string>

#include "interfaces/CrashDump.h"
#include "interfaces/Global.h"

// What the executable tells the crash-dump component at a crash: the names of the report's
// files, the client's identifying texts (region and world, the player's actor), and the
// reporter program's command line with a one-line crash summary.
class CrashReportSettings final : public ICrashReportSettings {
 public:
  constexpr CrashReportSettings() = default;

  // Where the game application and the actor are found: g, which tells this object about
  // itself when it is constructed.
  void SetClient(const CGlobalFields* client) { m_client = client; }

  // "Errorlog.txt" and "Report.dmp".
  void SetReportFiles(ICrashReport* report) override;
  void AddReportInfo(ICrashReport* report, int reserved) override;
  // Starts "Report.dll" beside the executable with ReporterCommandLine, without waiting.
  int StartReporter(ICrashReport* report, int index) override;

  // Report.dll, two blanks, the quoted executable name, a blank and the quoted summary: the
  // entry's text in lower case, its record's number and its code, then the region and world
  // text and the actor's text when there are a game and an actor. Quotes, backslashes and
  // blanks inside the texts are escaped so that the reporter receives exactly two
  // arguments. Turns the entry's own text into lower case.
  std::string ReporterCommandLine(ICrashReport* report, int index);

 private:
  const CGlobalFields* m_client = nullptr;
};

extern constinit CrashReportSettings g_CrashReportSettings;
