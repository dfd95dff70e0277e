// Stand-in for the state library: the set of states active on the player.

#include <set>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/StatusClient.h"

namespace {

class CStatusSys final : public IStatusSys {
 public:
  // Pairs with the new in CreateStatusSysObject; the caller's pointer is dangling afterwards.
  void Release() override { delete this; }

  void SetStatus(int statusId, bool active) override {
    if (active) {
      // A set holds no counts: activating state 7 twice still takes one deactivation to clear it,
      // and clearing an inactive state does nothing.
      m_active.insert(statusId);
    } else {
      m_active.erase(statusId);
    }
  }

  bool IsStatusActive(int statusId) override { return m_active.contains(statusId); }

 private:
  std::set<int> m_active;
};

}  // namespace

MODULE_EXPORT int CreateStatusSysObject(IStatusSys** status, IGlobal*, int reserved) {
  // On refusal *status is left unwritten, so callers must check the result first.
  if (status == nullptr || reserved != 0) return 0;
  *status = new CStatusSys();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateStatusSysObject), CreateStatusSysObjectFn>);
