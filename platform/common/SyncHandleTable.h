#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/Sync.h"

namespace plat {

// Handle values of events and threads and the objects they stand for. Values grow and are
// never used again, so a closed handle stays invalid instead of naming some later object.
template <typename Object>
class SyncHandleTable {
 public:
  SyncHandle Insert(std::shared_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    lastValue_ += 4;
    objects_.emplace(lastValue_, std::move(object));
    return reinterpret_cast<SyncHandle>(lastValue_);
  }

  std::shared_ptr<Object> Find(SyncHandle handle) {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == objects_.end() ? nullptr : found->second;
  }

  // Out of the table; the object itself goes when its last waiter lets go of it, after the
  // table's lock is released.
  bool Remove(SyncHandle handle) {
    std::shared_ptr<Object> removed;
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == objects_.end()) return false;
    removed = std::move(found->second);
    objects_.erase(found);
    return true;
  }

  // The table of a library, never destroyed: static objects elsewhere (in the executable, in
  // other libraries) still stop their threads and close their handles after the library's own
  // statics are gone.
  static SyncHandleTable& Lasting() {
    union Storage {
      Storage() { std::construct_at(&table); }
      ~Storage() {}
      SyncHandleTable table;
    };
    static Storage storage;
    return storage.table;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects_;
  std::uintptr_t lastValue_ = 0;
};

}  // namespace plat
