// Stand-in for the effect library: effects are records of their id; goods property codes
// carry their index and value side by side.

#include <cstdint>
#include <type_traits>

#include "interfaces/EffectClient.h"
#include "interfaces/ModuleExport.h"

namespace {

class CEffect final : public IEffect {
 public:
  explicit CEffect(int effectId) : m_effectId(effectId) {}

  int GetEffectId() override { return m_effectId; }
  void Release() override { delete this; }

 private:
  const int m_effectId;
};

class CEffectFactory final : public IEffectFactory {
 public:
  void Release() override { delete this; }

  IEffect* CreateEffect(int effectId) override {
    return effectId >= 1 ? new CEffect(effectId) : nullptr;
  }

  // Property codes as MakePropertyCode writes them.
  int DecodeIndex(int code) override { return static_cast<int>(static_cast<unsigned>(code) >> 16); }
  int DecodeValue(int code) override {
    return static_cast<std::int16_t>(static_cast<unsigned>(code) & 0xFFFFu);
  }
};

}  // namespace

MODULE_EXPORT int CreateEffectFactory(IEffectFactory** factory, IGlobal*, int reserved) {
  if (factory == nullptr || reserved != 0) return 0;
  *factory = new CEffectFactory();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateEffectFactory), CreateEffectFactoryFn>);
