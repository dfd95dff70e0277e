// The thing factory of the ThingClient.dll stand-in and the things it makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interfaces/ThingFactory.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

std::string Bytes(const std::uint8_t* data, std::uint32_t length) {
  return data != nullptr ? std::string(reinterpret_cast<const char*>(data), length) : "<none>";
}

std::string PrivateContext(IThing* thing) {
  std::uint32_t length = 0;
  // The getter runs in its own statement: the order in which a call's arguments are evaluated is
  // unspecified, and Bytes needs the length written here.
  const std::uint8_t* data = thing->GetPrivateContext(&length);
  return Bytes(data, length);
}

std::string PublicContext(IThing* thing) {
  std::uint32_t length = 0;
  const std::uint8_t* data = thing->GetPublicContext(&length);
  return Bytes(data, length);
}

class ThingFactoryTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body but not TearDown, so factory_ may still be null
  // there.
  void SetUp() override {
    ASSERT_TRUE(module_.IsLoaded());
    const auto create = module_.Export<CreateClientThingFactoryFn>("CreateClientThingFactory");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create(kThingFactoryVersion, nullptr, &factory_), 0);
  }

  void TearDown() override {
    if (factory_ != nullptr) factory_->Release();
  }

  // A member of the fixture, so it is destroyed only after TearDown has released the factory
  // through it.
  ModuleLibrary module_{"ThingClient.dll"};
  IThingFactory* factory_ = nullptr;
};

TEST_F(ThingFactoryTest, AThingKeepsItsUidClassAndCreationContext) {
  // The two numbers after the class id are the low and high halves of the uid: 0x12 and 0x34 give
  // 0x34 << 32 | 0x12.
  IThing* privateThing = factory_->CreatePrivateThing(7, 0x12, 0x34, "secret", 6);
  ASSERT_NE(privateThing, nullptr);
  EXPECT_EQ(privateThing->GetUid(), 0x0000003400000012u);
  EXPECT_EQ(privateThing->GetThingClassID(), 7);
  EXPECT_EQ(PrivateContext(privateThing), "secret");
  EXPECT_EQ(PublicContext(privateThing), "<none>");

  // Both halves have their top bit set. If the low half were sign-extended while joining them, the
  // uid would read 0xFFFFFFFFFFFFFFFF.
  IThing* publicThing = factory_->CreatePublicThing(9, 0xFFFFFFFF, 0x80000000, "", 0);
  ASSERT_NE(publicThing, nullptr);
  EXPECT_EQ(publicThing->GetUid(), 0x80000000FFFFFFFFu);
  EXPECT_EQ(PublicContext(publicThing), "") << "an empty context is still a context";
  EXPECT_EQ(PrivateContext(publicThing), "<none>");

  factory_->Release();  // things outlive their factory
  // Null keeps TearDown from releasing the factory a second time.
  factory_ = nullptr;
  privateThing->Release();
  publicThing->Release();
}

TEST_F(ThingFactoryTest, ClassIdZeroMakesNoThing) {
  // The context is valid in both calls, so the zero class id alone is what refuses them.
  EXPECT_EQ(factory_->CreatePrivateThing(0, 1, 0, "x", 1), nullptr);
  EXPECT_EQ(factory_->CreatePublicThing(0, 1, 0, "x", 1), nullptr);
}

TEST_F(ThingFactoryTest, AThingRecordsTheLatestContextsAndMainActions) {
  IThing* thing = factory_->CreatePrivateThing(3, 1, 0, "old", 3);
  ASSERT_NE(thing, nullptr);
  thing->OnPrivateContext("newer", 5);
  thing->OnPublicContext("seen by all", 11);
  // No action below uses this value, so the later check for 40 passes only if the getter wrote the
  // id.
  std::uint16_t messageId = 0xFFFF;
  std::uint32_t length = 0;
  EXPECT_EQ(thing->GetLastMainAction(&messageId, &length), nullptr);
  EXPECT_EQ(thing->GetMainActionCount(), 0u);

  thing->OnMainAction(12, "walk", 4);
  // The empty action replaces "walk" as the latest and still counts, which makes the count 2.
  thing->OnMainAction(40, "", 0);
  EXPECT_EQ(PrivateContext(thing), "newer");
  EXPECT_EQ(PublicContext(thing), "seen by all");
  EXPECT_EQ(thing->GetMainActionCount(), 2u);
  EXPECT_EQ(Bytes(thing->GetLastMainAction(&messageId, &length), length), "");
  EXPECT_EQ(messageId, 40);
  thing->Release();
}

// Little-endian x and y, then the name bytes as given.
std::string PlaceData(std::int32_t x, std::int32_t y, const std::string& name = {}) {
  std::string data;
  for (const std::int32_t value : {x, y}) {
    // Shifting the unsigned bits gives two's complement bytes for negative values too: 1040
    // (0x410) becomes 10 04 00 00, and -5 becomes FB FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(bits >> (8 * i)));
  }
  return data + name;
}

// Gives the position as "x,y", or "nowhere" when the thing reports none. The -7 start values would
// show up as "-7,-7" if a call reported success without writing the point.
std::string Place(IThing* thing) {
  std::int32_t x = -7;
  std::int32_t y = -7;
  if (thing->GetMapPosition(&x, &y) == 0) return "nowhere";
  return std::to_string(x) + "," + std::to_string(y);
}

