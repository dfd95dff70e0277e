#pragma once

#include <cstdint>

// The resource file loader of the micro client: a queue of entries to fetch through the
// download manager, and the answer to the server's map-change announcement once every map
// file it needed has arrived. g answers it through GetResFileLoader.
class IResFileLoader {
 public:
  // Queues the entry's download with the priority (0 for a map file, negative for one that
  // is started with priority 1 and not awaited). 0 when queued, 1 when the id was requested
  // before.
  virtual int RequestFile(std::int32_t entryId, std::int32_t priority) = 0;
  // The download of the entry has finished well: when it is a map file of the pending change,
  // one file less is awaited, and the last one sends the ready message while notify-when-done
  // is on. 0 when notify-when-done is off, else 1.
  virtual int CountFinished(std::int32_t entryId) = 0;
  // The download of the entry has failed with the download manager's result: a map file of the
  // pending change is fetched again a few times, then written to the trace as not fetched.
  virtual void CountFailed(std::int32_t entryId, std::int32_t result) = 0;
  // Forgets the request that the download handle belongs to. 1.
  virtual int DropRequest(std::int32_t downloadHandle) = 0;
  // Whether the ready message goes out when the last awaited map file has arrived.
  virtual void SetNotifyWhenDone(std::int32_t notify) = 0;
  // Remembers the four values of the server's map-change announcement: a new pending change,
  // whose map files are awaited from now on (the earlier change's no longer count).
  virtual void SetPendingMapChange(std::int32_t a, std::int32_t mapId, std::int32_t c,
                                   std::int32_t d) = 0;
  // A map file (named for the trace) that the pending change needs: requested with priority
  // 0 and awaited, with notify-when-done on.
  virtual void AwaitMapFile(std::int32_t entryId, const char* name) = 0;
  // The pending change's time is up: awaited files that the download manager has meanwhile
  // count as arrived (the last one sends the ready message); each file still missing is
  // written to the trace. The number still missing.
  virtual int CheckMapFiles() = 0;
  virtual std::int32_t GetNotifyWhenDone() = 0;
  // Sends message 4257 with the remembered announcement through g's network link (only when
  // there is a link and the announcement's first value is not 0).
  virtual void SendMapReady() = 0;
  // Adds the amount to counter 1 or 2 and reports its new value to the download manager.
  virtual void AddCounter(std::int32_t index, std::int32_t amount) = 0;

 protected:
  ~IResFileLoader() = default;
};
