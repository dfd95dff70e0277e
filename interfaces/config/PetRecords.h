#pragma once

#include <cstddef>
#include <cstdint>

// Records of the pet tables as the configuration manager hands them to the modules. Their
// layouts are read by the modules through the pointers the manager returns.

// The base properties of one pet kind at one mutation level ("data\\scp\\PetBaseProp.cse").
struct PetBasePropEntry {
  std::int32_t mutationLevel;  // column 1
  std::int32_t petId;          // column 0
  char name[32];               // column 2
  std::int32_t col3;
  std::int32_t col7[8];  // columns 7 to 14; 11 to 14 are the shares of the magic defence parts
  std::int32_t col4[3];  // columns 4 to 6
};
static_assert(sizeof(PetBasePropEntry) == 88);
static_assert(offsetof(PetBasePropEntry, name) == 8);
static_assert(offsetof(PetBasePropEntry, col3) == 40);
static_assert(offsetof(PetBasePropEntry, col7) == 44);
static_assert(offsetof(PetBasePropEntry, col4) == 76);

// The sixteen rates of the pet property calculation ("data\\scp\\PetBasePropEx.res"), named
// by their keys.
struct PetBasePropExRates {
  std::int32_t celerity_rateof_ps;
  std::int32_t mental_rateof_ms;
  std::int32_t force_rateof_pa;
  std::int32_t mental_rateof_ma;
  std::int32_t constit_rateof_pd;
  std::int32_t wisdom_rateof_md;
  std::int32_t celerity_rateof_veracity;
  std::int32_t celerity_rateof_hedge;
  std::int32_t constit_rateof_hp;
  std::int32_t default_physics_suddenly;
  std::int32_t default_magic_suddenly;
  std::int32_t default_base_veracity;
  std::int32_t default_base_hedge;
  std::int32_t veracity_rate;
  std::int32_t hedge_rate;
  std::int32_t attack_rate;
};
static_assert(sizeof(PetBasePropExRates) == 16 * 4);

// The pet growth lists followed by the rates.
struct PetBasePropExValues {
  std::int32_t potentialAdd[5];  // "PotentialAdd"
  std::int32_t growRate[5];      // "Grow_rate"
  std::int32_t carryRate[7];     // "Carry_rate"
  PetBasePropExRates rates;
};
static_assert(offsetof(PetBasePropExValues, rates) == 17 * 4);

// The pet directions ("data\\scp\\PetDirectionConfig.cse").
struct PetDirectionRecord {
  std::int32_t id;              // column 0
  char name[32];                // column 1
  std::int32_t values[10];      // columns 2 to 11
  std::int16_t shortValues[6];  // columns 12 to 17, low 16 bits
  char text[512];               // column 18
  std::int32_t value;           // column 19
};
static_assert(sizeof(PetDirectionRecord) == 604);
static_assert(offsetof(PetDirectionRecord, values) == 36);
static_assert(offsetof(PetDirectionRecord, shortValues) == 76);
static_assert(offsetof(PetDirectionRecord, text) == 88);
static_assert(offsetof(PetDirectionRecord, value) == 600);

// A pet title ("data\\scp\\PetTitle.cse"); the title holds at most nine characters.
struct PetTitleRecord {
  std::int32_t id;
  char title[12];
};
static_assert(sizeof(PetTitleRecord) == 16);

// A skill of AI-controlled pets ("Data\\scp\\AIPetSkill.res"), fields named by their keys.
struct AIPetSkillRecord {
  std::int32_t PetSkillID;
  std::int32_t SkillV2ID;  // -1 when the key is absent
  char Name[33];
  std::int32_t SkillType;
  std::int32_t CommonColding;
  std::int32_t Probabilitys[8];
  std::int32_t Probabilitys_EX[8];
  std::int32_t ImgResID;
  std::int32_t ProbabilityFlag;
  // Read only when ProbabilityFlag is 1.
  std::int32_t Probabilitys1[8];
  std::int32_t Probabilitys2[8];
  std::int32_t Probabilitys3[8];
  std::int32_t Probabilitys4[8];
  std::int32_t Probabilitys5[8];
  std::int32_t Probabilitys6[8];
  std::int32_t Probabilitys7[8];
};
static_assert(offsetof(AIPetSkillRecord, Name) == 8);
static_assert(offsetof(AIPetSkillRecord, SkillType) == 44);
static_assert(offsetof(AIPetSkillRecord, Probabilitys) == 52);
static_assert(offsetof(AIPetSkillRecord, ImgResID) == 116);
static_assert(offsetof(AIPetSkillRecord, Probabilitys1) == 124);
static_assert(sizeof(AIPetSkillRecord) == 348);

// The intervals of an occupation pet book ("data\\scp\\WorkSkillScp\\OccpPetBookInterval.cse").
struct OccpPetBookIntervalRecord {
  std::int32_t id;        // column 0
  std::int32_t col1[6];   // columns 1 to 6
  std::int32_t col7[6];   // columns 7 to 12
  std::int32_t col13[6];  // columns 13 to 18
  std::int32_t col19[6];  // columns 19 to 24
};
static_assert(sizeof(OccpPetBookIntervalRecord) == 100);

// Pet equipment tempering ("data\\scp\\workskillscp\\PetEquipCuiLianInfo.cse").
struct PetEquipCuiLianRecord {
  std::int32_t id;  // column 0
  // Column 1 filled to all 64 bytes: zero bytes after the text, no terminator when the text
  // has 64 characters or more.
  char name[64];
  std::int32_t col2;
  std::int32_t col3;
  std::int32_t col4;
  std::int32_t col5;  // the value GetPetEquipCuiLianInfo matches by its hundred
  std::int32_t col6;
  std::int32_t col7[20];   // columns 7 to 26
  std::int32_t col27[20];  // columns 27 to 46
  std::int32_t col47[20];  // columns 47 to 66
};
static_assert(offsetof(PetEquipCuiLianRecord, col2) == 68);
static_assert(offsetof(PetEquipCuiLianRecord, col7) == 88);
static_assert(sizeof(PetEquipCuiLianRecord) == 328);
