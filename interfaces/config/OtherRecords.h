#pragma once

#include <cstddef>
#include <cstdint>

// Records of the tables of no family of their own: secret recipes, server descriptions, the
// riding table, the update experience, basic information and the creature properties. Modules
// read them through the pointers the configuration manager returns, so the layouts are fixed.

// One material of a secret recipe.
struct SecretStuff {
  std::int32_t goodsId;
  std::int32_t num;
  char source[128];
};
static_assert(sizeof(SecretStuff) == 136);

// A secret recipe of the refining feature.
struct SecretRecord {
  static constexpr int kMaxStuffs = 20;

  std::int32_t secretId;
  char condition[256];
  std::int32_t magicBottleGoodsId;
  char magicBottleSource[128];
  std::int32_t stuffTotal;
  SecretStuff stuffs[kMaxStuffs];
  std::int32_t epurateTime;
  char epurateResult[128];
  char epurateLuaFunction[256];
  std::int32_t countOnlinePrecision;  // at least 5
};
static_assert(offsetof(SecretRecord, magicBottleGoodsId) == 260);
static_assert(offsetof(SecretRecord, stuffTotal) == 392);
static_assert(offsetof(SecretRecord, stuffs) == 396);
static_assert(offsetof(SecretRecord, epurateTime) == 396 + 20 * 136);
static_assert(sizeof(SecretRecord) == 396 + 20 * 136 + 4 + 128 + 256 + 4);

// The description of a server: its network provider, area and short name, one after the
// other (GetServerDesc answers the area, which the server name follows).
struct ServerDescRecord {
  char isp[12];
  char area[20];
  char server[10];
};
static_assert(offsetof(ServerDescRecord, area) == 12);
static_assert(offsetof(ServerDescRecord, server) == 32);
static_assert(sizeof(ServerDescRecord) == 42);

// A row of the riding table.
struct QichengRecord {
  std::int32_t id;
  char name[32];
  std::int32_t values[6];  // columns 2..7
};
static_assert(sizeof(QichengRecord) == 4 + 32 + 6 * 4);

// The experience of a character level for updating.
struct UpdateActorExpRecord {
  std::int32_t level;
  std::int32_t exp;
};

// A row of the basic information, with the two values of the client type's screen layout.
struct BaseInfoRecord {
  std::int32_t id;
  char name[32];
  std::int32_t col2;
  char text3[128];
  char text4[128];
  std::int32_t layoutValue1;  // column 5 for the 800x600 layout, else column 11
  std::int32_t layoutValue2;  // column 6 for the 800x600 layout, else column 12
  char text7[32];
  char text8[32];
  std::int32_t col9;
  std::int32_t col10;
};
static_assert(offsetof(BaseInfoRecord, text3) == 40);
static_assert(offsetof(BaseInfoRecord, layoutValue1) == 296);
static_assert(offsetof(BaseInfoRecord, text7) == 304);
static_assert(sizeof(BaseInfoRecord) == 376);

// A creature's properties.
struct CreaturePropRecord {
  std::int32_t id;
  char name[32];
  std::int32_t values[7];
};
static_assert(sizeof(CreaturePropRecord) == 4 + 32 + 7 * 4);
