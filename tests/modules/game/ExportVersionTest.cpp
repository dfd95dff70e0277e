// The creation exports of the game stand-ins: the version the host passes creates and stores
// the object; a wrong version, or no place to store it, fails and stores nothing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/ChatClient.h"
#include "interfaces/ClanClient.h"
#include "interfaces/ContainerClient.h"
#include "interfaces/Controller.h"
#include "interfaces/FriendClient.h"
#include "interfaces/GameModule.h"
#include "interfaces/InteractClient.h"
#include "interfaces/OrbitAccountClient.h"
#include "interfaces/TeamClient.h"
#include "interfaces/TradeClient.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// The return value of an export and its effect on the caller's pointer, kept apart because a
// failing export must also leave the pointer alone.
struct Outcome {
  bool succeeded;
  bool stored;
};

// Starts the place from a marker so that "stored nothing" can be told from "stored null";
// releases whatever was stored.
template <typename Interface, typename Call>
Outcome CallStoring(bool withPlace, Call call) {
  // Gives an address that no created object can have. It is used for comparison and never
  // dereferenced.
  static char marker;
  Interface* const untouched = reinterpret_cast<Interface*>(&marker);
  Interface* object = untouched;
  // Without a place the export gets null, object keeps the marker, and stored is false whatever
  // the export does.
  const bool succeeded = call(withPlace ? &object : nullptr) != 0;
  const bool stored = object != untouched;
  // Released here, while the ModuleLibrary in the calling test still exists. A stored null counts
  // as stored but has nothing to release.
  if (stored && object != nullptr) object->Release();
  return {succeeded, stored};
}

using Creator = std::function<Outcome(const ModuleLibrary&, int version, bool withPlace)>;

// One export with the versions to try. The creator hides the differing signatures, so that the
// same three tests can run on any case.
struct ExportCase {
  const char* library;
  const char* exportName;
  int goodVersion;
  std::vector<int> wrongVersions;  // empty: the export takes no version
  Creator create;
};

// googletest prints a parameter with this operator when a test fails; without it the message would
// show the bytes of the structure.
std::ostream& operator<<(std::ostream& out, const ExportCase& c) { return out << c.exportName; }

const std::vector<ExportCase>& Cases() {
  // Built on the first call, so the table does not depend on the order in which objects of
  // different source files are initialised.
  static const std::vector<ExportCase> cases = {
      {"Controller.dll", "dllCreateController", 0, {},
       [](const ModuleLibrary& m, int, bool place) {
         // Capturing by reference is fine because CallStoring runs the inner lambda before it
         // returns. The interface type is given explicitly, as it cannot be deduced from the call.
         return CallStoring<IController>(place, [&](IController** c) {
           return m.Export<dllCreateControllerFn>("dllCreateController")(nullptr, c);
         });
       }},
      {"ChatClient.dll", "CreateChatClient", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IChatClient>(place, [&](IChatClient** c) {
           return m.Export<CreateChatClientFn>("CreateChatClient")(v, nullptr, c);
         });
       }},
      {"TeamClient.dll", "CreateTeamClient", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<ITeamClient>(place, [&](ITeamClient** t) {
           return m.Export<CreateTeamClientFn>("CreateTeamClient")(v, nullptr, t);
         });
       }},
      {"InteractClient.dll", "CreateInteractClient", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IInteractClient>(place, [&](IInteractClient** i) {
           return m.Export<CreateInteractClientFn>("CreateInteractClient")(v, nullptr, i);
         });
       }},
      {"ContainerClient.dll", "CreateContainerMgr", 0, {},
       [](const ModuleLibrary& m, int, bool place) {
         return CallStoring<IContainerMgr>(place, [&](IContainerMgr** c) {
           // This export takes the place first and has no version, so the creator leaves its
           // version parameter unnamed and the 0 in the table has no effect.
           return m.Export<CreateContainerMgrFn>("CreateContainerMgr")(c, nullptr);
         });
       }},
      {"TradeClient.dll", "CreateNpcTradeClient", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<INpcTradeClient>(place, [&](INpcTradeClient** t) {
           return m.Export<CreateNpcTradeClientFn>("CreateNpcTradeClient")(v, nullptr, t);
         });
       }},
      {"ClanClient.dll", "getClanClientInstance", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IClanClient>(place, [&](IClanClient** c) {
           return m.Export<getClanClientInstanceFn>("getClanClientInstance")(v, nullptr, c);
         });
       }},
      {"OrbitAccountClient.dll", "CreateOrbitAccountClient", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IOrbitAccountClient>(place, [&](IOrbitAccountClient** a) {
           // Unlike its neighbours this export has just two parameters, the version and the place.
           return m.Export<CreateOrbitAccountClientFn>("CreateOrbitAccountClient")(v, a);
         });
       }},
  };
  return cases;
}

