#pragma once

#include <cstdint>

#include "platform/Handles.h"

// The root of the in-game user interface, made by the map view module with each map view and
// owned by it. The host hands it window messages and commands.
class IUserInterfaceRoot {
 public:
  // Puts the numbered window back into its initial state (0).
  virtual void ResetWindow(int window) = 0;
  // 0 when the root took the message, so that nobody else sees it.
  virtual int OnWindowMessage(std::uint32_t message, plat::WParam wParam,
                              plat::LParam lParam) = 0;
  // A numbered command with three values; non-zero when the root took it.
  virtual int OnCommand(int command, int value1, int value2, int value3) = 0;
  virtual void SetWindowState(int window, int state) = 0;

  // The state last set for the numbered window (0 for one never set).
  virtual int GetWindowState(int window) = 0;

 protected:
  ~IUserInterfaceRoot() = default;
};
