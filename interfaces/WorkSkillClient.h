#pragma once

class IGlobal;

// The work-skill (crafting) system of WorkSkillClient.dll.
class IWorkSkillSys {
 public:
  virtual void Release() = 0;
  // Adds experience points (0 or more) to a work skill; returns its new total, or -1 for
  // negative points.
  virtual int AddExperience(int workSkill, int points) = 0;
  virtual int GetExperience(int workSkill) = 0;

 protected:
  ~IWorkSkillSys() = default;
};

// "CreateWorkSkillSystemObject": where to store the system, g, reserved (0). Non-zero on
// success.
using CreateWorkSkillSystemObjectFn = int (*)(IWorkSkillSys** workSkill, IGlobal* global,
                                              int reserved);
