#pragma once

#include <cstdint>
#include <vector>

class IThing;

// The game things of the current map, keyed by their uid. Every thing's release takes it
// out of the table again (through the world that g points to).
class IThingTable {
 public:
  // Releases every thing.
  virtual void ReleaseAll() = 0;
  virtual IThing* Find(std::uint32_t uidLow, std::uint32_t uidHigh) = 0;
  // Adds the thing under its own uid; 0 (nothing added) for null or when a thing of that uid
  // is in the table already, which stays.
  virtual int Add(IThing* thing) = 0;
  // Takes the thing out when it is the one in the table under its uid; 1 when it was.
  virtual int Remove(IThing* thing) = 0;
  // Takes out whatever thing has the uid; the number taken out.
  virtual int RemoveByUid(std::uint32_t uidLow, std::uint32_t uidHigh) = 0;
  // Every thing, in a list the table owns and refills on each call.
  virtual const std::vector<IThing*>& ListAll() = 0;
  // Forgets every thing without releasing it.
  virtual void ForgetAll() = 0;
  virtual ~IThingTable() = default;
};

// The world of the current map as the modules reach it through g's world pointer, in the
// order of its operation table.
class IClientWorld {
 public:
  // Releases every thing, or only forgets them while the things are marked as not owned.
  virtual void ClearThings() = 0;
  virtual void OnNotify(int, int, int) = 0;
  virtual IThingTable* GetThingTable() = 0;
  // The map loader's current map id.
  virtual int GetMapID() = 0;
  virtual void SetThingsNotOwned(std::uint8_t notOwned) = 0;
  virtual ~IClientWorld() = default;
};
