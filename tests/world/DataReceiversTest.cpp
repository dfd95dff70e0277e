// The five receivers of the server's world messages: length checks, the things they update
// or create, their trace lines, the map change and the count-fee notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "diag/TraceLine.h"
#include "platform/Clock.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DataReceivers.h"

namespace world_test {
namespace {

std::uint32_t Length(const std::string& body) { return static_cast<std::uint32_t>(body.size()); }

// Builds a context message: a head of 4 + 4 + 2 + 2 = 12 bytes, then the data. The filler 0xEEEE
// after the class id is not zero on purpose: a receiver reading the id as 32 bits would get
// 0xEEEE0007 instead of 7.
std::string ContextBody(std::uint32_t low, std::uint32_t high, std::uint16_t classId,
                        const std::string& data) {
  return U32(low) + U32(high) + U16(classId) + U16(0xEEEE) + data;
}

// Notes the numbered commands the receivers give the game application.
class FakeGameApp final : public CGameAppBase {
 public:
  int OnCommand(int command, std::intptr_t data, std::intptr_t output) override {
    // Copies the text at once, so the pointer need only be valid during the call. The text must be
    // zero-terminated, as the string is built from the pointer alone.
    commands.push_back({command, reinterpret_cast<const char*>(data), output});
    return -1;
  }

  struct Command {
    int number;
    std::string text;
    // Holds the third argument of OnCommand, which is called `output` there.
    std::intptr_t colour;
  };
  std::vector<Command> commands;
};

using DataReceiversTest = WorldFixture;

// The shortest accepted bodies are 10 bytes for a main action, 12 for both contexts, 16 for a map
// change and 140 for the count fee. Each case stays below its own limit.
TEST_F(DataReceiversTest, TooShortBodiesAreRejectedWithTheBufferSizeError) {
  CMainActionDataReceiver mainAction;
  CPrivateContextDataReceiver privateContext;
  CPublicContextDataReceiver publicContext;
  CChangeMapDataReceiver changeMap;
  CCountFeeDataReceiver countFee;
  // Longer than each of the limits, so only the length passed in can be the reason for a refusal.
  const std::string bytes(200, '\x01');
  struct Case {
    IDataReceiver* receiver;
    std::uint32_t tooShort;
    const char* name;
  };
  for (const Case& c : {Case{&mainAction, 9, "CMainActionDataReceiver"},
                        Case{&privateContext, 11, "CPrivateContextDataReceiver"},
                        Case{&privateContext, 10, "CPrivateContextDataReceiver"},
                        Case{&publicContext, 11, "CPublicContextDataReceiver"},
                        Case{&changeMap, 15, "CChangeMapDataReceiver"},
                        Case{&countFee, 139, "CCountFeeDataReceiver"}}) {
    const std::string expected =
        std::string("Error : ") + c.name + "::OnReceived() : buffer size error!";
    // NewTraceLines does not empty the list but returns the test's lines so far, so each case
    // counts from here and expects two more.
    const std::size_t before = NewTraceLines().size();
    EXPECT_EQ(c.receiver->OnReceived(bytes.data(), c.tooShort), 0) << c.name;
    // A null body is refused with the same line, even though the stated length is long enough.
    EXPECT_EQ(c.receiver->OnReceived(nullptr, 200), 0) << c.name;
    const std::vector<TraceEntry> lines = NewTraceLines();
    ASSERT_EQ(lines.size(), before + 2) << c.name;
    for (std::size_t i = before; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, expected);
      EXPECT_EQ(lines[i].colour, kTraceColorError);
    }
  }
  EXPECT_EQ(factory.creations, 0);
}

TEST_F(DataReceiversTest, AMainActionGoesToItsThingWithTheRestOfTheBody) {
  FakeThing* thing = AddThing(0x12, 0x34);
  CMainActionDataReceiver receiver;

  // Exactly the ten bytes of the head: two uid words and the 16-bit message id, with nothing after
  // them.
  const std::string exact = U32(0x12) + U32(0x34) + U16(0x1234);
  EXPECT_EQ(receiver.OnReceived(exact.data(), Length(exact)), 1);
  EXPECT_EQ(thing->lastMessageId, 0x1234);
  EXPECT_EQ(thing->lastAction, "") << "a 10-byte body is an empty action";

  const std::string walk = U32(0x12) + U32(0x34) + U16(7) + "walk";
  EXPECT_EQ(receiver.OnReceived(walk.data(), Length(walk)), 1);
  EXPECT_EQ(thing->lastMessageId, 7);
  EXPECT_EQ(thing->lastAction, "walk");
  EXPECT_EQ(thing->GetMainActionCount(), 2u);
  EXPECT_TRUE(NewTraceLines().empty());
}

TEST_F(DataReceiversTest, AMainActionForAnUnknownUidNamesItInSixteenHexDigits) {
  AddThing(0x34, 0x12);  // the words the other way round are another thing
  CMainActionDataReceiver receiver;
  const std::string body = U32(0x12) + U32(0x34) + U16(513) + "x";
  EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), 0);
  const std::vector<TraceEntry> lines = NewTraceLines();
  ASSERT_EQ(lines.size(), 1u);
  // The first uid word is printed first: 0x12 and 0x34 give 00000012 then 00000034, not the digits
  // of the combined 64-bit number, which has the first word in its low half. The message id is
  // decimal.
  EXPECT_EQ(lines[0].text,
            "Error : CMainActionDataReceiver::OnReceived() : ROOTTHING_SC_MAIN_ACTION, can not "
            "find uid = 0000001200000034, MSG=513");
  EXPECT_EQ(lines[0].colour, kTraceColorError);
}

