// Stand-in for the skill module: remembers the skills the player has learned.

#include <map>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/SkillClient.h"

namespace {

class CSkillManager final : public ISkillManager {
 public:
  void Release() override { delete this; }

  bool LearnSkill(int skillId, int level) override {
    if (skillId < 1 || level < 1) return false;
    // Assignment replaces an earlier level, even a higher one: learning skill 5 at level 3 and
    // then at level 1 leaves 1.
    m_levels[skillId] = level;
    return true;
  }

  int GetSkillLevel(int skillId) override {
    const auto found = m_levels.find(skillId);
    // 0 can only mean "not learned", because LearnSkill refuses levels below 1; find, unlike
    // operator[], adds no entry for an unknown id.
    return found != m_levels.end() ? found->second : 0;
  }

 private:
  std::map<int, int> m_levels;
};

}  // namespace

MODULE_EXPORT int CreateSkillManager(int version, ISkillManager** skill, IGlobal*) {
  if (skill == nullptr || version != kSkillManagerVersion) return 0;
  *skill = new CSkillManager();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateSkillManager), CreateSkillManagerFn>);
