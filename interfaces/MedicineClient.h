#pragma once

class IGlobal;

// The medicine module of MedicineClient.dll: the quick slots that hold medicines.
class IMedicineClient {
 public:
  virtual void Release() = 0;
  // Puts the medicine (0: none) into a slot 0..kMedicineSlotCount-1; false for another slot.
  virtual bool SetQuickSlot(int slot, int itemId) = 0;
  // The medicine in the slot, 0 for an empty or unknown slot.
  virtual int GetQuickSlot(int slot) = 0;

 protected:
  ~IMedicineClient() = default;
};

inline constexpr int kMedicineSlotCount = 10;
inline constexpr int kMedicineClientVersion = 2;

// "CreateMedicineClient": version, g, where to store the module. Non-zero on success.
using CreateMedicineClientFn = int (*)(int version, IGlobal* global, IMedicineClient** medicine);