class ExportVersionTest : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportVersionTest, HostVersionCreatesAndStores) {
  const ExportCase& c = GetParam();
  // Declared before the creator runs and alive until the test ends, so the object is created and
  // released with the library at hand.
  const ModuleLibrary library(c.library);
  ASSERT_TRUE(library.IsLoaded()) << c.library;
  const Outcome outcome = c.create(library, c.goodVersion, true);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_TRUE(outcome.stored);
}

TEST_P(ExportVersionTest, WrongVersionFailsAndStoresNothing) {
  const ExportCase& c = GetParam();
  const ModuleLibrary library(c.library);
  ASSERT_TRUE(library.IsLoaded()) << c.library;
  // For exports without a version the list is empty and the loop does not run; the test then shows
  // no more than that the library loads.
  for (const int version : c.wrongVersions) {
    const Outcome outcome = c.create(library, version, true);
    EXPECT_FALSE(outcome.succeeded) << "version " << version;
    EXPECT_FALSE(outcome.stored) << "version " << version;
  }
}

TEST_P(ExportVersionTest, NoPlaceToStoreFails) {
  const ExportCase& c = GetParam();
  const ModuleLibrary library(c.library);
  ASSERT_TRUE(library.IsLoaded()) << c.library;
  // Uses the good version, so that the missing place is the only reason to fail. Only succeeded is
  // checked, since stored cannot be true without a place.
  EXPECT_FALSE(c.create(library, c.goodVersion, false).succeeded);
}

INSTANTIATE_TEST_SUITE_P(GameStandIns, ExportVersionTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                           // Names the test after the export. googletest allows letters, digits
                           // and underscores here and wants the names unique, so two cases must
                           // not share an export name.
                           return std::string(info.param.exportName);
                         });

// The game module hands nothing out: success is all there is to see.
TEST(GameModuleExport, CreatesOnlyWithItsVersion) {
  const ModuleLibrary library("GameModule.dll");
  const auto create = library.Export<CreateGameModuleFn>("CreateGameModule");
  ASSERT_NE(create, nullptr);
  // These literals must differ from kGameModuleVersion; if that constant changes to one of them,
  // the list has to change too.
  for (const int version : {0, 1, 3}) EXPECT_EQ(create(version, nullptr), 0) << version;
  EXPECT_NE(create(kGameModuleVersion, nullptr), 0);
  EXPECT_NE(create(kGameModuleVersion, nullptr), 0);  // again: the same objects stay
}

// The friend module stores three interfaces: all of them or none.
TEST(FriendClientExport, StoresAllThreeOrNothing) {
  const ModuleLibrary library("FriendClient.dll");
  const auto create = library.Export<CreateFriendClientFn>("CreateFriendClient");
  ASSERT_NE(create, nullptr);

  IFriendClient* first = nullptr;
  IFriendClient2* second = nullptr;
  IFriendClient3* third = nullptr;
  // The good call comes first, to show that the arguments work before single ones are spoiled
  // below.
  ASSERT_NE(create(kFriendClientVersion, nullptr, &first, &second, &third), 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  // The three interfaces are released one by one; each was handed out with its own claim.
  first->Release();
  second->Release();
  third->Release();

  // The pointers still hold the released objects. They must be null again, or the last two checks
  // could not show that nothing was stored.
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(create(kFriendClientVersion + 1, nullptr, &first, &second, &third), 0);
  // The missing place is the last one, so an export that filled the places in turn would already
  // have stored the first two before noticing.
  EXPECT_EQ(create(kFriendClientVersion, nullptr, &first, &second, nullptr), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

}  // namespace
}  // namespace velmora::test
