// Stand-in for the thing library's factory: every class id but 0 makes a thing that records
// what it receives and where that places it (data layout in ClientThing.h).

#include <memory>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "modules/ThingClient/ClientThing.h"

namespace {

class CThingFactory final : public IThingFactory {
 public:
  explicit CThingFactory(IGlobal* global) : m_global(global) {}

  IThing* CreatePrivateThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                             std::uint32_t uidHigh, const void* data,
                             std::uint32_t length) override {
    auto thing = Create(thingClassId, uidLow, uidHigh);
    if (thing) thing->OnPrivateContext(data, length);
    return thing.release();
  }

  IThing* CreatePublicThing(std::uint16_t thingClassId, std::uint32_t uidLow,
                            std::uint32_t uidHigh, const void* data,
                            std::uint32_t length) override {
    auto thing = Create(thingClassId, uidLow, uidHigh);
    if (thing) thing->OnPublicContext(data, length);
    return thing.release();
  }

  void Release() override { delete this; }

 private:
  std::unique_ptr<CClientThing> Create(std::uint16_t thingClassId, std::uint32_t uidLow,
                                       std::uint32_t uidHigh) const {
    if (thingClassId == 0) return nullptr;
    return std::make_unique<CClientThing>(m_global, thingClassId, MakeThingUid(uidLow, uidHigh));
  }

  // Where the things find the world that holds them.
  IGlobal* const m_global;
};

}  // namespace

MODULE_EXPORT int CreateClientThingFactory(int version, IGlobal* global, IThingFactory** factory) {
  if (factory == nullptr || version != kThingFactoryVersion) return 0;
  *factory = new CThingFactory(global);
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateClientThingFactory), CreateClientThingFactoryFn>);
