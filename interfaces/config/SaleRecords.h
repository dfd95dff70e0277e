#pragma once

#include <cstddef>
#include <cstdint>

// Records of the sale tables: the eight malls, the sale table with its gift packs, the
// fragment exchange and the clan positions. Modules read them through the pointers the
// configuration manager returns, so the layouts are fixed.

// One material of a sale: what is paid (or, in a gift pack, what the pack holds).
struct SaleMaterial {
  std::int32_t itemId;
  std::int32_t col20;  // read by the malls only; 0 in the sale table
  std::int32_t unused[8];
  std::int32_t count;
};
static_assert(sizeof(SaleMaterial) == 11 * 4);

// One row of a mall file or of the sale table; the sale id (column 0) is the key, not a field.
// Named by column where the game's meaning is the modules' business.
struct SaleRecord {
  static constexpr int kMaxMaterials = 10;

  std::int32_t group;
  char name[32];
  std::int32_t col3;
  // Column 4 is not read.
  std::int32_t col5;
  std::int32_t col6;
  std::int32_t col7;
  std::int32_t col8;  // sale table: how many of a gift pack one purchase buys
  std::int32_t col9;
  std::int32_t col10;
  std::int32_t col11;
  std::int32_t col12;  // sale table: the key of the group-2 list
  std::int32_t col13;
  std::int32_t col14;
  std::int32_t materialCount;  // how many entries of materials are filled, 0..10
  char col16[32];
  char description[512];
  std::int32_t col18;
  SaleMaterial materials[kMaxMaterials];
};
static_assert(offsetof(SaleRecord, name) == 4);
static_assert(offsetof(SaleRecord, col3) == 36);
static_assert(offsetof(SaleRecord, col5) == 40);
static_assert(offsetof(SaleRecord, col14) == 76);
static_assert(offsetof(SaleRecord, materialCount) == 80);
static_assert(offsetof(SaleRecord, col16) == 84);
static_assert(offsetof(SaleRecord, description) == 116);
static_assert(offsetof(SaleRecord, col18) == 628);
static_assert(offsetof(SaleRecord, materials) == 632);
static_assert(sizeof(SaleRecord) == 1072);

// A fragment exchange: columns 2..9 of its row, the id first.
struct FragmentExchangeRecord {
  std::int32_t id;         // column 2
  std::int32_t values[7];  // columns 3..9
};
static_assert(sizeof(FragmentExchangeRecord) == 8 * 4);

// What a clan position may do at a clan level: columns 0..6 of its row.
struct ClanPosRecord {
  std::int32_t level;      // column 0
  std::int32_t position;   // column 1
  std::int32_t values[5];  // columns 2..6
};
static_assert(sizeof(ClanPosRecord) == 7 * 4);
