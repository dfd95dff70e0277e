// Stand-in for the cold-time library: cool-downs per action group on the tick count.
// The durations come from the callers; the stand-in reads no configuration file.

#include <cstdint>
#include <map>
#include <type_traits>

#include "interfaces/ColdTime.h"
#include "interfaces/ModuleExport.h"
#include "platform/Clock.h"

namespace {

class CColdTimeSys final : public IColdTimeSys {
 public:
  void Release() override { delete this; }

  void StartColdTime(int group, std::uint32_t durationMs) override {
    m_cooldowns[group] = Cooldown{plat::TickCount(), durationMs};
  }

  std::uint32_t GetRemainingColdTime(int group) override {
    const auto found = m_cooldowns.find(group);
    if (found == m_cooldowns.end()) return 0;
    // Unsigned differences stay right across the tick count's wrap.
    const std::uint32_t elapsed = plat::TickCount() - found->second.start;
    if (elapsed >= found->second.durationMs) {
      m_cooldowns.erase(found);
      return 0;
    }
    return found->second.durationMs - elapsed;
  }

 private:
  struct Cooldown {
    std::uint32_t start;
    std::uint32_t durationMs;
  };
  std::map<int, Cooldown> m_cooldowns;
};

}  // namespace

MODULE_EXPORT int CreateColdTimeSysObject(IColdTimeSys** coldTime, ITrace*,
                                          IScriptUpdateManager*, const char*, IGlobal*) {
  if (coldTime == nullptr) return 0;
  *coldTime = new CColdTimeSys();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateColdTimeSysObject), CreateColdTimeSysObjectFn>);
