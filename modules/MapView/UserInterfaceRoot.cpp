#include "modules/MapView/UserInterfaceRoot.h"

int CUserInterfaceRoot::GetWindowState(int window) {
  const auto found = m_states.find(window);
  return found != m_states.end() ? found->second : 0;
}
