/*
 * Reads three pet tables from script files and works out a pet's final properties from them. Each
 * class's Create hands its path and itself to LoadTableFile; the table arrives in OnScriptLoad,
 * and Parse empties the container and fills it again. The getters return pointers into those
 * containers, so a pointer must not be kept across a reload. CalcPetPropsInto copies the fields it
 * needs out of raw memory blocks, looks up the pet's base, level and rate records, and writes the
 * result once everything has been computed.
 */
#include "config/PetLevelTables.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "config/TableProblem.h"

namespace {

constexpr const char* kPetAddPropFile = "data\\scp\\PetAddProp.cse";
constexpr const char* kPetDirectionFile = "data\\scp\\PetDirectionConfig.cse";
constexpr const char* kPetOccpExpFile = "data\\scp\\PetOccpExp.cse";

}  // namespace

// --- pet level properties ---

int CConfigPetAddProp::Create() {
  return LoadTableFile(kPetAddPropFile, this, LoadFailure::Reported);
}

int CConfigPetAddProp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

// A null table returns 0 before the clear and leaves the previous data in place. Rows with a bad
// level are only skipped, so the load still returns 1.
int CConfigPetAddProp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_pets.clear();
  // A pet's levels come in a run of rows: its levels are looked up once per run.
  std::array<LevelEntry, kMaxLevel>* levels = nullptr;
  int levelsPetId = 0;
  // Row 0 is skipped. A return inside the lambda ends that row only, not the loop.
  ForEachRow(table, 1, [&](const ColumnRow& row) {
    const int level = row.Int(0);
    const int petId = row.Int(1);
    // This test must precede the indexing below: level 131 would write past the last of the 130
    // entries.
    if (level < 1 || level > kMaxLevel) {
      ReportTableProblem(TableProblem::Warning(), "CConfigPetAddProp脚本配置超出等级限制。");
      return;
    }
    // The null test matters for a first row with pet id 0, which equals the initial levelsPetId.
    // try_emplace creates a new pet with all levels zeroed and keeps the existing levels when a
    // pet's rows resume later in the file. The pointer stays valid because inserting into a
    // std::map does not move its other elements.
    if (levels == nullptr || petId != levelsPetId) {
      levels = &m_pets.try_emplace(petId).first->second;
      levelsPetId = petId;
    }
    LevelEntry& entry = (*levels)[level - 1];
    entry[0] = level;
    entry[1] = petId;
    // Each column keeps its own number as index, so levelProps[8] in the calculation is column 8
    // of the file.
    for (int column = 2; column < static_cast<int>(entry.size()); ++column) {
      entry[column] = row.Int(column);
    }
  });
  return 1;
}

const int* CConfigPetAddProp::GetPetAddProp(int level, int petId) const {
  if (level < 1 || level > kMaxLevel) return nullptr;
  const auto found = m_pets.find(petId);
  return found != m_pets.end() ? found->second[level - 1].data() : nullptr;
}

// --- pet directions ---

int CConfigPetDirection::Create() {
  return LoadTableFile(kPetDirectionFile, this, LoadFailure::Reported);
}

int CConfigPetDirection::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigPetDirection::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  m_records.clear();
  // Every row from row 0: the header row becomes a record of id 0.
  ForEachRow(table, 0, [this](const ColumnRow& row) {
    PetDirectionRecord record{};
    record.id = row.Int(0);
    row.CopyText(1, record.name, sizeof record.name);
    for (int i = 0; i < 10; ++i) record.values[i] = row.Int(2 + i);
    // The cast keeps the low 16 bits: 40000 in the file is stored as -25536.
    for (int i = 0; i < 6; ++i) {
      record.shortValues[i] = static_cast<std::int16_t>(row.Int(12 + i));
    }
    row.CopyText(18, record.text, sizeof record.text);
    record.value = row.Int(19);
    // A repeated id is reported but not refused: the assignment below replaces the earlier record,
    // so the last row wins. The check has to come first, since operator[] would create the id.
    if (m_records.contains(record.id)) {
      ReportTableProblem(TableProblem::Warning().WithId(static_cast<int>(record.id)),
                         "加载%s脚本,发现数据异常%u", kPetDirectionFile,
                         static_cast<unsigned>(record.id));
    }
    m_records[record.id] = record;
  });
  return 1;
}

const PetDirectionRecord* CConfigPetDirection::GetPetDirection(int id) const {
  const auto found = m_records.find(id);
  return found != m_records.end() ? &found->second : nullptr;
}

// --- pet occupation experience ---

int CConfigPetOccpExp::Create() {
  return LoadTableFile(kPetOccpExpFile, this, LoadFailure::Reported);
}

