// devserver: the development game server. It speaks the game module's network link over TCP on
// the loopback address, plays one scripted session with one client and logs what it receives.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Socket.h"
#include "tools/devserver/GameSession.h"
#include "tools/devserver/ServerMessages.h"

namespace {

using namespace devserver;
using Milliseconds = std::chrono::milliseconds;

// These become the process exit code. The first also covers a log or port file that cannot be
// written and a port that cannot be listened on.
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
  long long announceEveryMs = -1;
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
      "     that create the player (5/1) and two other things (5/2) around the point;\n"
      "  2. every action interval one of them walks a step (main action 5/5, action 1, to a\n"
      "     point), every fourth time it says something (chat line 6/1), and every fifth time\n"
      "     a count-fee message (5/11) and the same notice as a system chat line follow;\n"
      "  3. after the announce delay announces the change to the map (5/3, message id 4257,\n"
      "     body a, c, d, map id: the game module hands it on as event 4257);\n"
      "  4. waits for the client's message 4257 with the same four values, then sends the\n"
      "     change-map message to the map and creates the things again;\n"
      "  5. goes on until the run time has passed or the client has gone; with an announce\n"
      "     period, steps 3 and 4 come again every period, back to the start map and on to\n"
      "     the map in turn.\n"
      "Every message received is logged as one line, e.g. \"recv 5/5/4257 map-ready a=1 c=0\n"
      "d=0 map=2\" or \"recv 5/5/4138 leave-game\"; every line starts with the milliseconds\n"
      "since the server started.\n"
      "Exit codes: 0 session played (the client left or the run time passed), 1 bad options\n"
      "or no port, 2 no client came, 3 no map-ready message came, 4 it carried other values.\n"
      "The message bodies are laid out in tools/devserver/ServerMessages.h.\n"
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
      "  --announce-every-ms N   the announce period of step 5; -1 announces once (default\n"
      "                          -1); needs a start map\n"
      "  --ready-timeout-ms N    how long step 4 waits (default 120000)\n"
      "  --action-interval-ms N  interval of step 2 (default 1000)\n"
      "  --run-ms N              length of step 5; -1 until the client goes (default -1)\n"
      "  --help                  show this text\n");
}

// Accepts only text that is a number from end to end: "-1" passes, while "", "12x", "+5" and
// values too large for long long fail. The target may already have changed on failure, as "12x"
// stores 12, so callers must give up on false.
bool ParseInteger(std::string_view text, long long& value) {
  const char* const end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// False after a message on standard error.
bool ParseOptions(const std::vector<std::string>& words, Options& options) {
  // Each name points straight at its field, so options that are not given keep their defaults and
  // the last of several equal options wins. A new numeric option needs only a field and an entry
  // here.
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
      {"--announce-every-ms", &options.announceEveryMs},
      {"--ready-timeout-ms", &options.readyTimeoutMs},
      {"--action-interval-ms", &options.actionIntervalMs},
      {"--run-ms", &options.runMs}};
  const std::map<std::string, std::string*> texts{{"--port-file", &options.portFile},
                                                  {"--log", &options.log}};
  // Words are taken strictly in pairs of name and value. That is why "-1" can be a value: the
  // second word of a pair is never looked up as an option name.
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
  // Port 0 passes because it asks the system to choose. The action interval must be above zero,
  // since it is the pause between two actions and zero would make the session loops send without a
  // break.
  if (options.port < 0 || options.port > 65535 || options.actionIntervalMs <= 0 ||
      options.acceptTimeoutMs < 0 || options.readyTimeoutMs < 0) {
    std::fprintf(stderr, "devserver: a port or time is out of range\n");
    return false;
  }
  // Every second announcement leads back to the start map, and 0 stands for having none.
  if (options.announceEveryMs >= 0 && options.startMap == 0) {
    std::fprintf(stderr, "devserver: --announce-every-ms needs a start map to go back to\n");
    return false;
  }
  return true;
}

// The port for whoever started the server; written whole before it appears under its name.
bool WritePortFile(const std::string& path, std::uint16_t port) {
  // Writing under another name and renaming at the end means that a script polling for the port
  // file never reads it half written.
  const std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) return false;
  const bool written = std::fprintf(file, "%u\n", port) > 0;
  // The close comes first in the chain so that it runs even after a failed print, and because
  // buffered output may only fail at that point. The rename happens only when both succeeded.
  return std::fclose(file) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0;
}

// Narrows option values to the width used in the messages. The announcement is narrowed before it
// is sent and compared, so both sides of the map-ready check have the same width.
std::int32_t Int32(long long value) { return static_cast<std::int32_t>(value); }

