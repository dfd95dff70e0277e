// The thing factory of the ThingClient.dll stand-in and the things it makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interfaces/ThingFactory.h"
#include "tests/modules/core/CoreModule.h"

namespace velmora::test {
namespace {

std::string Bytes(const std::uint8_t* data, std::uint32_t length) {
  return data != nullptr ? std::string(reinterpret_cast<const char*>(data), length) : "<none>";
}

std::string PrivateContext(IThing* thing) {
  std::uint32_t length = 0;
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
  void SetUp() override {
    ASSERT_TRUE(module_.IsLoaded());
    const auto create = module_.Export<CreateClientThingFactoryFn>("CreateClientThingFactory");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create(kThingFactoryVersion, nullptr, &factory_), 0);
  }

  void TearDown() override {
    if (factory_ != nullptr) factory_->Release();
  }

  CoreModule module_{"ThingClient.dll"};
  IThingFactory* factory_ = nullptr;
};

TEST_F(ThingFactoryTest, AThingKeepsItsUidClassAndCreationContext) {
  IThing* privateThing = factory_->CreatePrivateThing(7, 0x12, 0x34, "secret", 6);
  ASSERT_NE(privateThing, nullptr);
  EXPECT_EQ(privateThing->GetUid(), 0x0000003400000012u);
  EXPECT_EQ(privateThing->GetThingClassID(), 7);
  EXPECT_EQ(PrivateContext(privateThing), "secret");
  EXPECT_EQ(PublicContext(privateThing), "<none>");

  IThing* publicThing = factory_->CreatePublicThing(9, 0xFFFFFFFF, 0x80000000, "", 0);
  ASSERT_NE(publicThing, nullptr);
  EXPECT_EQ(publicThing->GetUid(), 0x80000000FFFFFFFFu);
  EXPECT_EQ(PublicContext(publicThing), "") << "an empty context is still a context";
  EXPECT_EQ(PrivateContext(publicThing), "<none>");

  factory_->Release();  // things outlive their factory
  factory_ = nullptr;
  privateThing->Release();
  publicThing->Release();
}

TEST_F(ThingFactoryTest, ClassIdZeroMakesNoThing) {
  EXPECT_EQ(factory_->CreatePrivateThing(0, 1, 0, "x", 1), nullptr);
  EXPECT_EQ(factory_->CreatePublicThing(0, 1, 0, "x", 1), nullptr);
}

TEST_F(ThingFactoryTest, AThingRecordsTheLatestContextsAndMainActions) {
  IThing* thing = factory_->CreatePrivateThing(3, 1, 0, "old", 3);
  ASSERT_NE(thing, nullptr);
  thing->OnPrivateContext("newer", 5);
  thing->OnPublicContext("seen by all", 11);
  std::uint16_t messageId = 0xFFFF;
  std::uint32_t length = 0;
  EXPECT_EQ(thing->GetLastMainAction(&messageId, &length), nullptr);
  EXPECT_EQ(thing->GetMainActionCount(), 0u);

  thing->OnMainAction(12, "walk", 4);
  thing->OnMainAction(40, "", 0);
  EXPECT_EQ(PrivateContext(thing), "newer");
  EXPECT_EQ(PublicContext(thing), "seen by all");
  EXPECT_EQ(thing->GetMainActionCount(), 2u);
  EXPECT_EQ(Bytes(thing->GetLastMainAction(&messageId, &length), length), "");
  EXPECT_EQ(messageId, 40);
  thing->Release();
}

}  // namespace
}  // namespace velmora::test
