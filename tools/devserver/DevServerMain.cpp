// devserver: the development game server. It speaks the game module's network link over TCP on
// the loopback address, plays one scripted session with one client and logs what it receives.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Socket.h"
#include "tools/devserver/GameSession.h"
#include "tools/devserver/ServerMessages.h"

namespace {

using namespace devserver;
using Milliseconds = std::chrono::milliseconds;

constexpr int kUsageError = 1;
constexpr int kNoClient = 2;
constexpr int kNoMapReady = 3;
constexpr int kWrongMapReady = 4;

// The settings of a session; every one is an option of the same name.
struct Options {
  long long port = 7000;
  std::string portFile;
  std::string log;
  long long acceptTimeoutMs = 60000;
  long long startMap = 1;
  long long startX = 1040;
  long long startY = 784;
  long long map = 2;
  long long x = 1552;
  long long y = 1168;
  long long a = 1;
  long long c = 0;
  long long d = 0;
  long long announceAfterMs = 5000;
  long long readyTimeoutMs = 120000;
  long long actionIntervalMs = 1000;
  long long runMs = -1;
};

void PrintUsage(std::FILE* out) {
  std::fprintf(
      out,
      "Usage: velmora-devserver [options]\n"
      "The development game server: listens on 127.0.0.1, takes one client (VelmoraGame.exe\n"
      "with GameServer=127.0.0.1 and GamePort=<port> in section Option of config.ini) and\n"
      "plays this session with it:\n"
      "  1. sends the change-map message (5/4) to the start map, then the context messages\n"
      "     that create the player (5/1) and two other things (5/2);\n"
      "  2. every action interval sends a main action (5/5) of one of them, and every fifth\n"
      "     time a count-fee message (5/11);\n"
      "  3. after the announce delay announces the change to the map (5/3, message id 4257,\n"
      "     body a, c, d, map id: the game module hands it on as event 4257);\n"
      "  4. waits for the client's message 4257 with the same four values, then sends the\n"
      "     change-map message to the map and creates the things again;\n"
      "  5. goes on until the run time has passed or the client has gone.\n"
      "Every message received is logged as one line, e.g. \"recv 5/5/4257 map-ready a=1 c=0\n"
      "d=0 map=2\" or \"recv 5/5/4138 leave-game\"; every line starts with the milliseconds\n"
      "since the server started.\n"
      "Exit codes: 0 session played (the client left or the run time passed), 1 bad options\n"
      "or no port, 2 no client came, 3 no map-ready message came, 4 it carried other values.\n"
      "\n"
      "Options (times in milliseconds):\n"
      "  --port N                port to listen on; 0 lets the system choose (default 7000)\n"
      "  --port-file FILE        write the port listened on to FILE once listening\n"
      "  --log FILE              write the log to FILE as well as to standard output\n"
      "  --accept-timeout-ms N   how long to wait for the client (default 60000)\n"
      "  --start-map ID          the map of step 1; 0 sends none (default 1)\n"
      "  --start-x N, --start-y N  the point on it in pixels (default 1040, 784)\n"
      "  --map ID                the map announced in step 3 (default 2)\n"
      "  --x N, --y N            the point on it in pixels (default 1552, 1168)\n"
      "  --a N, --c N, --d N     the announcement's values a, c, d (default 1, 0, 0)\n"
      "  --announce-after-ms N   delay from step 1 to step 3; -1 announces nothing (default\n"
      "                          5000)\n"
      "  --ready-timeout-ms N    how long step 4 waits (default 120000)\n"
      "  --action-interval-ms N  interval of step 2 (default 1000)\n"
      "  --run-ms N              length of step 5; -1 until the client goes (default -1)\n"
      "  --help                  show this text\n");
}

bool ParseInteger(std::string_view text, long long& value) {
  const char* const end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// False after a message on standard error.
bool ParseOptions(const std::vector<std::string>& words, Options& options) {
  const std::map<std::string, long long*> integers{
      {"--port", &options.port},
      {"--accept-timeout-ms", &options.acceptTimeoutMs},
      {"--start-map", &options.startMap},
      {"--start-x", &options.startX},
      {"--start-y", &options.startY},
      {"--map", &options.map},
      {"--x", &options.x},
      {"--y", &options.y},
      {"--a", &options.a},
      {"--c", &options.c},
      {"--d", &options.d},
      {"--announce-after-ms", &options.announceAfterMs},
      {"--ready-timeout-ms", &options.readyTimeoutMs},
      {"--action-interval-ms", &options.actionIntervalMs},
      {"--run-ms", &options.runMs}};
  const std::map<std::string, std::string*> texts{{"--port-file", &options.portFile},
                                                  {"--log", &options.log}};
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& name = words[i];
    if (i + 1 >= words.size()) {
      std::fprintf(stderr, "devserver: %s needs a value\n", name.c_str());
      return false;
    }
    const std::string& value = words[i + 1];
    if (const auto text = texts.find(name); text != texts.end()) {
      *text->second = value;
    } else if (const auto integer = integers.find(name); integer != integers.end()) {
      if (!ParseInteger(value, *integer->second)) {
        std::fprintf(stderr, "devserver: %s takes a number, not \"%s\"\n", name.c_str(),
                     value.c_str());
        return false;
      }
    } else {
      std::fprintf(stderr, "devserver: unknown option %s (see --help)\n", name.c_str());
      return false;
    }
  }
  if (options.port < 0 || options.port > 65535 || options.actionIntervalMs <= 0 ||
      options.acceptTimeoutMs < 0 || options.readyTimeoutMs < 0) {
    std::fprintf(stderr, "devserver: a port or time is out of range\n");
    return false;
  }
  return true;
}

// The port for whoever started the server; written whole before it appears under its name.
bool WritePortFile(const std::string& path, std::uint16_t port) {
  const std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) return false;
  const bool written = std::fprintf(file, "%u\n", port) > 0;
  return std::fclose(file) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0;
}

