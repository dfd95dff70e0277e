#pragma once

#include <cstdint>

#include "platform/Handles.h"

class IGlobal;

// Takes one kind of server message: the body after the controller's own header.
class IDataReceiver {
 public:
  // 1 when the message was handled, 0 otherwise.
  virtual int OnReceived(const void* body, std::uint32_t length) = 0;

 protected:
  ~IDataReceiver() = default;
};

// The input controller of Controller.dll: the player's mouse and keyboard input on the map,
// the game's numbered commands, and the server messages handed to their receivers.
class IController {
 public:
  // Mouse and key messages with the message's wParam and lParam; 0 means handled.
  virtual int OnLButtonUp(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnLButtonDown(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnRButtonDown(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnRButtonUp(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnMouseMove(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnKeyDown(plat::WParam wParam, plat::LParam lParam) = 0;
  virtual int OnKeyUp(plat::WParam wParam, plat::LParam lParam) = 0;
  // A numbered command with its data and output (integers or pointers, as the command
  // defines); 0 when the controller took it, so that the host does no more with it.
  virtual int OnCommand(int command, std::intptr_t data, std::intptr_t output) = 0;
  virtual void Release() = 0;
  // 1 while a map change is under way: clicks on the map are not taken.
  virtual void SetMapChanging(int changing) = 0;
  // Registers the receiver of the server messages of one main and sub type, replacing the
  // one registered before; a null receiver removes the registration. 1 on success.
  virtual int RegisterDataReceiver(int mainType, int subType, IDataReceiver* receiver) = 0;
  // 1 while the host is dispatching window messages, 0 while it runs a frame. With 0 the
  // controller delivers the server messages that g's network link received meanwhile, on
  // the calling (main) thread.
  virtual void SetPumpingMessages(int pumping) = 0;

  // Hands a server message to the receiver registered for its types: the receiver's answer,
  // or 0 when none is registered. A receiver may unload the map and with it the controller:
  // the host releases the controller only once its own call into it has returned.
  virtual int DeliverMessage(int mainType, int subType, const void* body,
                             std::uint32_t length) = 0;

 protected:
  ~IController() = default;
};

// Command numbers the controller takes itself (it answers 0 to them); every other command
// is left to the host.
namespace controller_command {
// Taken so that the host starts its timer-axis tuner.
inline constexpr int TuneTimerAxis = 2528;
// What the host makes of window message 4026 (with its wParam and lParam).
inline constexpr int WindowMessage4026 = 2530;
}  // namespace controller_command

// "dllCreateController": g, where to store the controller. Non-zero on success.
using dllCreateControllerFn = int (*)(IGlobal* global, IController** controller);