TEST_F(DataReceiversTest, AContextCreatesTheThingOnceAndThenUpdatesIt) {
  CPrivateContextDataReceiver privateReceiver;
  CPublicContextDataReceiver publicReceiver;
  struct Case {
    IDataReceiver* receiver;
    // A pointer to member picks the string that this receiver has to fill, so the same steps serve
    // both receivers.
    std::string FakeThing::*context;
  };
  std::uint32_t low = 100;
  for (const Case& c : {Case{&privateReceiver, &FakeThing::privateContext},
                        Case{&publicReceiver, &FakeThing::publicContext}}) {
    // Each receiver gets a fresh uid, 101 and then 102. With a shared one the second receiver
    // would find the first one's thing and create nothing.
    ++low;
    const int creationsBefore = factory.creations;
    const std::string created = ContextBody(low, 9, 7, "");
    EXPECT_EQ(c.receiver->OnReceived(created.data(), Length(created)), 1);
    EXPECT_EQ(factory.creations, creationsBefore + 1);
    auto* thing = static_cast<FakeThing*>(g.m_World.GetThingTable()->Find(low, 9));
    // Stops here because the thing is dereferenced from now on.
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetThingClassID(), 7);
    EXPECT_EQ(thing->*c.context, "") << "a 12-byte body carries empty context data";

    // Another class id for the same uid updates the thing that is there.
    const std::string update = ContextBody(low, 9, 8, "ctx");
    EXPECT_EQ(c.receiver->OnReceived(update.data(), Length(update)), 1);
    EXPECT_EQ(factory.creations, creationsBefore + 1);
    EXPECT_EQ(g.m_World.GetThingTable()->Find(low, 9), thing);
    EXPECT_EQ(thing->GetThingClassID(), 7);
    EXPECT_EQ(thing->*c.context, "ctx");
  }
  EXPECT_TRUE(NewTraceLines().empty());
}

TEST_F(DataReceiversTest, AThingTheFactoryCannotMakeIsReported) {
  CPublicContextDataReceiver receiver;
  const std::string body = ContextBody(0x12, 0x34, 0, "data");  // class 0: no thing
  EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), 0);
  const std::vector<TraceEntry> lines = NewTraceLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text,
            "Error : CPublicContextDataReceiver::OnReceived() : can not create uid = "
            "0000001200000034, ThingClassID = 0");
  EXPECT_EQ(lines[0].colour, kTraceColorError);
  // No entry may stay behind, or later messages for this uid would be taken as updates.
  EXPECT_TRUE(g.m_World.GetThingTable()->ListAll().empty());
}

TEST_F(DataReceiversTest, AFullThingTableRefusesNewThingsWithOneLineASecond) {
  // With room for three, uids 1 to 3 are created and 4 to 50 are refused.
  g.m_World.SetMaxThings(3);
  CPublicContextDataReceiver receiver;
  for (std::uint32_t low = 1; low <= 50; ++low) {
    const std::string body = ContextBody(low, 0, 7, "new");
    EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), low <= 3 ? 1 : 0) << low;
  }
  // The 47 refused messages did not reach the factory: the table's limit is checked before a thing
  // is made.
  EXPECT_EQ(factory.creations, 3);
  // Known things are still updated, and a refusal of the factory's is within the same rate.
  const std::string update = ContextBody(2, 0, 7, "update");
  EXPECT_EQ(receiver.OnReceived(update.data(), Length(update)), 1);
  // Lifts the limit so that the next refusal comes from the factory, for class 0, and not from the
  // full table.
  g.m_World.SetMaxThings(CClientWorld::kDefaultMaxThings);
  const std::string classZero = ContextBody(60, 0, 0, "none");
  EXPECT_EQ(receiver.OnReceived(classZero.data(), Length(classZero)), 0);

  EXPECT_EQ(g.m_World.GetThingTable()->ListAll().size(), 3u);
  const std::vector<TraceEntry> lines = NewTraceLines();
  // There were 48 refusals, 47 from the full table and one from the factory, but a single line. It
  // belongs to the first of them, uid 4.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text,
            "Error : CPublicContextDataReceiver::OnReceived() : thing table full, can not "
            "create uid = 0000000400000000, ThingClassID = 7");

  // A second later the next refusal is written again.
  plat::SleepMs(1100);
  EXPECT_EQ(receiver.OnReceived(classZero.data(), Length(classZero)), 0);
  // The list still includes the earlier line, so two means one new one.
  EXPECT_EQ(NewTraceLines().size(), 2u);
}

