#pragma once

#include <cstddef>
#include <cstdint>

// Records of the mount tables as the configuration manager hands them to the modules. The
// modules read them through the pointers the manager returns, so the layouts are fixed.

// One row of "data\\scp\\horse.cse".
struct HorseRecord {
  std::int32_t id;             // column 0
  char name[32];               // column 1
  std::int32_t values[8];      // columns 2 to 9
  char description[256];       // column 10
  std::int32_t moreValues[2];  // columns 11 and 12
};
static_assert(sizeof(HorseRecord) == 4 + 32 + 8 * 4 + 256 + 2 * 4);
static_assert(offsetof(HorseRecord, name) == 4);
static_assert(offsetof(HorseRecord, values) == 36);
static_assert(offsetof(HorseRecord, description) == 68);
static_assert(offsetof(HorseRecord, moreValues) == 324);

// The avatar a horse shows for a key.
struct HorseAvatarPair {
  std::int32_t key;
  std::int32_t avatar;
};

// One row of "data\\scp\\horseavatar.cse"; column 0 is not read.
struct HorseAvatarRecord {
  std::int32_t id;           // column 1
  HorseAvatarPair pairs[6];  // columns (2, 3) to (12, 13)
};
static_assert(sizeof(HorseAvatarRecord) == 13 * 4);
