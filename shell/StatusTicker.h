#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

// What the status ticker can show.
struct StatusTexts {
  const char* versionText = "";
  const char* serverName = "";
  int ping = 0;
  const char* noticeText = "";
  std::uint16_t noticeColour = 0;
  plat::LocalTime localTime{};
};

// One line of the ticker; an empty text draws nothing.
struct StatusLine {
  std::string text;
  std::uint16_t colour = 0;
};

// The line at the top left of the game area: version, server name, date and time, ping and
// notice in turn, each for its own time. An entry without a text shows the server name, or
// the version text when that is empty too.
class CStatusTicker {
 public:
  static constexpr int kEntries = 5;

  // The line to show at the time given (milliseconds); an entry gives way to the next one
  // once more than its duration has passed since it began.
  StatusLine Select(std::uint32_t now, const StatusTexts& texts);

 private:
  bool m_bStarted = false;
  int m_nEntry = 0;
  std::uint32_t m_dwEntryStart = 0;
};
