// Stand-in for the sound library: silent, but it keeps the master volume.

#include <algorithm>
#include <type_traits>

#include "interfaces/ModuleExport.h"
#include "interfaces/Sound.h"

namespace {

class CSound final : public ISound {
 public:
  void Release() override { delete this; }

  int SetVolume(int percent) override {
    m_volume = std::clamp(percent, 0, 100);
    return m_volume;
  }

  int GetVolume() override { return m_volume; }

 private:
  int m_volume = 100;
};

}  // namespace

MODULE_EXPORT bool CreateSound(IGlobal*, ISound** sound, int version) {
  if (sound == nullptr || version != kSoundVersion) return false;
  *sound = new CSound();
  return true;
}

static_assert(std::is_same_v<decltype(&CreateSound), CreateSoundFn>);
