#pragma once

#include <map>

#include "interfaces/UserInterface.h"

// The user-interface root of the stand-in. It has no windows of its own to show: it keeps the
// state set for each window number and lets every message and command pass.
class CUserInterfaceRoot final : public IUserInterfaceRoot {
 public:
  void ResetWindow(int window) override { m_states.erase(window); }
  int OnWindowMessage(std::uint32_t, plat::WParam, plat::LParam) override { return 1; }
  int OnCommand(int, int, int, int) override { return 0; }
  void SetWindowState(int window, int state) override { m_states[window] = state; }
  int GetWindowState(int window) override;

 private:
  std::map<int, int> m_states;
};