int CConfigPetOccpExp::OnScriptLoad(IScriptTable* table, IResDocument*, const char*) {
  return Parse(table);
}

int CConfigPetOccpExp::Parse(IScriptTable* table) {
  if (table == nullptr) return 0;
  // The order is fixed: Clear before the first Assign, Finish after the last.
  m_experience.Clear();
  // Every row from row 0, keyed by column 1; column 0 is not read.
  ForEachRow(table, 0, [this](const ColumnRow& row) { m_experience.Assign(row.Int(1), row.Int(2)); });
  m_experience.Finish();
  return 1;
}

// A level without a row gives 0, which the caller cannot tell from a stored 0.
int CConfigPetOccpExp::GetPetOccpExp(int level) const {
  const int* found = m_experience.Find(level);
  return found != nullptr ? *found : 0;
}

// --- the pet property calculation ---

namespace {

// The calculation keeps the client's 32-bit integer arithmetic: sums and products wrap
// around, and a division is signed or unsigned as the client's was.

std::uint32_t Bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t Signed(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// The sum is taken on unsigned values because signed overflow is undefined in C++, while unsigned
// wraps: 2147483647 + 1 gives -2147483648.
std::int32_t Add(std::int32_t a, std::int32_t b) { return Signed(Bits(a) + Bits(b)); }
std::int32_t Multiply(std::int32_t a, std::int32_t b) { return Signed(Bits(a) * Bits(b)); }

// value × rate × scale / 100 / 100, the divisions signed.
std::int32_t ScaledSigned(std::int32_t value, std::int32_t rate, std::int32_t scale) {
  // The whole product is formed before dividing, so small factors are not rounded away: 200 × 150
  // × 120 = 3600000 gives 360. A product of 3000000000 wraps to -1294967296 and gives -129496,
  // where ScaledUnsigned gives 300000.
  return Multiply(Multiply(value, rate), scale) / 100 / 100;
}

// value × rate × scale / 100 / 100, the divisions unsigned.
std::uint32_t ScaledUnsigned(std::int32_t value, std::int32_t rate, std::int32_t scale) {
  return Bits(Multiply(Multiply(value, rate), scale)) / 100 / 100;
}

// (percentage + 100) × value / 100, signed.
std::int32_t Raised(std::int32_t percentage, std::int32_t value) {
  // A percentage of 20 turns 500 into 120 × 500 / 100 = 600. The division drops the fraction, so 5
  // percent on 10 still gives 10.
  return Multiply(Add(percentage, 100), value) / 100;
}

// The integer part of x·g + x·c + x + extra, x taken as unsigned. Beyond the 32-bit range it
// is the lowest int, as the client's conversion gave, so that a negative attribute (huge once
// taken as unsigned) ends as 0 where the result is clamped.
std::int32_t Grown(std::uint32_t x, std::int32_t extra, double grow, double carry) {
  // With x = 1000, grow 0.5, carry 0.25 and extra 30 the sum is 500 + 250 + 1000 + 30 = 1780.
  // Extra is added once and does not grow.
  const double base = static_cast<double>(x);
  const double value = std::trunc(base * grow + base * carry + base + extra);
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
  // Written as a negated range test so that NaN, which fails both comparisons, also takes this
  // exit. Converting an out-of-range double to an int would be undefined.
  if (!(value >= kLowest && value <= kHighest)) return kLowest;
  return static_cast<std::int32_t>(value);
}

std::int32_t Clamped(std::int32_t value) { return value > 0 ? value : 0; }

// A field of a caller's block at its byte offset; a null block reads as zeros.
template <typename T>
T FieldAt(const void* block, std::size_t offset) {
  // memcpy lets a field be read at any offset without alignment demands on the block. The block's
  // length is not known here: a non-null block must reach past the last offset its reader uses.
  T value{};
  if (block != nullptr) {
    std::memcpy(&value, static_cast<const std::byte*>(block) + offset, sizeof value);
  }
  return value;
}

std::int32_t IntAt(const void* block, std::size_t offset) {
  return FieldAt<std::int32_t>(block, offset);
}

// The pet module's pet block.
struct PetFields {
  // Reads up to offset 0x7B, so the block needs at least 0x7C bytes. The one- and two-byte fields
  // are unsigned and widen without a sign: a byte 0xFF becomes 255, which also caps the pet id.
  explicit PetFields(const void* pet)
      : carryRateIndex(FieldAt<std::uint8_t>(pet, 0x39)),
        mutationLevel(FieldAt<std::uint8_t>(pet, 0x3A)),
        level(FieldAt<std::uint8_t>(pet, 0x3B)),
        growRateIndex(FieldAt<std::uint8_t>(pet, 0x3C)),
        petId(FieldAt<std::uint8_t>(pet, 0x40)),
        force(FieldAt<std::uint16_t>(pet, 0x4E)),
        constitution(FieldAt<std::uint16_t>(pet, 0x50)),
        celerity(FieldAt<std::uint16_t>(pet, 0x52)),
        mental(FieldAt<std::uint16_t>(pet, 0x54)),
        wisdom(FieldAt<std::uint16_t>(pet, 0x56)) {
    // Force, constitution, celerity, mental, wisdom, in hundredths of a percent.
    for (int i = 0; i < 5; ++i) bonus[i] = FieldAt<std::uint32_t>(pet, 0x68 + 4 * i);
  }

  int carryRateIndex;
  int mutationLevel;
  int level;
  int growRateIndex;
  int petId;
  std::int32_t force;
  std::int32_t constitution;
  std::int32_t celerity;
  std::int32_t mental;
  std::int32_t wisdom;
  std::uint32_t bonus[5];
};

// The equipment bonus block.
struct EquipmentBonus {
  // Celerity comes after wisdom here, while the pet block has it third. The last field ends at
  // 0xB0, the least size of a non-null block.
  explicit EquipmentBonus(const void* block)
      : force(IntAt(block, 0x04)),
        constitution(IntAt(block, 0x08)),
        mental(IntAt(block, 0x0C)),
        wisdom(IntAt(block, 0x10)),
        celerity(IntAt(block, 0x14)),
        attack(IntAt(block, 0x18)),
        magicAttack(IntAt(block, 0x40)),
        magicDefenceParts{IntAt(block, 0x50), IntAt(block, 0x54), IntAt(block, 0x58),
                          IntAt(block, 0x5C)},
        physicalDefence(IntAt(block, 0x60)),
        physicalDefencePercent(IntAt(block, 0x64)),
        magicDefence(IntAt(block, 0x68)),
        magicDefencePercent(IntAt(block, 0x6C)),
        hp(IntAt(block, 0xA8)),
        hpPercent(IntAt(block, 0xAC)) {}

  std::int32_t force;
  std::int32_t constitution;
  std::int32_t mental;
  std::int32_t wisdom;
  std::int32_t celerity;
  // Counts twice: as a flat addition to physical attack and inside the scaled sum of magic attack.
  std::int32_t attack;
  std::int32_t magicAttack;
  std::int32_t magicDefenceParts[4];
  std::int32_t physicalDefence;
  std::int32_t physicalDefencePercent;
  std::int32_t magicDefence;
  std::int32_t magicDefencePercent;
  std::int32_t hp;
  std::int32_t hpPercent;
};

// The other bonus block.
struct OtherBonus {
  // The first two magic defence parts come from the higher offsets 0x38 and 0x3C, the last two
  // from 0x30 and 0x34. A non-null block needs at least 0x4C bytes.
  explicit OtherBonus(const void* block)
      : physicalAttack(IntAt(block, 0x24)),
        magicAttack(IntAt(block, 0x28)),
        hp(IntAt(block, 0x2C)),
        magicDefenceParts{IntAt(block, 0x38), IntAt(block, 0x3C), IntAt(block, 0x30),
                          IntAt(block, 0x34)},
        physicalDefence(IntAt(block, 0x40)),
        hitAndDodge(IntAt(block, 0x48)) {}

  std::int32_t physicalAttack;
  std::int32_t magicAttack;
  std::int32_t hp;
  std::int32_t magicDefenceParts[4];
  std::int32_t physicalDefence;
  std::int32_t hitAndDodge;
};

}  // namespace

const PetPropResult* CalcPetPropsInto(PetPropResult& result, const PetPropSources& sources,
                                      const void* pet, const void* equipmentBonus,
                                      const void* otherBonus) {
  if (pet == nullptr) return nullptr;
  const PetFields p(pet);
  const PetBasePropEntry* base = sources.baseProps.GetPetBaseProp(p.petId, p.mutationLevel);
  const int* levelProps = sources.levelProps.GetPetAddProp(p.level, p.petId);
  const PetBasePropExRates* rates = sources.rates.GetPetBasePropEx();
  // A level byte of 0 or above 130 ends here, because GetPetAddProp returns null for it.
  if (base == nullptr || levelProps == nullptr || rates == nullptr) return nullptr;
  const PetBasePropExRates& x = *rates;
  const EquipmentBonus e(equipmentBonus);
  const OtherBonus o(otherBonus);

  // The rates are whole percentages: 25 becomes 0.25. Dividing by 100.0 rather than 100 keeps the
  // fraction.
  const double grow = sources.rates.GetPetGrowRate(p.growRateIndex) / 100.0;
  const double carry = sources.rates.GetPetCarryRate(p.carryRateIndex) / 100.0;
  const auto grown = [grow, carry](std::uint32_t value, std::int32_t extra) {
    return Grown(value, extra, grow, carry);
  };

  // One percentage per attribute, in the order of the pet's bonus array: a bonus of 2500 gives
  // 2500 / 100 + 100 = 125.
  std::int32_t s[5];
  for (int i = 0; i < 5; ++i) {
    s[i] = Signed(p.bonus[i] / 100 + 100);
    if (s[i] <= 0) s[i] = 0;
  }
  // Equipment attributes join the pet's own before scaling, so they are scaled and grown as well.
  const std::int32_t force = Add(p.force, e.force);
  const std::int32_t constitution = Add(p.constitution, e.constitution);
  const std::int32_t celerity = Add(p.celerity, e.celerity);
  const std::int32_t mental = Add(p.mental, e.mental);
  const std::int32_t wisdom = Add(p.wisdom, e.wisdom);

  // The level's column 8 is added after scaling but before growth, so it grows too, while the flat
  // bonuses do not. A scaled 360 plus a level value of 640 enters the growth as 1000.
  std::int32_t hp =
      Clamped(grown(ScaledUnsigned(constitution, x.constit_rateof_hp, s[1]) + Bits(levelProps[8]),
                    Add(e.hp, o.hp)));
  const std::int32_t physicalAttack = Clamped(
      grown(Bits(ScaledSigned(force, x.force_rateof_pa, s[0])), Add(e.attack, o.physicalAttack)));
  // Equipment attack joins before the scaling: with s[3] = 120, an attack of 1000 adds 1000 × 120
  // / 10000 = 12 before growth.
  const std::int32_t magicAttack = Clamped(
      grown(Bits(Multiply(Add(Multiply(mental, x.mental_rateof_ma), e.attack), s[3]) / 100 / 100),
            Add(e.magicAttack, o.magicAttack)));
  std::int32_t physicalDefence =
      Clamped(grown(Bits(ScaledSigned(constitution, x.constit_rateof_pd, s[1])),
                    Add(e.physicalDefence, o.physicalDefence)));
  const std::int32_t magicDefence =
      grown(Bits(ScaledSigned(wisdom, x.wisdom_rateof_md, s[4])), e.magicDefence);
  std::int32_t parts[4];
  for (int k = 0; k < 4; ++k) {
    // Splits the total by the pet's own percentages: 500 at 30 percent gives 150. The other
    // block's flat part is added before the clamp, so a negative one can lower a part to 0 at
    // most.
    const std::uint32_t share = Bits(magicDefence) * Bits(base->col7[4 + k]) / 100;
    parts[k] = Clamped(Signed(share + Bits(o.magicDefenceParts[k])));
  }
  // Hit and dodge take no growth and no clamp, and may be negative. A scaled 60 with base 40, rate
  // 3 and bonus 5 gives (60 + 40) × 3 + 5 = 305.
  const std::int32_t hit = Add(
      Multiply(
          Add(ScaledSigned(celerity, x.celerity_rateof_veracity, s[2]), x.default_base_veracity),
          x.veracity_rate),
      o.hitAndDodge);
  const std::int32_t dodge =
      Add(Multiply(Add(ScaledSigned(celerity, x.celerity_rateof_hedge, s[2]), x.default_base_hedge),
                   x.hedge_rate),
          o.hitAndDodge);

  // Percentages apply to values that already hold their flat bonuses, and those of 0 or less are
  // ignored. The equipment's fixed magic defence parts come after the percentage and are not
  // raised by it: 150 at 20 percent becomes 180, then 190 with a fixed 10.
  if (equipmentBonus != nullptr) {
    if (e.physicalDefencePercent > 0) {
      physicalDefence = Raised(e.physicalDefencePercent, physicalDefence);
    }
    if (e.magicDefencePercent > 0) {
      for (std::int32_t& part : parts) part = Raised(e.magicDefencePercent, part);
    }
    for (int k = 0; k < 4; ++k) parts[k] = Add(parts[k], e.magicDefenceParts[k]);
    if (e.hpPercent > 0) hp = Raised(e.hpPercent, hp);
  }

  result.hp = hp;
  for (int i = 0; i < 5; ++i) result.scale[i] = s[i];
  result.physicalAttack = physicalAttack;
  result.magicAttack = magicAttack;
  result.physicalDefence = physicalDefence;
  for (int k = 0; k < 4; ++k) result.magicDefence[k] = parts[k];
  result.hit = hit;
  result.dodge = dodge;
  return &result;
}
