#pragma once

#include <memory>

#include "platform/LastError.h"
#include "platform/Sync.h"
#include "platform/common/SyncHandleTable.h"
#include "platform/common/ThreadControl.h"

namespace plat::detail {

// What a sync handle stands for: an event or a thread, as the backend makes them.
class SyncObject {
 public:
  virtual ~SyncObject() = default;
};

// The handles of the whole process.
SyncHandleTable<SyncObject>& SyncHandles();

// The object of a handle, as that kind of object; null with LastError InvalidHandle when the
// handle is not open or stands for another kind.
template <typename Object>
std::shared_ptr<Object> FindSyncObject(SyncHandle handle) {
  auto object = std::dynamic_pointer_cast<Object>(SyncHandles().Find(handle));
  if (!object) SetLastError(error::InvalidHandle);
  return object;
}

// The platform thread running on the calling thread, null on any other thread. The
// backend's thread start sets it for the body's time.
ThreadControl* CurrentThreadControl();
void SetCurrentThreadControl(ThreadControl* thread);

}  // namespace plat::detail
