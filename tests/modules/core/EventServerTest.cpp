// The event server of the Event.dll stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/EventServer.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// One delivery as a sink saw it. The defaulted comparison covers all the fields, so comparing two
// logs checks contents and order together.
struct Received {
  std::string sink;
  std::uint16_t eventId;
  std::int32_t sourceType;
  std::uint64_t sourceId;
  std::string data;
  bool operator==(const Received&) const = default;
  friend void PrintTo(const Received& r, std::ostream* out) {
    *out << r.sink << " got " << r.eventId << " from " << r.sourceType << "/" << r.sourceId
         << " \"" << r.data << "\"";
  }
};

// Several sinks write to one borrowed log, which therefore shows the order of delivery across
// sinks.
class RecordingSink final : public IEventSink {
 public:
  RecordingSink(std::string name, std::vector<Received>& log) : m_name(std::move(name)), m_log(log) {}
  ~RecordingSink() = default;

  void OnEvent(IEvent* event) override {
    // A value the server has to overwrite: an event without data is logged as "<null:0>" only if
    // GetData really set the length to 0.
    std::uint32_t length = 0xFFFFFFFF;
    const auto* data = static_cast<const char*>(event->GetData(&length));
    m_log.push_back({m_name, event->GetEventId(), event->GetSourceType(), event->GetSourceId(),
                     data != nullptr ? std::string(data, length)
                                     : "<null:" + std::to_string(length) + ">"});
    // Runs after the entry is logged, so deliveries caused by the action stand behind it in the
    // log.
    if (m_action) m_action();
  }

  std::function<void()> m_action;

 private:
  std::string m_name;
  std::vector<Received>& m_log;
};

class EventServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.IsLoaded());
    const auto create = module_.Export<CreateEventServerFn>("CreateEventServer");
    ASSERT_NE(create, nullptr);
    // The configuration file may be missing.
    ASSERT_NE(create(&server_, nullptr, nullptr, "Missing\\Data\\Scp\\Event.res", 1), 0);
  }

  // GoogleTest calls this even when SetUp stopped at a failed assertion, so the server may still
  // be null.
  void TearDown() override {
    if (server_ != nullptr) server_->Release();
  }

  // Returns the number of sinks that FireEvent reached. Empty data still passes a non-null
  // pointer, so it is logged as "" and not as null.
  int Fire(std::uint16_t eventId, std::int32_t sourceType, std::uint64_t sourceId,
           const std::string& data = "") {
    return server_->FireEvent(eventId, sourceType, sourceId, data.data(),
                              static_cast<std::uint32_t>(data.size()));
  }

  // Declared first and so destroyed last, after the server has been released. Likewise log_
  // precedes the sinks that refer to it.
  ModuleLibrary module_{"Event.dll"};
  IEventServer* server_ = nullptr;
  std::vector<Received> log_;
  RecordingSink a_{"a", log_};
  RecordingSink b_{"b", log_};
  RecordingSink c_{"c", log_};
};

using Log = std::vector<Received>;

// A source type or id of 0 in a subscription matches any. Source 3/77 therefore reaches all three
// sinks, 3/5 misses b, and 13/77 reaches only c. Sinks are served in the order they subscribed.
TEST_F(EventServerTest, DeliversTheEventWithItsDataToEveryMatchingSink) {
  ASSERT_TRUE(server_->Subscribe(&a_, 4257, 3, 0, "any source of type 3"));
  ASSERT_TRUE(server_->Subscribe(&b_, 4257, 3, 77, "source 77 only"));
  ASSERT_TRUE(server_->Subscribe(&c_, 4257, 0, 0, "any source"));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  const std::string sixteen("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x2A\x00\x00\x00", 16);

  EXPECT_EQ(Fire(4257, 3, 77, sixteen), 3);
  EXPECT_EQ(Fire(4257, 3, 5, "x"), 2);
  EXPECT_EQ(Fire(4257, 13, 77), 1);
  EXPECT_EQ(Fire(2, 3, 77), 0);
  EXPECT_EQ(log_, (Log{{"a", 4257, 3, 77, sixteen},
                       {"b", 4257, 3, 77, sixteen},
                       {"c", 4257, 3, 77, sixteen},
                       {"a", 4257, 3, 5, "x"},
                       {"c", 4257, 3, 5, "x"},
                       {"c", 4257, 13, 77, ""}}));

  log_.clear();
  // With null data the announced length of 99 must be ignored.
  EXPECT_EQ(server_->FireEvent(2, 13, 0, nullptr, 99), 0);
  ASSERT_TRUE(server_->Subscribe(&a_, 2, 13, 0, "idle"));
  EXPECT_EQ(server_->FireEvent(2, 13, 0, nullptr, 99), 1);
  EXPECT_EQ(log_, (Log{{"a", 2, 13, 0, "<null:0>"}})) << "no data means length 0";
}

// Sink, event id, source type and source id together identify a subscription. The description does
// not, so "a again" is refused as a duplicate, but the same subscription may return once it has
// been removed.
TEST_F(EventServerTest, UnsubscribingStopsDeliveryAndOnlyExistingSubscriptionsCount) {
  ASSERT_TRUE(server_->Subscribe(&a_, 10, 1, 0, "a"));
  EXPECT_FALSE(server_->Subscribe(&a_, 10, 1, 0, "a again"));
  EXPECT_FALSE(server_->Subscribe(nullptr, 10, 1, 0, "nobody"));
  ASSERT_TRUE(server_->Subscribe(&b_, 10, 1, 0, "b"));
  EXPECT_FALSE(server_->Unsubscribe(&a_, 10, 1, 5)) << "another source id is another subscription";
  EXPECT_TRUE(server_->Unsubscribe(&a_, 10, 1, 0));
  EXPECT_FALSE(server_->Unsubscribe(&a_, 10, 1, 0));
  EXPECT_EQ(Fire(10, 1, 0), 1);
  EXPECT_EQ(log_, (Log{{"b", 10, 1, 0, ""}}));
  EXPECT_TRUE(server_->Subscribe(&a_, 10, 1, 0, "a back"));
}

// The first event reaches a, whose action removes a and b, adds c and fires event 20, which c
// receives at once. The outer delivery then skips the removed b and does not yet serve c, so it
// counts 1; the second event finds only c.
TEST_F(EventServerTest, SinksMayChangeSubscriptionsAndFireWhileBeingCalled) {
  ASSERT_TRUE(server_->Subscribe(&a_, 10, 1, 0, "a"));
  ASSERT_TRUE(server_->Subscribe(&b_, 10, 1, 0, "b"));
  ASSERT_TRUE(server_->Subscribe(&c_, 20, 1, 0, "c"));
  a_.m_action = [&] {
    a_.m_action = nullptr;
    server_->Unsubscribe(&a_, 10, 1, 0);
    server_->Unsubscribe(&b_, 10, 1, 0);
    server_->Subscribe(&c_, 10, 1, 0, "c joins");
    Fire(20, 1, 0, "nested");
  };
  EXPECT_EQ(Fire(10, 1, 0, "first"), 1) << "b was removed, c added during the delivery";
  EXPECT_EQ(Fire(10, 1, 0, "second"), 1);
  EXPECT_EQ(log_, (Log{{"a", 10, 1, 0, "first"},
                       {"c", 20, 1, 0, "nested"},
                       {"c", 10, 1, 0, "second"}}));
}

}  // namespace
}  // namespace velmora::test
