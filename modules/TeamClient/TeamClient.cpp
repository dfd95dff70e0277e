// Stand-in for the team module. Teams are formed through the game server, which the
// stand-in never reaches, so the player is never in a team and leaving changes nothing.

#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/TeamClient.h"

namespace {

class CTeamClient final : public ITeamClient {
 public:
  void Release() override { delete this; }
  void NotifyLeave() override {}

 private:
  ~CTeamClient() = default;
};

}  // namespace

MODULE_EXPORT int CreateTeamClient(int version, IGlobal*, ITeamClient** team) {
  if (version != kTeamClientVersion || team == nullptr) return 0;
  *team = new CTeamClient();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateTeamClient), CreateTeamClientFn>);