// The things of the session and what they do now and then.
class World {
 public:
  // Both arguments are kept as references, so the session and the options must outlive this
  // object.
  World(GameSession& session, const Options& options)
      : m_session(session), m_options(options) {}

  // Changes to the map and makes the things again around the point.
  bool ChangeMap(long long mapId, long long x, long long y) {
    char line[96];
    std::snprintf(line, sizeof line, "send 5/4 change-map kind=1 map=%lld x=%lld y=%lld", mapId,
                  x, y);
    // The change goes out before any context message, because the things belong to the new map.
    // The centre moves only once the send succeeded, and must do so before the loop, where PlaceOf
    // adds it to each route offset.
    if (!m_session.Send(ChangeMapFrame(Int32(mapId), Int32(x), Int32(y)), line)) return false;
    m_centreX = Int32(x);
    m_centreY = Int32(y);
    // The client drops the old map's things with the change.
    for (Walker& walker : m_walkers) {
      // Every thing starts its round afresh. With the default start point 1040, 784, the second
      // walker's first offset -256, -96 puts it at 784, 688.
      walker.step = 0;
      const Point at = PlaceOf(walker);
      const std::uint16_t subType =
          walker.player ? world_sub_type::PrivateContext : world_sub_type::PublicContext;
      std::snprintf(line, sizeof line, "send 5/%u %s-context uid=%08X%08X class=%u x=%d y=%d",
                    subType, walker.player ? "private" : "public", walker.uid.low,
                    walker.uid.high, walker.thingClass, at.x, at.y);
      if (!m_session.Send(ContextFrame(subType, walker.uid, walker.thingClass,
                                       ContextData(at.x, at.y, walker.name)),
                          line)) {
        return false;
      }
    }
    return true;
  }

  bool Announce(const MapChange& change) {
    char line[96];
    std::snprintf(line, sizeof line, "send 5/3/4257 announce a=%d c=%d d=%d map=%d", change.a,
                  change.c, change.d, change.mapId);
    return m_session.Send(AnnouncementFrame(change), line);
  }

  // One thing walks a step; every fourth time it says something, every fifth time a count-fee
  // message and the same notice as a system chat line follow.
  bool Act() {
    ++m_ticks;
    // Every third tick moves the player; the others go by odd and even. Ticks 1 to 6 pick indexes
    // 2, 1, 0, 1, 2, 0, and then the pattern repeats.
    Walker& walker = m_walkers[m_ticks % 3 == 0 ? 0 : 1 + m_ticks % 2];
    // Wraps at the end of the route: with eight points, step 7 is followed by 0. The last point of
    // a route must therefore lie one cell from the first, or the thing would jump.
    walker.step = (walker.step + 1) % walker.route.size();
    const Point at = PlaceOf(walker);
    char line[112];
    std::snprintf(line, sizeof line, "send 5/5 main-action uid=%08X%08X action=%u x=%d y=%d",
                  walker.uid.low, walker.uid.high, kWalkAction, at.x, at.y);
    // A failed send is passed up as false, which callers take as the end of the client's
    // connection.
    if (!m_session.Send(MainActionFrame(walker.uid, kWalkAction, WalkData(at.x, at.y)), line)) {
      return false;
    }
    if (m_ticks % 4 == 0) {
      // Dividing by 4 counts the speaking turns, so the sayings rotate by turn and not by speaker.
      // Tick 4 is turn 1 and picks saying 1 of the walker that has just moved; tick 8 is turn 2
      // and picks saying 0.
      const std::string& words = walker.sayings[(m_ticks / 4) % walker.sayings.size()];
      std::snprintf(line, sizeof line, "send 6/1 chat channel=%d uid=%08X%08X", kNearbyChannel,
                    walker.uid.low, walker.uid.high);
      if (!m_session.Send(ChatFrame(kNearbyChannel, walker.name, words), line)) return false;
    }
    if (m_ticks % 5 != 0) return true;
    char fee[64];
    // The number drops by one with each notice: tick 5 shows 599, tick 10 shows 598. The same text
    // goes into both messages below.
    std::snprintf(fee, sizeof fee, "点卡剩余时间：%u分钟", 600 - m_ticks / 5);
    return m_session.Send(CountFeeFrame(fee), "send 5/11 count-fee") &&
           m_session.Send(ChatFrame(kSystemChannel, "", fee),
                          "send 6/1 chat channel=2 count-fee notice");
  }

