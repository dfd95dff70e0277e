#pragma once

class IGlobal;

// One visual effect made by the effect factory.
class IEffect {
 public:
  virtual int GetEffectId() = 0;
  virtual void Release() = 0;

 protected:
  ~IEffect() = default;
};

// The effect factory of EffectClient.dll.
class IEffectFactory {
 public:
  virtual void Release() = 0;
  // A new effect; null for an effect id below 1. Effects outlive the factory.
  virtual IEffect* CreateEffect(int effectId) = 0;
  // The property index and the value that a goods property code stands for.
  virtual int DecodeIndex(int code) = 0;
  virtual int DecodeValue(int code) = 0;

 protected:
  ~IEffectFactory() = default;
};

// How the stand-in codes a goods property: the index in the high 16 bits, the value as a
// signed 16-bit number in the low 16 bits.
constexpr int MakePropertyCode(int index, int value) {
  return static_cast<int>((static_cast<unsigned>(index) << 16) |
                          (static_cast<unsigned>(value) & 0xFFFFu));
}

// "CreateEffectFactory": where to store the factory, g, reserved (0). Non-zero on success.
using CreateEffectFactoryFn = int (*)(IEffectFactory** factory, IGlobal* global, int reserved);
