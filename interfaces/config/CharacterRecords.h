#pragma once

#include <cstddef>
#include <cstdint>

// Records of the character tables as the configuration manager hands them to the modules.
// The modules read them through the pointers the manager returns, so the layouts are fixed.

// One row of "Data\\Scp\\actorheadres.cse": columns 0 to 8.
struct ActorHeadResRecord {
  std::int32_t key1;          // column 0, first list key
  std::int32_t key2;          // column 1, second list key
  std::int32_t id;            // column 2
  std::int32_t resources[6];  // columns 3 to 8
};
static_assert(sizeof(ActorHeadResRecord) == 9 * 4);

// One row of "Data\\Scp\\avatartransfer.cse".
struct AvatarTransferRecord {
  std::int32_t id;         // column 1
  std::int32_t values[5];  // columns 2 to 6
  std::int32_t column7;
  std::int32_t column8;  // what GetAvatarTransfer hands out
};
static_assert(sizeof(AvatarTransferRecord) == 8 * 4);
static_assert(offsetof(AvatarTransferRecord, column8) == 28);

// One row of "Data\\Scp\\monster.cse".
struct MonsterRecord {
  char name[32];            // column 0
  std::int32_t values[48];  // columns 1 to 48; values[0] is the id
};
static_assert(sizeof(MonsterRecord) == 32 + 48 * 4);
static_assert(offsetof(MonsterRecord, values) == 32);

// One row of "Data\\Scp\\ExpDegression.cse": the experience factor for the level differences
// -15 to 1 (entry k for difference k - 15).
struct ExpDegressionRecord {
  float entries[17];  // entry k from column k + 2; columns 2 to 17 are thousandths
};
static_assert(sizeof(ExpDegressionRecord) == 17 * 4);