std::int32_t Int32(long long value) { return static_cast<std::int32_t>(value); }

// The things of the session and what they do now and then.
class World {
 public:
  World(GameSession& session, const Options& options)
      : m_session(session), m_options(options) {}

  bool ChangeMap(long long mapId, long long x, long long y) {
    char line[96];
    std::snprintf(line, sizeof line, "send 5/4 change-map kind=1 map=%lld x=%lld y=%lld", mapId,
                  x, y);
    if (!m_session.Send(ChangeMapFrame(Int32(mapId), Int32(x), Int32(y)), line)) return false;
    // The client drops the old map's things with the change.
    return m_session.Send(ContextFrame(world_sub_type::PrivateContext, kPlayer, kPlayerClass,
                                       "player"),
                          "send 5/1 private-context uid=0000000100000000 class=1") &&
           m_session.Send(ContextFrame(world_sub_type::PublicContext, kOthers[0], kOtherClass,
                                       "guard"),
                          "send 5/2 public-context uid=0000010000000000 class=2") &&
           m_session.Send(ContextFrame(world_sub_type::PublicContext, kOthers[1], kOtherClass,
                                       "merchant"),
                          "send 5/2 public-context uid=0000010100000000 class=2");
  }

  bool Announce(const MapChange& change) {
    char line[96];
    std::snprintf(line, sizeof line, "send 5/3/4257 announce a=%d c=%d d=%d map=%d", change.a,
                  change.c, change.d, change.mapId);
    return m_session.Send(AnnouncementFrame(change), line);
  }

  // One main action, and every fifth time a count-fee message.
  bool Act() {
    ++m_ticks;
    const ThingUid actor = m_ticks % 3 == 0 ? kPlayer : kOthers[m_ticks % 2];
    char line[96];
    std::snprintf(line, sizeof line, "send 5/5 main-action uid=%08X%08X action=%u", actor.low,
                  actor.high, kWalkAction);
    if (!m_session.Send(MainActionFrame(actor, kWalkAction, "walk"), line)) return false;
    if (m_ticks % 5 != 0) return true;
    char fee[64];
    std::snprintf(fee, sizeof fee, "点卡剩余时间：%u分钟", 600 - m_ticks / 5);
    return m_session.Send(CountFeeFrame(fee), "send 5/11 count-fee");
  }

