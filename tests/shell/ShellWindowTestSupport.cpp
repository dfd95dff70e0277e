#include "tests/shell/ShellWindowTestSupport.h"

#include "diag/TraceLine.h"
#include "host/Global.h"
#include "platform/Environment.h"
#include "world/MapLoader.h"

namespace shell_test {
namespace {

// The holders keep their module's interface in a protected field; a test reaches it through
// a pointer to that member named from a derived class.
struct ControllerField : CControllerHolder {
  static constexpr auto kField = &ControllerField::m_pInterface;
};
struct ChatField : CChatHolder {
  static constexpr auto kField = &ChatField::m_pInterface;
};
struct TimerAxisField : CTimerAxisHolder {
  static constexpr auto kField = &TimerAxisField::m_pInterface;
};

// Windows stay off-screen and message boxes answer with their default button.
const bool kHeadless = plat::SetEnvironment("VELMORA_HEADLESS", "1");

}  // namespace

RecordingTrace& Trace() {
  static RecordingTrace trace;
  static const bool attached = g_TraceHelper.Attach(&trace);
  (void)attached;
  return trace;
}

void InstallController(IController* controller) {
  g_MapLoader.GetControllerHolder().*ControllerField::kField = controller;
}

void InstallChat(IChatClient* chat) { g_ChatHelper.*ChatField::kField = chat; }

void InstallTimerAxis(ITimerAxis* axis) { g.m_TimerAxisHelper.*TimerAxisField::kField = axis; }

}  // namespace shell_test