  // Acts every interval for the time (negative: until the client goes); false when the
  // client went first.
  bool ActFor(long long time) {
    // For a negative time this end lies in the past, so each use of it is guarded by time >= 0.
    const auto end = std::chrono::steady_clock::now() + Milliseconds(time);
    for (;;) {
      Milliseconds wait(m_options.actionIntervalMs);
      if (time >= 0) {
        // The last pause is cut to what is left: with a time of 2500 and an interval of 1000, the
        // pauses are 1000, 1000 and about 500 ms.
        wait = std::min(wait, std::chrono::duration_cast<Milliseconds>(
                                  end - std::chrono::steady_clock::now()));
      }
      // Waiting for the disconnect doubles as the pause, so a client that leaves ends it early.
      // The clamp is needed because sending may have run past the end and left a negative wait.
      if (m_session.WaitForDisconnect(std::max(wait, Milliseconds(0)))) return false;
      // Checked between the pause and the action, so that nothing more is sent once the time is
      // up.
      if (time >= 0 && std::chrono::steady_clock::now() >= end) return true;
      if (!Act()) return false;
    }
  }

  // Acts every interval while waiting for the map-ready message.
  std::optional<MapChange> WaitForMapReady() {
    // One deadline covers the whole wait, however many rounds it takes. An empty result may mean a
    // timeout, a client that left or a failed send; PlaySession calls ClientGone to tell them
    // apart.
    const auto end = std::chrono::steady_clock::now() + Milliseconds(m_options.readyTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      const auto left =
          std::chrono::duration_cast<Milliseconds>(end - std::chrono::steady_clock::now());
      // A round lasts one action interval at most, so the things keep moving while the client
      // loads, and it is shortened near the deadline.
      const Milliseconds step =
          std::max(std::min(Milliseconds(m_options.actionIntervalMs), left), Milliseconds(0));
      const auto ready = m_session.WaitForMapReady(step);
      // An answer equal to the last accepted one is taken for the old one. Two announcements in a
      // row must therefore differ in some value; PlaySession alternates the map id for this.
      if (ready && !SameChange(ready, m_lastReady)) {
        m_lastReady = ready;
        return ready;
      }
      // The session keeps the answer to the previous announcement and hands it out at once.
      if (ready && m_session.WaitForDisconnect(step)) return std::nullopt;
      // Reached with no answer or only the old one. The zero wait merely polls the connection, and
      // the deadline is checked again so that no action follows it.
      if (m_session.WaitForDisconnect(Milliseconds(0)) ||
          std::chrono::steady_clock::now() >= end || !Act()) {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  bool ClientGone() { return m_session.WaitForDisconnect(Milliseconds(0)); }

 private:
  static bool SameChange(const std::optional<MapChange>& one,
                         const std::optional<MapChange>& other) {
    // Two empty values do not count as equal, so the very first answer is always accepted as new.
    return one && other && one->a == other->a && one->c == other->c && one->d == other->d &&
           one->mapId == other->mapId;
  }

  struct Point {
    std::int32_t x;
    std::int32_t y;
  };

  // A thing that walks a round of points, in pixels from the map point of the change, one
  // cell (32 pixels) a step, and what it says now and then.
  struct Walker {
    ThingUid uid;
    std::uint16_t thingClass;
    bool player;
    std::string name;
    // Neither this list nor the sayings may be empty: Act takes a remainder by their sizes, and
    // PlaceOf reads the entry at the current step, which always stays below the route's size.
    std::vector<Point> route;
    std::vector<std::string> sayings;
    std::size_t step = 0;
  };

  Point PlaceOf(const Walker& walker) const {
    const Point offset = walker.route[walker.step];
    return {m_centreX + offset.x, m_centreY + offset.y};
  }

  GameSession& m_session;
  const Options& m_options;
  // Runs on across map changes, unlike the walkers' steps, so the order of movers, the sayings and
  // the fee notices continue where they were.
  unsigned m_ticks = 0;
  // The last answer handed to the caller; it survives into the next wait, where it serves to
  // recognise the old answer.
  std::optional<MapChange> m_lastReady;
  std::int32_t m_centreX = 0;
  std::int32_t m_centreY = 0;
  // The player first, then the others.
  std::vector<Walker> m_walkers = {
      {{0x1, 0x0}, 1, true, "逍遥", {{0, 0}, {32, 0}, {64, 0}, {64, 32}, {64, 64}, {32, 64},
                                      {0, 64}, {0, 32}},
       {"大家好！", "这里就是新手村吗？"}},
      {{0x100, 0x0}, 2, false, "卫兵", {{-256, -96}, {-224, -96}, {-192, -96}, {-160, -96},
                                        {-128, -96}, {-160, -96}, {-192, -96}, {-224, -96}},
       {"站住！报上名来。", "村外有野狼出没，小心。"}},
      {{0x101, 0x0}, 3, false, "商人", {{160, 96}, {160, 128}, {192, 128}, {192, 96}},
       {"上好的药材，便宜卖了！", "客官，看看吧。"}},
  };
};

// Runs the session from listening to the last action and returns the exit code. Each stage returns
// at once when it cannot go on, and the code depends on how far the session got: a client that
// leaves before its first map-ready answer gives 3 once an announcement was due, while leaving
// later counts as a played session.
int PlaySession(const Options& options, SessionLog& log) {
  plat::TcpListener listener;
  if (!listener.Listen(static_cast<std::uint16_t>(options.port))) {
    std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%lld\n", options.port);
    return kUsageError;
  }
  // Asks the listener for the port, because with option 0 the real number is known only now. The
  // port file follows for the same reason, and so that whoever reads it can connect right away.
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
  // Without an announcement there is no answer to judge, so the result is 0 whether the time ran
  // out or the client left.
  if (options.announceAfterMs < 0) {
    world.ActFor(options.runMs);
    return 0;
  }
  if (!world.ActFor(options.announceAfterMs)) return kNoMapReady;

  // The first change goes to the map; repeated ones go back to the start map and on again.
  std::optional<std::chrono::steady_clock::time_point> runEnd;
  // Even passes lead to the map, odd ones back to the start map. The loop has no condition of its
  // own and ends only through the returns inside it.
  for (int change = 0;; ++change) {
    const bool toMap = change % 2 == 0;
    const long long mapId = toMap ? options.map : options.startMap;
    const MapChange announced{Int32(options.a), Int32(options.c), Int32(options.d),
                              Int32(mapId)};
    // A client that leaves during a repeated change has ended its session.
    if (!world.Announce(announced)) return change == 0 ? kNoMapReady : 0;
    const std::optional<MapChange> ready = world.WaitForMapReady();
    if (!ready) {
      // Only a client that has left during a later change ends the session normally. One that
      // stays connected but does not answer in time gives 3 on any pass.
      if (change > 0 && world.ClientGone()) return 0;
      log.Line("no map-ready message came");
      return kNoMapReady;
    }
    // All four values must come back unchanged. The check stands before ChangeMap, so a wrong
    // answer never moves the client to the new map.
    if (ready->a != announced.a || ready->c != announced.c || ready->d != announced.d ||
        ready->mapId != announced.mapId) {
      log.Line("map-ready differs from the announcement");
      return kWrongMapReady;
    }
    log.Line("map-ready matches the announcement");
    if (!world.ChangeMap(mapId, toMap ? options.x : options.startX,
                         toMap ? options.y : options.startY)) {
      return 0;
    }
    if (options.announceEveryMs < 0) {
      world.ActFor(options.runMs);
      return 0;
    }
    // The run time counts from the first change.
    const auto now = std::chrono::steady_clock::now();
    long long wait = options.announceEveryMs;
    bool lastStretch = false;
    if (options.runMs >= 0) {
      // Set on the first pass only, so later passes measure against the same end. With a period of
      // 10000 and a run time of 25000, the first two waits are 10000 each, and the third is cut to
      // at most 5000 and marked as the last.
      if (!runEnd) runEnd = now + Milliseconds(options.runMs);
      const long long left = std::chrono::duration_cast<Milliseconds>(*runEnd - now).count();
      lastStretch = left <= wait;
      wait = std::min(wait, left);
    }
    // The clamp matters: a slow map change can run past the end and make the wait negative, which
    // ActFor would take as "until the client goes".
    if (!world.ActFor(std::max(wait, 0LL)) || lastStretch) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // Looked for before parsing, so it works at any position and even beside options that would be
  // rejected.
  if (std::find(words.begin(), words.end(), "--help") != words.end()) {
    PrintUsage(stdout);
    return 0;
  }
  Options options;
  if (!ParseOptions(words, options)) return kUsageError;
  SessionLog log;
  // Opened before the session starts, so that the file also receives the line with the listening
  // port.
  if (!options.log.empty() && !log.OpenFile(options.log)) {
    std::fprintf(stderr, "devserver: cannot write %s\n", options.log.c_str());
    return kUsageError;
  }
  const int result = PlaySession(options, log);
  log.Line("session over, exit code " + std::to_string(result));
  return result;
}
