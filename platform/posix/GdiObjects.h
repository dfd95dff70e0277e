#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Gdi.h"
#include "platform/posix/RectangleSet.h"

namespace plat {

// The objects behind the drawing handles.
struct RegionObject {
  posix::RectangleSet area;
  // The window whose shape this region is; then it belongs to the system.
  WindowHandle owner = nullptr;
};

struct BitmapObject {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // 0x00RRGGBB, top row first. Never changed once made: drawing shares them instead of
  // copying a picture the size of the window.
  std::shared_ptr<const std::vector<std::uint32_t>> pixels;
};

struct DeviceContextObject {
  WindowHandle window = nullptr;
  bool wholeWindow = false;  // frame included (window coordinates), else the client area
  std::optional<posix::RectangleSet> clip;  // context coordinates
};

namespace posix {

// Objects reached through handles, as Windows keeps GDI objects: an unknown or deleted
// handle is refused instead of being followed.
template <typename Object>
class HandleTable {
 public:
  Object* Add(std::unique_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    Object* handle = object.get();
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  // Runs the action on the object under the lock; false for an unknown handle.
  template <typename Action>
  bool With(const Object* handle, Action&& action) {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(handle);
    if (found == objects_.end()) return false;
    action(*found->second);
    return true;
  }

  bool Remove(const Object* handle) {
    std::lock_guard lock(mutex_);
    return objects_.erase(handle) > 0;
  }

  template <typename Predicate>
  void RemoveIf(Predicate&& predicate) {
    std::lock_guard lock(mutex_);
    std::erase_if(objects_, [&](const auto& entry) { return predicate(*entry.second); });
  }

 private:
  std::mutex mutex_;
  std::map<const Object*, std::unique_ptr<Object>> objects_;
};

HandleTable<RegionObject>& Regions();
HandleTable<BitmapObject>& Bitmaps();
HandleTable<DeviceContextObject>& DeviceContexts();

}  // namespace posix
}  // namespace plat
