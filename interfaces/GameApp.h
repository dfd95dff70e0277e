#pragma once

#include <cstdint>

#include "interfaces/GameCommands.h"
#include "platform/Handles.h"

class ICanvas;
class ITrace;

// A window message as the game application receives it.
struct WindowMessage {
  plat::WindowHandle window = nullptr;
  std::uint32_t message = 0;
  plat::WParam wParam = 0;
  plat::LParam lParam = 0;
};

// The game application as the modules see it (through g); every operation has a harmless
// default so that a module never depends on more than it calls.
class CGameAppBase {
 public:
  virtual bool InitGame(plat::InstanceHandle, plat::WindowHandle, ICanvas*, ITrace*, int, int) {
    return false;
  }
  virtual bool RunFrame() { return false; }
  virtual int OnWindowMessage(const WindowMessage&) { return 0; }
  // Numbered commands: data and output are integers or pointers, as each command defines.
  virtual int OnCommand(int, std::intptr_t, std::intptr_t) { return -1; }
  virtual ~CGameAppBase() = default;
};
