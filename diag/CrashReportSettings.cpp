#include "diag/CrashReportSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "interfaces/Actor.h"
#include "interfaces/GameApp.h"
#include "interfaces/Global.h"
#include "platform/Modules.h"
#include "platform/Processes.h"

constinit CrashReportSettings g_CrashReportSettings;

namespace {

constexpr std::size_t kMaxPathLength = 258;
constexpr std::size_t kMaxPieceLength = 259;

// The region and world text the game application keeps from start-up, or nothing when
// there is no game application.
bool ReadServerName(const CGlobalFields* client, std::array<char, 256>& text) {
  if (client == nullptr || client->m_pGameApp == nullptr) return false;
  client->m_pGameApp->OnCommand(game_command::GetServerName, reinterpret_cast<std::intptr_t>(text.data()), 0);
  text.back() = '\0';
  return true;
}

// ASCII capitals to lower case. The second byte of a GBK character can fall into A to Z
// and is left alone, so that Chinese texts stay intact.
void LowerCaseInPlace(char* text) {
  for (auto* byte = reinterpret_cast<unsigned char*>(text); *byte != '\0'; ++byte) {
    if (*byte >= 0x81 && *byte <= 0xFE) {
      if (byte[1] == '\0') break;
      ++byte;
    } else if (*byte >= 'A' && *byte <= 'Z') {
      *byte = static_cast<unsigned char>(*byte - 'A' + 'a');
    }
  }
}

// The executable's file name, or "Game.exe" for a path without a directory.
std::string ExecutableName() {
  const std::string path = plat::ExecutablePath().substr(0, kMaxPathLength);
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return "Game.exe";
  return path.substr(separator + 1, kMaxPieceLength);
}

// A blank and the text as one quoted argument, by the rules the reporter's runtime splits
// its command line with: backslashes before a quote are doubled and the quote escaped.
void AppendQuotedArgument(std::string& line, std::string_view text) {
  line += " \"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

// The crash summary, at most 255 characters: appends cut what does not fit.
class Summary {
 public:
  void Append(const char* format, auto... values) {
    if (m_length >= m_text.size() - 1) return;
    const int written =
        std::snprintf(m_text.data() + m_length, m_text.size() - m_length, format, values...);
    if (written > 0) {
      m_length = std::min(m_length + static_cast<std::size_t>(written), m_text.size() - 1);
    }
  }
  std::string_view Text() const { return {m_text.data(), m_length}; }

 private:
  std::array<char, 256> m_text{};
  std::size_t m_length = 0;
};

}  // namespace

void CrashReportSettings::SetReportFiles(ICrashReport* report) {
  if (report == nullptr) return;
  report->SetLogFileName("Errorlog.txt");
  report->SetDumpFileName("Report.dmp");
}

void CrashReportSettings::AddReportInfo(ICrashReport* report, int /*reserved*/) {
  if (report == nullptr) return;
  std::array<char, 256> serverName{};
  if (ReadServerName(m_client, serverName)) report->AddInfo(serverName.data());
  if (m_client != nullptr && m_client->m_pActor != nullptr) {
    report->AddInfo(m_client->m_pActor->GetActorText());
  }
}

std::string CrashReportSettings::ReporterCommandLine(ICrashReport* report, int index) {
  std::string line = "Report.dll ";
  AppendQuotedArgument(line, ExecutableName());

  CrashReportRecord record{};
  report->GetRecord(index, &record);
  char* text = report->GetText(index);
  LowerCaseInPlace(text);
  Summary summary;
  summary.Append("%s", text);
  summary.Append(" %04d %08x", static_cast<int>(record.number),
                 static_cast<unsigned>(report->GetCode(index)));
  std::array<char, 256> serverName{};
  if (ReadServerName(m_client, serverName)) summary.Append(" %s", serverName.data());
  if (m_client != nullptr && m_client->m_pActor != nullptr) {
    summary.Append(" %s", m_client->m_pActor->GetActorText());
  }

  AppendQuotedArgument(line, summary.Text());
  return line;
}

int CrashReportSettings::StartReporter(ICrashReport* report, int index) {
  if (report == nullptr) return 0;
  const std::string commandLine = ReporterCommandLine(report, index);
  return plat::StartProcess(commandLine.c_str(), {}, nullptr) ? 1 : 0;
}
