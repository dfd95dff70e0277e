// Stand-in for the medicine library: the medicine quick slots.

#include <array>
#include <type_traits>

#include "interfaces/MedicineClient.h"
#include "interfaces/ModuleExport.h"

namespace {

// Keeps one item id per quick slot in a fixed array that starts as all zeros, so an unset slot and
// an out-of-range index both read as 0. The factory below puts the object on the heap, and Release
// ends it.
class CMedicineClient final : public IMedicineClient {
 public:
  void Release() override { delete this; }

  bool SetQuickSlot(int slot, int itemId) override {
    if (!IsSlot(slot)) return false;
    m_slots[static_cast<std::size_t>(slot)] = itemId;
    return true;
  }

  int GetQuickSlot(int slot) override {
    return IsSlot(slot) ? m_slots[static_cast<std::size_t>(slot)] : 0;
  }

 private:
  static bool IsSlot(int slot) { return slot >= 0 && slot < kMedicineSlotCount; }

  std::array<int, kMedicineSlotCount> m_slots{};
};

}  // namespace

MODULE_EXPORT int CreateMedicineClient(int version, IGlobal*, IMedicineClient** medicine) {
  // Checked before the allocation, so a refused call creates nothing and leaves the caller's
  // pointer as it was.
  if (medicine == nullptr || version != kMedicineClientVersion) return 0;
  *medicine = new CMedicineClient();
  return 1;
}

static_assert(std::is_same_v<decltype(&CreateMedicineClient), CreateMedicineClientFn>);
