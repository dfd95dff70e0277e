// Stand-in for the input controller. It takes mouse messages on the map (clicks only while no
// map change is under way), leaves every key to the host (it binds none), takes the commands
// of controller_command, and keeps one data receiver per main and sub type of the server's
// messages. Everything runs on the main thread: the messages that g's network link received
// meanwhile are delivered when the host reports a frame's end (SetPumpingMessages(0)).
//
// A receiver may end the game while it runs (a failed map change unloads the controller), so
// a release during a delivery is carried out once the delivery is over; the library is built
// to stay mapped when it is freed, because its code is still on the stack then.

#include <map>
#include <type_traits>
#include <utility>

#include "host/Global.h"
#include "interfaces/Controller.h"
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

  void Release() override {
    if (m_deliveries > 0) {
      m_releasePending = true;
    } else {
      delete this;
    }
  }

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
    if (pumping != 0 || m_deliveries > 0 || m_global == nullptr) return;
    // Like every game module, the controller knows the service object's layout.
    INetworkLink* const link = static_cast<CGlobal*>(m_global)->m_pNetLink;
    if (link == nullptr) return;
    ++m_deliveries;
    link->DeliverReceived(this);
    EndDelivery();
  }

  int DeliverMessage(int mainType, int subType, const void* body,
                     std::uint32_t length) override {
    if (m_releasePending) return 0;
    const auto found = m_receivers.find({mainType, subType});
    if (found == m_receivers.end()) return 0;
    ++m_deliveries;
    const int result = found->second->OnReceived(body, length);
    EndDelivery();
    return result;
  }

 private:
  ~CController() = default;

  // Carries out a release that came during the delivery; nothing may touch the object after.
  void EndDelivery() {
    if (--m_deliveries == 0 && m_releasePending) delete this;
  }

  int TakeClick() const { return m_mapChanging ? kNotTaken : kTaken; }

  IGlobal* const m_global;
  std::map<std::pair<int, int>, IDataReceiver*> m_receivers;
  bool m_mapChanging = false;
  int m_deliveries = 0;
  bool m_releasePending = false;
};

}  // namespace

MODULE_EXPORT int dllCreateController(IGlobal* global, IController** controller) {
  if (controller == nullptr) return 0;
  *controller = new CController(global);
  return 1;
}
static_assert(std::is_same_v<decltype(&dllCreateController), dllCreateControllerFn>);
