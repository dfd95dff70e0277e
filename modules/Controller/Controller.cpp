// Stand-in for the input controller. It takes mouse messages on the map (clicks only while no
// map change is under way), leaves every key to the host (it binds none), takes the commands
// of controller_command, and keeps one data receiver per main and sub type of the server's
// messages. Everything runs on the main thread: the messages that g's network link received
// meanwhile are delivered when the host reports a frame's end (SetPumpingMessages(0)).
//
// A receiver may unload the controller while it runs (a failed map change); the host then
// releases it and frees its library only once the delivery has returned.

#include <map>
#include <type_traits>
#include <utility>

#include "interfaces/Controller.h"
#include "interfaces/Global.h"
#include "interfaces/ModuleExport.h"
#include "interfaces/NetworkLink.h"

namespace {

constexpr int kTaken = 0;
constexpr int kNotTaken = 1;

class CController final : public IController {
 public:
  explicit CController(IGlobal* global) : m_global(global) {}

  int OnLButtonUp(plat::WParam, plat::LParam) override { return TakeClick(); }
  int OnLButtonDown(plat::WParam, plat::LParam) override { return TakeClick(); }
  int OnRButtonDown(plat::WParam, plat::LParam) override { return TakeClick(); }
  int OnRButtonUp(plat::WParam, plat::LParam) override { return TakeClick(); }
  int OnMouseMove(plat::WParam, plat::LParam) override { return kTaken; }
  int OnKeyDown(plat::WParam, plat::LParam) override { return kNotTaken; }
  int OnKeyUp(plat::WParam, plat::LParam) override { return kNotTaken; }

  int OnCommand(int command, std::intptr_t, std::intptr_t) override {
    switch (command) {
      case controller_command::TuneTimerAxis:
      case controller_command::WindowMessage4026:
        return kTaken;
      default:
        return kNotTaken;
    }
  }

  void Release() override { delete this; }

  void SetMapChanging(int changing) override { m_mapChanging = changing != 0; }

  int RegisterDataReceiver(int mainType, int subType, IDataReceiver* receiver) override {
    const std::pair key{mainType, subType};
    if (receiver == nullptr) {
      m_receivers.erase(key);
    } else {
      m_receivers[key] = receiver;
    }
    return 1;
  }

  // The end of a frame's pass: time to deliver what the network link received.
  void SetPumpingMessages(int pumping) override {
    if (pumping != 0 || m_delivering || m_global == nullptr) return;
    // The link is one of g's fields that the module contract lets a module read.
    INetworkLink* const link = GlobalFieldsOf(*m_global).m_pNetLink;
    if (link == nullptr) return;
    // A receiver that ends a frame itself must not deliver again from inside the delivery.
    m_delivering = true;
    link->DeliverReceived(this);
    m_delivering = false;
  }

  int DeliverMessage(int mainType, int subType, const void* body,
                     std::uint32_t length) override {
    const auto found = m_receivers.find({mainType, subType});
    if (found == m_receivers.end()) return 0;
    return found->second->OnReceived(body, length);
  }

 private:
  ~CController() = default;

  int TakeClick() const { return m_mapChanging ? kNotTaken : kTaken; }

  IGlobal* const m_global;
  std::map<std::pair<int, int>, IDataReceiver*> m_receivers;
  bool m_mapChanging = false;
  bool m_delivering = false;
};

}  // namespace

MODULE_EXPORT int dllCreateController(IGlobal* global, IController** controller) {
  if (controller == nullptr) return 0;
  *controller = new CController(global);
  return 1;
}
static_assert(std::is_same_v<decltype(&dllCreateController), dllCreateControllerFn>);
