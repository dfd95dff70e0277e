// Stand-in for the player-killing library: keeps the player's PK mode.

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/PKClient.h"

namespace {

// Holds one mode, Peace until another is set; a value outside Peace to All is refused and the
// earlier mode stays. The factory checks only its output pointer, and Release frees the object it
// made.
class CPKSystem final : public IPKSystem {
 public:
  void Release() override { delete this; }

  bool SetPKMode(int mode) override {
    if (mode < pk_mode::Peace || mode > pk_mode::All) return false;
    m_mode = mode;
    return true;
  }

  int GetPKMode() override { return m_mode; }

 private:
  int m_mode = pk_mode::Peace;
};

}  // namespace

MODULE_EXPORT int CreatePKSystem(IPKSystem** pk, IGlobal*) {
  if (pk == nullptr) return 0;
  *pk = new CPKSystem();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreatePKSystem), CreatePKSystemFn>);
