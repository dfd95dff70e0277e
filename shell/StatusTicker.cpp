/*
 * Chooses the status line for a given time. Select keeps the current entry and its start time
 * between calls and moves on by at most one entry per call. EntryText supplies the words, and an
 * empty result is replaced by a fallback.
 */
#include "shell/StatusTicker.h"

#include <cstdio>

#include "interfaces/Canvas.h"

namespace {

// In the order of the cases in EntryText; a full round takes at least 16 seconds.
constexpr std::uint32_t kDurations[CStatusTicker::kEntries] = {2000, 3000, 2000, 3000, 6000};
constexpr int kNoticeEntry = 4;
constexpr std::uint16_t kTickerGreen = Rgb565(54, 186, 34);

std::string EntryText(int entry, const StatusTexts& texts) {
  char text[64] = {};
  switch (entry) {
    case 0:
      return texts.versionText;
    case 1:
      return texts.serverName;
    case 2: {
      const plat::LocalTime& time = texts.localTime;
      std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d", time.year, time.month,
                    time.day, time.hour, time.minute, time.second);
      return text;
    }
    case 3:
      if (texts.ping == 0) return {};
      std::snprintf(text, sizeof text, "Ping: %d", texts.ping);
      return text;
    default:
      return texts.noticeText;
  }
}

}  // namespace

StatusLine CStatusTicker::Select(std::uint32_t now, const StatusTexts& texts) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_dwEntryStart = now;
  }
  // Unsigned subtraction survives the counter's wrap: from 4294967000 to 2000 is 2296 ms. Exactly
  // 2000 ms still keeps a 2000 ms entry.
  if (now - m_dwEntryStart > kDurations[m_nEntry]) {
    m_nEntry = (m_nEntry + 1) % kEntries;
    m_dwEntryStart = now;
  }

  StatusLine line{EntryText(m_nEntry, texts), kTickerGreen};
  if (!line.text.empty()) {
    // A fallback text shown in the notice's turn stays green.
    if (m_nEntry == kNoticeEntry) line.colour = texts.noticeColour;
  } else if (texts.serverName[0] != '\0') {
    line.text = texts.serverName;
  } else {
    line.text = texts.versionText;
  }
  return line;
}
