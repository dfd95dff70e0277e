// The client world: its thing table, clearing with and without ownership, its creation and
// the map-change announcement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "interfaces/TimerAxis.h"
#include "tests/support/ModuleLibrary.h"
#include "tests/world/WorldTestSupport.h"

namespace world_test {
namespace {

using ThingTableTest = WorldFixture;

// Two things under one uid: the table keeps the earlier one and refuses the later, and the refused
// thing stays the caller's to release.
TEST_F(ThingTableTest, ASecondThingWithATakenUidIsNotAddedAndTheFirstStays) {
  IThingTable* table = g.m_World.GetThingTable();
  FakeThing* first = AddThing(5, 6);
  // Built by hand because the test needs to see what Add returns for it. Add refuses it, so
  // nothing else will free it and the Release further down is the test's duty.
  auto* second = new FakeThing(MakeThingUid(5, 6), 2, &releases);
  EXPECT_EQ(table->Add(second), 0);
  EXPECT_EQ(table->Find(5, 6), first);
  // Null is refused with the same 0 as a taken uid.
  EXPECT_EQ(table->Add(nullptr), 0);

  // Releasing the refused thing must not take the first one out of the table.
  second->Release();
  // Both things carry uid (5, 6), so a release that cleared the entry by uid alone, without
  // comparing the object, would lose `first` here.
  EXPECT_EQ(table->Find(5, 6), first);
  EXPECT_EQ(table->ListAll(), std::vector<IThing*>{first});
}

TEST_F(ThingTableTest, ThingsAreFoundAndRemovedByTheirWholeUid) {
  IThingTable* table = g.m_World.GetThingTable();
  // The two uids hold the same words swapped, so a table keyed on one word, or on a mix that
  // ignores their order, would confuse them. The lookup of (1, 1) shares one word with each and
  // must match neither.
  FakeThing* a = AddThing(1, 0);
  FakeThing* b = AddThing(0, 1);
  EXPECT_EQ(table->Find(1, 0), a);
  EXPECT_EQ(table->Find(0, 1), b);
  EXPECT_EQ(table->Find(1, 1), nullptr);

  EXPECT_EQ(table->RemoveByUid(1, 0), 1);
  // The return value tells whether an entry was really taken out, so repeating a removal gives 0
  // and does no harm.
  EXPECT_EQ(table->RemoveByUid(1, 0), 0);
  EXPECT_EQ(table->Remove(b), 1);
  EXPECT_EQ(table->Remove(b), 0);
  EXPECT_TRUE(table->ListAll().empty());
  // Removal only takes the entry out. Both things are still alive here, and the test has to
  // release them itself.
  a->Release();
  b->Release();
}

TEST_F(ThingTableTest, ClearingReleasesEveryThingOnceEvenOneThatStaysInTheTable) {
  AddThing(1, 0);
  // This fake does not take itself out of the table when released, so ClearThings cannot count on
  // the releases to empty it. It must neither release this thing a second time nor leave its entry
  // behind.
  AddThing(2, 0)->leavesTable = false;
  AddThing(3, 0);
  g.m_World.ClearThings();
  // Sorting leaves the order of the releases open but still shows a double one: releasing uid 2
  // twice would give {1, 2, 2, 3}.
  std::sort(releases.begin(), releases.end());
  EXPECT_EQ(releases, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_TRUE(g.m_World.GetThingTable()->ListAll().empty());
}

TEST_F(ThingTableTest, ThingsNotOwnedAreForgottenWithoutARelease) {
  // The pointers are kept because the table no longer lists the things after the clearing, and
  // they must still be released at the end.
  std::vector<FakeThing*> things = {AddThing(1, 0), AddThing(2, 0)};
  g.m_World.SetThingsNotOwned(1);
  g.m_World.ClearThings();
  EXPECT_TRUE(releases.empty());
  EXPECT_TRUE(g.m_World.GetThingTable()->ListAll().empty());
  // Taken back so that a later clearing of the same world releases its things again.
  g.m_World.SetThingsNotOwned(0);
  for (FakeThing* thing : things) thing->Release();  // their owner's business
}

TEST_F(ThingTableTest, AThingOfTheThingLibraryLeavesTheTableWhenReleased) {
  // Declared before anything made from it: the code of the factory and its things lives in this
  // library, so they have to be released while it is still loaded.
  const velmora::test::ModuleLibrary library("ThingClient.dll");
  const auto create = library.Export<CreateClientThingFactoryFn>("CreateClientThingFactory");
  ASSERT_NE(create, nullptr);
  IThingFactory* things = nullptr;
  ASSERT_NE(create(kThingFactoryVersion, &g, &things), 0);
  IThingTable* table = g.m_World.GetThingTable();
  // The uid is given by the second and third arguments: the thing made with (4, 5, 6) is looked up
  // as (5, 6) below.
  IThing* kept = things->CreatePrivateThing(3, 1, 2, "", 0);
  IThing* released = things->CreatePublicThing(4, 5, 6, "", 0);
  ASSERT_EQ(table->Add(kept), 1);
  ASSERT_EQ(table->Add(released), 1);

  // Remove is not called. The release alone has to take the entry out, or Find would hand out a
  // pointer to a thing that is gone.
  released->Release();
  EXPECT_EQ(table->Find(5, 6), nullptr);
  EXPECT_EQ(table->ListAll(), std::vector<IThing*>{kept});
  // Releases `kept` through the table, so the test has no release of its own for it; a further one
  // would be one too many.
  g.m_World.ClearThings();
  EXPECT_TRUE(table->ListAll().empty());
  things->Release();
}

using ClientWorldTest = WorldFixture;

TEST_F(ClientWorldTest, CreateRegistersTheReceiversAndTheSinksAndStartsTheMapTimer) {
  FakeController controller;
  FakeEventServer events;
  FakeTimerAxis timerAxis;
  // Create registers with whatever controller, timer axis and event server are in place, so all
  // three must be set before the call.
  Install(g_MapLoader.GetControllerHolder(), static_cast<IController*>(&controller));
  Install(g.m_TimerAxisHelper, static_cast<ITimerAxis*>(&timerAxis));
  g.m_pEventServer = &events;
  // Zeroed so that the value checked at the end must have been stored by Create.
  g.m_nMapTimer = 0;

  EXPECT_EQ(g.m_World.Create(), 1);

  // Collected in the order of registration, so the comparison pins the order as well as the pairs.
  std::vector<std::pair<int, int>> types;
  for (const auto& registration : controller.receivers) {
    types.emplace_back(registration.mainType, registration.subType);
    EXPECT_NE(registration.receiver, nullptr);
  }
  EXPECT_EQ(types, (std::vector<std::pair<int, int>>{{5, 5}, {5, 1}, {5, 2}, {5, 4}, {5, 11}}));
  ASSERT_EQ(events.subscriptions.size(), 2u);
  // The order of the two subscriptions matters to the announcement test below, which takes its
  // sink from index 0.
  EXPECT_EQ(events.subscriptions[0].eventId, 4257);
  EXPECT_EQ(events.subscriptions[0].sourceType, 3);
  EXPECT_EQ(events.subscriptions[1].eventId, 2);
  EXPECT_EQ(events.subscriptions[1].sourceType, 13);
  for (const auto& subscription : events.subscriptions) {
    EXPECT_EQ(subscription.sourceId, 0u);
    EXPECT_EQ(subscription.description, "CClientWorld::Create");
  }
  EXPECT_EQ(g.m_nMapTimer, 123456);
}

TEST_F(ClientWorldTest, OnlyAnAnnouncementOfSixteenBytesPreparesTheMapChange) {
  FakeController controller;
  FakeEventServer events;
  FakeRoot root;
  Install(g_MapLoader.GetControllerHolder(), static_cast<IController*>(&controller));
  g.m_pEventServer = &events;
  g.m_pUIRoot = &root;
  ASSERT_EQ(g.m_World.Create(), 1);
  ASSERT_FALSE(events.subscriptions.empty());
  IEventSink* announcement = events.subscriptions[0].sink;

  // The map id travels last but is the loader's second argument: 11, 33, 44, 22 on the wire
  // becomes "SetPendingMapChange 11 22 33 44". Four different values make a swapped field visible.
  const std::string values = U32(11) + U32(33) + U32(44) + U32(22);  // a, c, d, map id
  // Four words of four bytes make 16. One byte less and one byte more are both ignored, as is a
  // null event.
  FakeEvent shorter(values.substr(0, 15));
  FakeEvent longer(values + "x");
  announcement->OnEvent(&shorter);
  announcement->OnEvent(&longer);
  announcement->OnEvent(nullptr);
  EXPECT_TRUE(root.calls.empty());
  EXPECT_TRUE(controller.calls.empty());
  EXPECT_TRUE(loader.calls.empty());

  FakeEvent exact(values);
  announcement->OnEvent(&exact);
  EXPECT_EQ(root.calls, (std::vector<std::string>{"Reset 171", "State 171 5", "State 90 0"}));
  EXPECT_EQ(controller.calls, std::vector<std::string>{"SetMapChanging 0"});
  // Not a micro client: the loader answers the server at once.
  EXPECT_EQ(loader.calls,
            (std::vector<std::string>{"SetPendingMapChange 11 22 33 44", "SendMapReady"}));

  // Without the user-interface root the announcement is ignored.
  g.m_pUIRoot = nullptr;
  announcement->OnEvent(&exact);
  // Still the two calls of the exact announcement above, since the list was not cleared in
  // between.
  EXPECT_EQ(loader.calls.size(), 2u);
}

}  // namespace
}  // namespace world_test