TEST_F(ThingFactoryTest, AThingKeepsOnlyTheHeadOfLargeBlocksThatItReads) {
  // 65012 bytes: 8 for the point, 4 for "name", then the filler. The 40 bytes kept are the point,
  // the name and 28 of the filler.
  const std::string context = PlaceData(3, 4, "name") + std::string(65000, 'c');
  IThing* thing = factory_->CreatePrivateThing(5, 1, 0, context.data(),
                                               static_cast<std::uint32_t>(context.size()));
  ASSERT_NE(thing, nullptr);
  thing->OnPublicContext(context.data(), static_cast<std::uint32_t>(context.size()));
  // Of a walk only the 8 bytes of its point are kept, however much follows them.
  const std::string walk = PlaceData(7, 8) + std::string(65000, 'w');
  thing->OnMainAction(1, walk.data(), static_cast<std::uint32_t>(walk.size()));

  EXPECT_EQ(PrivateContext(thing), context.substr(0, 40));
  EXPECT_EQ(PublicContext(thing), context.substr(0, 40));
  std::uint16_t messageId = 0;
  std::uint32_t length = 0;
  const std::uint8_t* const action = thing->GetLastMainAction(&messageId, &length);
  EXPECT_EQ(Bytes(action, length), walk.substr(0, 8));
  // The name is cut at 31 bytes: 4 of "name" and 27 of the filler, one byte less than the kept
  // context holds after the point.
  EXPECT_EQ(std::string(thing->GetName()), "name" + std::string(27, 'c'));
  std::int32_t x = 0;
  std::int32_t y = 0;
  // The walk came after both contexts, so its 7,8 replaces their 3,4.
  ASSERT_EQ(thing->GetMapPosition(&x, &y), 1);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  thing->Release();
}

TEST_F(ThingFactoryTest, AThingStandsWhereItsContextAndItsWalksPutIt) {
  // The explicit length carries the bytes past the NUL into the block: with two-byte characters, 4
  // for the name, 1 NUL and 4 of junk. Without it the string would end at the NUL and test
  // nothing.
  const std::string first = PlaceData(1040, 784, std::string("卫兵\0junk", 9));
  IThing* thing = factory_->CreatePublicThing(2, 0x100, 0, first.data(),
                                              static_cast<std::uint32_t>(first.size()));
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(Place(thing), "1040,784");
  EXPECT_EQ(std::string(thing->GetName()), "卫兵") << "the name ends at its NUL";

  struct Step {
    const char* what;
    std::uint16_t action;
    std::string data;
    const char* place;
  };
  // The steps run in order on one thing, so a step that must not move it expects the place left by
  // the step before. The text "walk" is 4 bytes, half of what a point needs.
  const Step steps[] = {
      {"a walk moves it", 1, PlaceData(1072, 784), "1072,784"},
      {"to negative pixels too", 1, PlaceData(-5, -9), "-5,-9"},
      {"another action does not", 97, PlaceData(0, 0), "-5,-9"},
      {"nor a walk too short to hold a point", 1, "walk", "-5,-9"},
      {"a walk with more data reads only the point", 1, PlaceData(64, 32, "rest"), "64,32"},
  };
  for (const Step& step : steps) {
    thing->OnMainAction(step.action, step.data.data(),
                        static_cast<std::uint32_t>(step.data.size()));
    EXPECT_EQ(Place(thing), step.place) << step.what;
  }
  EXPECT_EQ(std::string(thing->GetName()), "卫兵") << "walks keep the name";

  // A context places it again with its name; one too short to hold a point changes neither.
  const std::string renamed = PlaceData(10, 20, "商人");
  thing->OnPublicContext(renamed.data(), static_cast<std::uint32_t>(renamed.size()));
  EXPECT_EQ(Place(thing), "10,20");
  EXPECT_EQ(std::string(thing->GetName()), "商人");
  thing->OnPrivateContext("short", 5);
  EXPECT_EQ(Place(thing), "10,20");
  EXPECT_EQ(std::string(thing->GetName()), "商人");
  thing->Release();
}

TEST_F(ThingFactoryTest, AThingWithoutPointIsNowhereAndALongNameIsCutAtACharacter) {
  // The 6 bytes of "player" are fewer than a point's 8, so they give neither a position nor a
  // name. GetName still has to return a string, since std::string cannot be built from null.
  IThing* unplaced = factory_->CreatePrivateThing(1, 1, 0, "player", 6);
  ASSERT_NE(unplaced, nullptr);
  EXPECT_EQ(Place(unplaced), "nowhere");
  EXPECT_EQ(std::string(unplaced->GetName()), "");
  unplaced->Release();

  // 30 ASCII bytes and a two-byte character: the character does not fit into 31 bytes.
  const std::string longName = PlaceData(1, 2, std::string(30, 'a') + "长安");
  IThing* named = factory_->CreatePrivateThing(1, 2, 0, longName.data(),
                                               static_cast<std::uint32_t>(longName.size()));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(std::string(named->GetName()), std::string(30, 'a'));
  // This name is far below the 31-byte limit, so the missing second byte alone causes the cut.
  const std::string halfCharacter = PlaceData(1, 2, std::string("a\xB3", 2));
  named->OnPrivateContext(halfCharacter.data(), static_cast<std::uint32_t>(halfCharacter.size()));
  EXPECT_EQ(std::string(named->GetName()), "a") << "a lead byte at the end is no character";
  named->Release();
}

}  // namespace
}  // namespace velmora::test
