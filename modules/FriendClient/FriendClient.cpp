// Stand-in for the friend module: three interfaces, each its own object released on its own.

#include <type_traits>

#include "interfaces/FriendClient.h"
#include "interfaces/ModuleExport.h"

namespace {

// Adds nothing but Release, so it compiles only while the interface leaves no other method pure
// virtual. The private destructor makes Release the way to end an object.
template <class Interface>
class CFriendFace final : public Interface {
 public:
  void Release() override { delete this; }

 private:
  ~CFriendFace() = default;
};

}  // namespace

MODULE_EXPORT int CreateFriendClient(int version, IGlobal*, IFriendClient** first,
                                     IFriendClient2** second, IFriendClient3** third) {
  // Checked before anything is made, so a refused call leaves the three outputs untouched.
  if (version != kFriendClientVersion || first == nullptr || second == nullptr ||
      third == nullptr) {
    return 0;
  }
  *first = new CFriendFace<IFriendClient>();
  *second = new CFriendFace<IFriendClient2>();
  *third = new CFriendFace<IFriendClient3>();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateFriendClient), CreateFriendClientFn>);