TEST_F(DataReceiversTest, WithoutTheWorldOrTheFactoryNothingIsTouchedAndNothingWritten) {
  FakeThing* thing = AddThing(1, 0);
  CMainActionDataReceiver mainAction;
  CPrivateContextDataReceiver context;
  const std::string action = U32(1) + U32(0) + U16(3) + "go";
  const std::string unknown = ContextBody(2, 0, 5, "new");

  // The world is still there, so only the missing factory keeps the unknown uid from being
  // created.
  g.m_pThingFactory = nullptr;
  EXPECT_EQ(context.OnReceived(unknown.data(), Length(unknown)), 0);

  g.m_pWorld = nullptr;  // the map loader has unloaded the map
  // Put back so that the zeros below can only come from the missing world.
  g.m_pThingFactory = &factory;
  EXPECT_EQ(mainAction.OnReceived(action.data(), Length(action)), 0);
  EXPECT_EQ(context.OnReceived(unknown.data(), Length(unknown)), 0);

  // The thing is still in the world's table; only the global pointer to the world is null. A
  // receiver that went to the world object directly would have counted an action.
  EXPECT_EQ(thing->GetMainActionCount(), 0u);
  EXPECT_EQ(factory.creations, 0);
  EXPECT_TRUE(NewTraceLines().empty());
}

TEST_F(DataReceiversTest, OnlyKindOneChangesTheMap) {
  FakeThing* thing = AddThing(1, 0);
  CChangeMapDataReceiver receiver;
  // The other kinds return 1 as well, so that result does not mean that a map was loaded. The last
  // value would be -1 if it were read as signed.
  for (const std::uint32_t kind : {0u, 2u, 0xFFFFFFFFu}) {
    const std::string body = U32(kind) + U32(9) + U32(100) + U32(50);
    EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), 1) << kind;
  }
  // No load ran: the world still has its things and nothing was written.
  EXPECT_EQ(g.m_World.GetThingTable()->Find(1, 0), thing);
  EXPECT_TRUE(NewTraceLines().empty());
}

TEST_F(DataReceiversTest, AFailedMapChangeShowsBothBoxesAndUnloadsTheMap) {
  AddThing(1, 0);
  CChangeMapDataReceiver receiver;
  // The body holds kind, map id, x and y. The four bytes after them do no harm: this message needs
  // at least 16 bytes, whereas the announcement event needs exactly 16.
  const std::string body = U32(1) + U32(9) + U32(100) + U32(50) + "more";
  // Message boxes are written to the standard error stream as "title | text", so the capture must
  // enclose the call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), 0);
  const std::string boxes = testing::internal::GetCapturedStderr();

  const std::string loadFailed = "messagebox: ERROR! | LoadMap() failed";
  // The cast is needed because a u8 literal consists of char8_t in C++20 and does not convert to a
  // plain string.
  const std::string changeFailed = reinterpret_cast<const char*>(
      u8"messagebox: 载入地图失败 | 地图载入失败:MapID = 9, x = 100, y = 50");
  ASSERT_NE(boxes.find(loadFailed), std::string::npos) << boxes;
  ASSERT_NE(boxes.find(changeFailed), std::string::npos) << boxes;
  // LoadMap shows its own box before it returns, and the receiver's box with the map and the point
  // follows.
  EXPECT_LT(boxes.find(loadFailed), boxes.find(changeFailed));
  // The old map's things went, and with UnloadMap the world pointer.
  EXPECT_EQ(releases, std::vector<std::uint64_t>{1});
  EXPECT_EQ(g.m_pWorld, nullptr);
}

TEST_F(DataReceiversTest, TheCountFeeTextGoesToTheApplicationInTheNoticeColour) {
  FakeGameApp application;
  g.m_pGameApp = &application;
  CCountFeeDataReceiver receiver;

  std::string body(140, '\0');
  // The first 12 bytes are a head that must not turn up in the text. The text field takes the
  // rest, 140 - 12 = 128 bytes.
  body.replace(0, 12, "ignored head");
  body.replace(12, 8, "Time: 5h");
  EXPECT_EQ(receiver.OnReceived(body.data(), Length(body)), 1);

  // A text that runs to the end of the body without a terminator ends there.
  std::string unterminated(140, 'x');
  EXPECT_EQ(receiver.OnReceived(unterminated.data(), Length(unterminated)), 1);

  ASSERT_EQ(application.commands.size(), 2u);
  EXPECT_EQ(application.commands[0].number, 1115);
  EXPECT_EQ(application.commands[0].text, "Time: 5h");
  EXPECT_EQ(application.commands[0].colour, 0xFFD02D);
  // All 128 bytes of the field are text here, so the end has to come from the field's length;
  // looking for a zero would run past the body.
  EXPECT_EQ(application.commands[1].text, std::string(128, 'x'));
  EXPECT_TRUE(NewTraceLines().empty());
}

}  // namespace
}  // namespace world_test
