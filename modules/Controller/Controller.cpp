// Stand-in for the input controller. It takes mouse messages on the map (clicks only while no
// map change is under way), leaves every key to the host (it binds none), takes the commands
// of controller_command, and keeps one data receiver per main and sub type of the server's
// messages. Everything runs on the main thread.

#include <map>
#include <type_traits>
#include <utility>

#include "interfaces/Controller.h"
#include "interfaces/ModuleExport.h"

namespace {

constexpr int kTaken = 0;
constexpr int kNotTaken = 1;

class CController final : public IController {
 public:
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

  // Messages are delivered when they are handed over, pumping or not.
  void SetPumpingMessages(int) override {}

  int DeliverMessage(int mainType, int subType, const void* body,
                     std::uint32_t length) override {
    const auto found = m_receivers.find({mainType, subType});
    return found != m_receivers.end() ? found->second->OnReceived(body, length) : 0;
  }

 private:
  ~CController() = default;

  int TakeClick() const { return m_mapChanging ? kNotTaken : kTaken; }

  std::map<std::pair<int, int>, IDataReceiver*> m_receivers;
  bool m_mapChanging = false;
};

}  // namespace

MODULE_EXPORT int dllCreateController(IGlobal*, IController** controller) {
  if (controller == nullptr) return 0;
  *controller = new CController();
  return 1;
}
static_assert(std::is_same_v<decltype(&dllCreateController), dllCreateControllerFn>);
