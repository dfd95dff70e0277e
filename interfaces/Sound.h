#pragma once

class IGlobal;

// The sound system of MMSystem.dll.
class ISound {
 public:
  virtual void Release() = 0;
  // Sets the master volume in percent, clamped to 0..100; returns the volume now in effect.
  virtual int SetVolume(int percent) = 0;
  virtual int GetVolume() = 0;

 protected:
  ~ISound() = default;
};

inline constexpr int kSoundVersion = 16;

// "CreateSound": g, where to store the sound system, version.
using CreateSoundFn = bool (*)(IGlobal* global, ISound** sound, int version);
