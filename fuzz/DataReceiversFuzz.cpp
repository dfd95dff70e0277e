// Fuzz target: the five receivers of the server's world messages, given bodies of any length
// and content, with g's world, a thing factory and a game application behind them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/GameApp.h"
#include "interfaces/ThingFactory.h"
#include "interfaces/Trace.h"
#include "platform/Environment.h"
#include "world/ClientWorld.h"
#include "world/DataReceivers.h"

namespace {

// The world is cleared before it holds more things than this.
constexpr std::size_t kMaxThings = 4096;
constexpr int kNoticeCommand = 1115;

std::size_t g_liveThings = 0;

// Reads every byte it is given, so that a block cut short shows at once.
std::uint32_t Touch(const void* data, std::uint32_t length) {
  std::uint32_t sum = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::uint32_t i = 0; i < length; ++i) sum += bytes[i];
  return sum;
}

// A thing that leaves the world's table when released, as the real ones do.
class FuzzThing final : public IThing {
 public:
  FuzzThing(std::uint64_t uid, std::uint16_t thingClassId)
      : m_uid(uid), m_thingClassId(thingClassId) {
    ++g_liveThings;
  }

  std::uint64_t GetUid() override { return m_uid; }
  void OnPrivateContext(const void* data, std::uint32_t length) override {
    m_sum += Touch(data, length);
  }
  void OnPublicContext(const void* data, std::uint32_t length) override {
    m_sum += Touch(data, length);
  }
  void OnMainAction(std::uint16_t messageId, const void* data, std::uint32_t length) override {
    m_sum += messageId + Touch(data, length);
  }
  void Release() override {
    g.m_World.GetThingTable()->Remove(this);
    delete this;
  }
  std::uint16_t GetThingClassID() override { return m_thingClassId; }
  const std::uint8_t* GetPrivateContext(std::uint32_t* length) override { return Nothing(length); }
  const std::uint8_t* GetPublicContext(std::uint32_t* length) override { return Nothing(length); }
  std::uint32_t GetMainActionCount() override { return 0; }
  const std::uint8_t* GetLastMainAction(std::uint16_t*, std::uint32_t* length) override {
    return Nothing(length);
  }

 private:
  ~FuzzThing() { --g_liveThings; }

  static const std::uint8_t* Nothing(std::uint32_t* length) {
    if (length != nullptr) *length = 0;
    return nullptr;
  }

  const std::uint64_t m_uid;
  const std::uint16_t m_thingClassId;
  std::uint32_t m_sum = 0;
};

class FuzzThingFactory final : public IThingFactory {
 public:
  IThing* CreatePrivateThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                             std::uint32_t uidHigh, const void* data,
                             std::uint32_t length) override {
    return Create(thingClassId, uidLow, uidHigh, data, length);
  }
  IThing* CreatePublicThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                            std::uint32_t uidHigh, const void* data,
                            std::uint32_t length) override {
    return Create(thingClassId, uidLow, uidHigh, data, length);
  }
  void Release() override {}

 private:
  // Class 0 makes no thing, as in the stand-in.
  static IThing* Create(std::uint16_t thingClassId, std::uint32_t uidLow, std::uint32_t uidHigh,
                        const void* data, std::uint32_t length) {
    Touch(data, length);
    if (thingClassId == 0) return nullptr;
    return new FuzzThing(MakeThingUid(uidLow, uidHigh), thingClassId);
  }
};

// Takes the notice text as the game application does: as a terminated text.
class FuzzGameApp final : public CGameAppBase {
 public:
  int OnCommand(int command, std::intptr_t data, std::intptr_t output) override {
    const auto* text = reinterpret_cast<const char*>(data);
    if (command != kNoticeCommand || text == nullptr || output != kCountFeeColour) {
      __builtin_trap();
    }
    m_length += std::strlen(text);
    return -1;
  }

 private:
  std::size_t m_length = 0;
};

// Error lines would only slow the run down.
class SilentTrace final : public ITrace {
 public:
  bool WriteMessage(const char*, std::uint32_t, int, int, int, int) override { return true; }
  bool WriteLine(const char*, std::uint32_t, int, int, int, int) override { return true; }
  void Release() override {}
};

FuzzThingFactory g_factory;
FuzzGameApp g_application;
SilentTrace g_trace;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A failed map change shows its boxes on standard error instead of the screen.
  plat::SetEnvironment("VELMORA_HEADLESS", "1");
  g_TraceHelper.Attach(&g_trace);
  g.m_pThingFactory = &g_factory;
  g.m_pGameApp = &g_application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static CMainActionDataReceiver mainAction;
  static CPrivateContextDataReceiver privateContext;
  static CPublicContextDataReceiver publicContext;
  static CChangeMapDataReceiver changeMap;
  static CCountFeeDataReceiver countFee;
  IDataReceiver* const receivers[] = {&mainAction, &privateContext, &publicContext, &changeMap,
                                      &countFee};

  // The first byte picks the receiver; the rest is the body, in a block of exactly its size.
  IDataReceiver* const receiver = receivers[data[0] % 5];
  const std::vector<std::uint8_t> body(data + 1, data + size);
  // A change of map drops the world: every input finds it in place again.
  g.m_pWorld = &g.m_World;
  const int handled = receiver->OnReceived(body.data(), static_cast<std::uint32_t>(body.size()));
  if (handled != 0 && handled != 1) __builtin_trap();
  if (g_liveThings > kMaxThings) g.m_World.ClearThings();
  return 0;
}
