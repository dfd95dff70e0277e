#pragma once

class IGlobal;

// The skill module of SkillClient.dll: the skills the player has learned.
class ISkillManager {
 public:
  virtual void Release() = 0;
  // Records the skill at the level (1 or more); false for a skill id or level below 1.
  virtual bool LearnSkill(int skillId, int level) = 0;
  // The learned level, 0 when the skill is not learned.
  virtual int GetSkillLevel(int skillId) = 0;

 protected:
  ~ISkillManager() = default;
};

inline constexpr int kSkillManagerVersion = 1;

// "CreateSkillManager": version, where to store the module, g. Non-zero on success.
using CreateSkillManagerFn = int (*)(int version, ISkillManager** skill, IGlobal* global);
