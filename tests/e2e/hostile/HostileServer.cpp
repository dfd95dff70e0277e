// A game server that misbehaves, for the end-to-end tests: it takes one client on the loopback
// address and plays one of a few attacks on it (--help lists them).
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/Socket.h"
#include "tools/devserver/ServerMessages.h"

namespace {

using namespace devserver;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kAcceptTimeoutMs = 60000;
// The server's own sends give up when the client takes nothing for this long: a stalled
// client ends the attack instead of hanging the test.
constexpr std::uint32_t kSendTimeoutMs = 3000;
// The first sample map and its landing point.
constexpr std::int32_t kMap = 1;
constexpr std::int32_t kX = 1040;
constexpr std::int32_t kY = 784;
// A map id that the sample tables do not have: the client's map change fails.
constexpr std::int32_t kUnknownMap = 31999;
// Large enough that a client which keeps what it is sent grows fast.
constexpr std::size_t kBulkBytes = 60000;

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: hostile-server --mode MODE --port-file FILE [--seconds N]\n"
               "Listens on 127.0.0.1 (a port of the system's choice, written to FILE), takes\n"
               "one client and attacks it for N seconds (default 15), or until the client has\n"
               "gone or has taken nothing for %u ms. Modes:\n"
               "  stop-reading   puts the client on map 1, then floods map-change\n"
               "                 announcements, each of which the client answers, and never\n"
               "                 reads;\n"
               "  failed-change  orders a change to a map that does not exist (the client's\n"
               "                 input controller goes), then floods %zu-byte messages;\n"
               "  thing-flood    puts the client on map 1, then sends a new thing (public\n"
               "                 context, %zu bytes) with a new uid in every message;\n"
               "  change-map-max orders a change to map 1 at x = INT_MAX, then reads until\n"
               "                 the client has gone.\n"
               "Exit codes: 0 attack played, 1 bad options, 2 no client came.\n",
               kSendTimeoutMs, kBulkBytes, kBulkBytes);
}

class Attack {
 public:
  Attack(plat::TcpConnection& client, int seconds)
      : m_client(client), m_end(Clock::now() + std::chrono::seconds(seconds)) {}

  bool Running() const { return m_client.IsConnected() && Clock::now() < m_end; }
  bool Send(const std::string& frames) { return m_client.SendAll(frames.data(), frames.size()); }

  void StopReading() {
    Send(ChangeMapFrame(kMap, kX, kY));
    const std::string announcement = AnnouncementFrame(MapChange{1, 0, 0, kMap});
    std::string batch;
    for (int i = 0; i < 1000; ++i) batch += announcement;
    while (Running() && Send(batch)) {
    }
  }

  void FailedChange() {
    Send(ChangeMapFrame(kUnknownMap, kX, kY));
    const std::string bulk = ContextFrame(world_sub_type::PublicContext, ThingUid{1, 0}, 1,
                                          ContextData(kX, kY, std::string(kBulkBytes, 'f')));
    while (Running() && Send(bulk)) {
    }
  }

  void ThingFlood() {
    Send(ChangeMapFrame(kMap, kX, kY));
    const std::string context = ContextData(kX, kY, std::string(kBulkBytes, 't'));
    for (std::uint32_t uid = 100; Running(); ++uid) {
      if (!Send(ContextFrame(world_sub_type::PublicContext, ThingUid{uid, 0}, 1, context))) break;
    }
  }

  void ChangeMapMax() {
    Send(ChangeMapFrame(kMap, INT_MAX, kY));
    char discard = 0;
    while (Running() && m_client.ReceiveAll(&discard, 1)) {
    }
  }

 private:
  plat::TcpConnection& m_client;
  Clock::time_point m_end;
};

}  // namespace

int main(int argc, char** argv) {
  std::string mode;
  std::string portFile;
  int seconds = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help") {
      PrintUsage(stdout);
      return 0;
    }
    if (i + 1 >= argc) break;
    if (word == "--mode") {
      mode = argv[++i];
    } else if (word == "--port-file") {
      portFile = argv[++i];
    } else if (word == "--seconds") {
      seconds = std::stoi(argv[++i]);
    }
  }
  if (mode.empty() || portFile.empty()) {
    PrintUsage(stderr);
    return 1;
  }
  plat::TcpListener listener;
  if (!listener.Listen(0)) return 1;
  std::ofstream(portFile) << listener.Port();
  plat::TcpConnection client;
  if (!listener.Accept(client, kAcceptTimeoutMs)) return 2;
  client.SetSendTimeout(kSendTimeoutMs);

  Attack attack(client, seconds);
  if (mode == "stop-reading") {
    attack.StopReading();
  } else if (mode == "failed-change") {
    attack.FailedChange();
  } else if (mode == "thing-flood") {
    attack.ThingFlood();
  } else if (mode == "change-map-max") {
    attack.ChangeMapMax();
  } else {
    PrintUsage(stderr);
    return 1;
  }
  std::printf("attack %s over, client %s\n", mode.c_str(),
              client.IsConnected() ? "still connected" : "gone");
  return 0;
}
