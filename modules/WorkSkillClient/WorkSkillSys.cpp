// Stand-in for the work-skill library: experience per work skill.

#include <limits>
#include <map>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/WorkSkillClient.h"

namespace {

// Keeps one running total per skill number. Skill numbers are not checked: any value gets its own
// total.
class CWorkSkillSys final : public IWorkSkillSys {
 public:
  void Release() override { delete this; }

  int AddExperience(int workSkill, int points) override {
    // Refused before the map is touched, so no entry is made.
    if (points < 0) return -1;
    // A new skill starts at 0. Totals never go negative, so the subtraction below cannot overflow:
    // 2147483600 plus 100 gives 2147483647.
    int& experience = m_experience[workSkill];
    // Saturates instead of overflowing into a negative total.
    experience = points > std::numeric_limits<int>::max() - experience
                     ? std::numeric_limits<int>::max()
                     : experience + points;
    return experience;
  }

  int GetExperience(int workSkill) override {
    // Uses find because indexing would add an entry for every skill asked about.
    const auto found = m_experience.find(workSkill);
    return found != m_experience.end() ? found->second : 0;
  }

 private:
  std::map<int, int> m_experience;
};

}  // namespace

MODULE_EXPORT int CreateWorkSkillSystemObject(IWorkSkillSys** workSkill, IGlobal*, int reserved) {
  if (workSkill == nullptr || reserved != 0) return 0;
  *workSkill = new CWorkSkillSys();
  return 1;
}

static_assert(
    std::is_same_v<decltype(&CreateWorkSkillSystemObject), CreateWorkSkillSystemObjectFn>);
