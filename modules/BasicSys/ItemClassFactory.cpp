// Stand-in for the item library's item factory.

#include <cstdint>
#include <type_traits>

#include "interfaces/ItemFactory.h"
#include "interfaces/ModuleExport.h"
#include "platform/Files.h"

namespace {

class CItemClassFactory final : public IItemClassFactory {
 public:
  void Release() override { delete this; }

  // True when Data\Multimedia is missing or is something other than a directory, and false only
  // when that directory exists.
  bool CheckMultimedia() override {
    const std::uint32_t attributes = plat::FileAttributes("Data\\Multimedia");
    return attributes == plat::attr::Invalid || (attributes & plat::attr::Directory) == 0;
  }
};

}  // namespace

// A null target or a different version gives 0 and leaves *factory unwritten. On success the
// caller ends the object through Release, which deletes it.
MODULE_EXPORT int CreateItemClassFactory(int version, IItemClassFactory** factory, IGlobal*) {
  if (factory == nullptr || version != kItemClassFactoryVersion) return 0;
  *factory = new CItemClassFactory();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateItemClassFactory), CreateItemClassFactoryFn>);
