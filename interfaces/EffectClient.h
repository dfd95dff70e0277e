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

 protected:
  ~IEffectFactory() = default;
};

// "CreateEffectFactory": where to store the factory, g, reserved (0). Non-zero on success.
using CreateEffectFactoryFn = int (*)(IEffectFactory** factory, IGlobal* global, int reserved);
