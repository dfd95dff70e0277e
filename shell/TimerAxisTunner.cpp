/*
 * Times one timer of the axis against the system tick count and has the axis library recalibrate
 * when it fires late. Start notes the tick before setting the timer; OnTimer compares and then
 * removes it, so the check runs once per Start.
 */
#include "shell/TimerAxisTunner.h"

#include "diag/TraceLine.h"
#include "interfaces/TimerAxisAux.h"
#include "platform/Clock.h"
#include "platform/Modules.h"

namespace {

constexpr std::uint32_t kTunerTimer = 0;
constexpr std::uint32_t kTunerInterval = 3000;
constexpr std::uint32_t kLateAfter = 3299;

// The auxiliary object of the timer-axis library when that library is loaded already.
ITimerAxisAux* FindAxisAux() {
  const plat::ModuleHandle axis = plat::FindLoadedModule("Axis.dll");
  if (axis == nullptr) return nullptr;
  const auto create = reinterpret_cast<CreateAxisAuxFn>(plat::FindExport(axis, "CreateAxisAux"));
  return create != nullptr ? create(1) : nullptr;
}

}  // namespace

void CTimerAxisTunner::Start(ITimerAxis* axis) {
  if (axis == nullptr) return;
  m_pAxis = axis;
  m_dwStart = plat::TickCount();
  axis->SetTimer(kTunerTimer, this, kTunerInterval, "CTimerAxisTunner::Start");
}

void CTimerAxisTunner::OnTimer(std::uint32_t) {
  const std::uint32_t now = plat::TickCount();
  TraceLine("dwNow - m_dwStart = %d", static_cast<int>(now - m_dwStart));
  // A tick count that wrapped to below the start is not judged. A difference of 3299 passes, 3300
  // recalibrates.
  if (now >= m_dwStart && now - m_dwStart > kLateAfter) {
    if (ITimerAxisAux* aux = FindAxisAux()) {
      aux->Recalibrate();
      TraceLine("奥术射击");
    }
  }
  m_pAxis->KillTimer(kTunerTimer, this);
}