  // Acts every interval for the time (negative: until the client goes); false when the
  // client went first.
  bool ActFor(long long time) {
    const auto end = std::chrono::steady_clock::now() + Milliseconds(time);
    for (;;) {
      Milliseconds wait(m_options.actionIntervalMs);
      if (time >= 0) {
        wait = std::min(wait, std::chrono::duration_cast<Milliseconds>(
                                  end - std::chrono::steady_clock::now()));
      }
      if (m_session.WaitForDisconnect(std::max(wait, Milliseconds(0)))) return false;
      if (time >= 0 && std::chrono::steady_clock::now() >= end) return true;
      if (!Act()) return false;
    }
  }

  // Acts every interval while waiting for the map-ready message.
  std::optional<MapChange> WaitForMapReady() {
    const auto end = std::chrono::steady_clock::now() + Milliseconds(m_options.readyTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      const auto left =
          std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
      const auto ready = m_session.WaitForMapReady(
          std::max(std::min(Milliseconds(m_options.actionIntervalMs), left), Milliseconds(0)));
      if (ready) return ready;
      if (m_session.WaitForDisconnect(Milliseconds(0)) ||
          std::chrono::steady_clock::now() >= end || !Act()) {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr ThingUid kPlayer{0x1, 0x0};
  static constexpr ThingUid kOthers[2] = {{0x100, 0x0}, {0x101, 0x0}};
  static constexpr std::uint16_t kPlayerClass = 1;
  static constexpr std::uint16_t kOtherClass = 2;
  static constexpr std::uint16_t kWalkAction = 1;

  GameSession& m_session;
  const Options& m_options;
  unsigned m_ticks = 0;
};

int PlaySession(const Options& options, SessionLog& log) {
  plat::TcpListener listener;
  if (!listener.Listen(static_cast<std::uint16_t>(options.port))) {
    std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%lld\n", options.port);
    return kUsageError;
  }
  log.Line("listening on 127.0.0.1:" + std::to_string(listener.Port()));
  if (!options.portFile.empty() && !WritePortFile(options.portFile, listener.Port())) {
    std::fprintf(stderr, "devserver: cannot write %s\n", options.portFile.c_str());
    return kUsageError;
  }

  GameSession session(log);
  if (!session.Accept(listener, static_cast<std::uint32_t>(options.acceptTimeoutMs))) {
    log.Line("no client came");
    return kNoClient;
  }
  World world(session, options);
  if (options.startMap != 0 && !world.ChangeMap(options.startMap, options.startX, options.startY)) {
    return 0;  // the client went: its session is over
  }
  if (options.announceAfterMs < 0) {
    world.ActFor(options.runMs);
    return 0;
  }
  if (!world.ActFor(options.announceAfterMs)) return kNoMapReady;

  const MapChange announced{Int32(options.a), Int32(options.c), Int32(options.d),
                            Int32(options.map)};
  if (!world.Announce(announced)) return kNoMapReady;
  const std::optional<MapChange> ready = world.WaitForMapReady();
  if (!ready) {
    log.Line("no map-ready message came");
    return kNoMapReady;
  }
  if (ready->a != announced.a || ready->c != announced.c || ready->d != announced.d ||
      ready->mapId != announced.mapId) {
    log.Line("map-ready differs from the announcement");
    return kWrongMapReady;
  }
  log.Line("map-ready matches the announcement");
  if (world.ChangeMap(options.map, options.x, options.y)) world.ActFor(options.runMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (std::find(words.begin(), words.end(), "--help") != words.end()) {
    PrintUsage(stdout);
    return 0;
  }
  Options options;
  if (!ParseOptions(words, options)) return kUsageError;
  SessionLog log;
  if (!options.log.empty() && !log.OpenFile(options.log)) {
    std::fprintf(stderr, "devserver: cannot write %s\n", options.log.c_str());
    return kUsageError;
  }
  const int result = PlaySession(options, log);
  log.Line("session over, exit code " + std::to_string(result));
  return result;
}
