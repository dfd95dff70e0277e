#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "interfaces/config/CharacterRecords.h"
#include "interfaces/config/EquipmentRecords.h"
#include "interfaces/config/GuardianRecords.h"
#include "interfaces/config/ItemRecords.h"
#include "interfaces/config/MapInfoRecords.h"
#include "interfaces/config/MountRecords.h"
#include "interfaces/config/MountStoneRecords.h"
#include "interfaces/config/OtherRecords.h"
#include "interfaces/config/PetRecords.h"
#include "interfaces/config/SaleRecords.h"

// The game configuration tables as the modules read them. Record results are read-only
// pointers into the tables, valid until the table is parsed again or destroyed; null (or 0)
// means absent unless an operation says otherwise.

static_assert(sizeof(int) == 4, "table values are 32-bit integers");

// One group of a mall or of the sale table: sale id -> sale. The modules walk it.
using SaleGroup = std::map<int, SaleRecord>;

// An actor of the game modules whose equipped goods CalcEquipProps sums up.
class IGameActor;

// The pet property result block that CalcPetProps overwrites on every call.
struct PetPropResult {
  int hp;
  int scale[5];  // the five attribute scale factors S0 to S4
  int physicalAttack;
  int magicAttack;
  int physicalDefence;
  int magicDefence[4];  // parts 1 to 4
  int hit;
  int dodge;
};
static_assert(sizeof(PetPropResult) == 15 * 4);

// A position of a game object in map pixels.
struct ObjectPosition {
  std::int16_t x;
  std::int16_t y;
};

// An object of the game modules standing on a map (IsInSkillArea).
class IGameObject {
 public:
  virtual int GetMapID() = 0;
  // Answers a pointer to the position; the object may use the scratch value to hold it.
  virtual const ObjectPosition* GetPosition(ObjectPosition* scratch) = 0;

 protected:
  ~IGameObject() = default;
};

// The creature property configuration. Nothing loads it, so it answers absent.
class IConfigCreatureProp {
 public:
  // The second of the record's seven values, 0 when absent.
  virtual int GetCreaturePropValue(int id) = 0;
  virtual const CreaturePropRecord* GetCreatureProp(int id) = 0;

 protected:
  ~IConfigCreatureProp() = default;
};

// The guardian configuration. A roll of 0 or below asks a draw to make its own (1..9999).
class IConfigNewDemon {
 public:
  virtual const NewDemonProperty* GetProperty(int propertyId) = 0;
  virtual const NewDemonSkill* GetSkill(int skillId) = 0;
  virtual const NewDemonSkill* RandomSkill(int quality, int roll) = 0;
  virtual const NewDemonLevelInfo* GetLevelInfo(int level) = 0;
  virtual const NewDemonStarRingItem* GetStarRingItem(int itemId) = 0;
  // Quality 1..5.
  virtual int RandomLetterQuality(int letterId, int useSecondWeights, int roll) = 0;
  // -1 when the letter id is not 1..5.
  virtual int GetLetterCol2(int letterId) = 0;
  virtual int GetLetterCol3(int letterId) = 0;
  virtual int GetLetterCol14(int letterId) = 0;
  virtual int ReservedLetterQuery(int value) = 0;
  virtual int ReservedStarRingQuery(int value) = 0;
  virtual int GetQualityWeight(int rowQuality, int columnQuality) = 0;
  // Quality 1..5.
  virtual int RandomQuality(const int* qualities, int count) = 0;
  virtual int RandomQualitySkillId(int quality) = 0;
  virtual int ReservedQuery(int value) = 0;

 protected:
  ~IConfigNewDemon() = default;
};

// The configuration manager: every table of the game behind one query interface.
class IConfigManager {
 public:
  virtual IConfigCreatureProp* GetCreaturePropConfig() = 0;

  // Map information.
  virtual const MapInfoRecord* FindMapInfo(int mapId) = 0;
  // Copies up to *count records into the array and sets *count to the number copied; 1 when
  // the records ran out before the array was full.
  virtual int CopyMapInfos(MapInfoRecord* records, int* count) = 0;
  virtual int GetMapInfoCount() = 0;

  // Naked-body parts; sex 1 man, 2 woman.
  virtual int GetNudePartResId(int occupation, int part, int sex) = 0;
  virtual int GetNudePartShowResId(int occupation, int part, int sex) = 0;

  // Monsters and goods: a zeroed default record when absent.
  virtual const MonsterRecord* GetMonster(int id) = 0;
  virtual const GoodsRecord* GetGoods(int id) = 0;
  virtual const MedicamentRecord* GetMedicament(int id) = 0;
  virtual const EquipmentRecord* GetEquipment(int id, int level) = 0;
  virtual const GoodsRecord* GetWarrant(int id) = 0;
  virtual const GoodsRecord* GetValuables(int id) = 0;

  virtual int GetActorExp(int level) = 0;
  virtual void GetFreeWeaponSound(int occupation, int* attackSound, int* hitSound) = 0;
  virtual int GetActorHeadRes(int id, int which) = 0;
  // Fills the caller's list and returns it.
  virtual std::vector<int>& GetActorHeadResList(std::vector<int>& list, int key1, int key2) = 0;
  virtual int GetGoodsSound(int id, int which) = 0;
  virtual const SecretRecord* GetSecret(int id) = 0;
  virtual float GetExpDegression(int row, int levelDifference) = 0;
  virtual const HorseRecord* GetHorse(int id) = 0;
  virtual const SuitEquipRecord* GetSuitEquip(int suitId) = 0;
  // The 15 values of the gown.
  virtual const int* GetCastellanGown(int first, int second) = 0;
  virtual const WeaponSoulLevel* GetWeaponSoulDev(int id, int level) = 0;
  virtual const TrainAddPropLevel* GetTrainAddProp(int id, int level) = 0;

  // Pets.
  virtual const PetBasePropEntry* GetPetBaseProp(int petId, int mutationLevel) = 0;
  // The 10 values of the level: level, pet id, then eight values.
  virtual const int* GetPetAddProp(int level, int petId) = 0;
  // The sixteen rates; null until their file has been read.
  virtual const PetBasePropExRates* GetPetBasePropEx() = 0;
  virtual int GetPetPotentialAdd(int index) = 0;
  virtual int GetPetGrowRate(int index) = 0;
  virtual int GetPetCarryRate(int index) = 0;
  // The blocks are the pet module's, read at fixed byte offsets; the bonus blocks may be null.
  virtual const PetPropResult* CalcPetProps(const void* pet, const void* equipmentBonus,
                                            const void* otherBonus) = 0;
  // totals: 44 entries, property totals at 1 to 43. The third argument is not used.
  virtual int CalcEquipProps(IGameActor* actor, int* totals, int unused) = 0;
  virtual const PetTitleRecord* GetPetTitle(int titleId) = 0;
  virtual const AIPetSkillRecord* GetAIPetSkill(int skillId) = 0;

  virtual int GetAvatarTransfer(int id, int which, int* value) = 0;
  virtual int GetHorseAvatar(int id, int key) = 0;
  // The 12 values of the level: level, then eleven values.
  virtual const int* GetMSUpgrade(int kind, int level, int id) = 0;
  // A zeroed default record when absent.
  virtual const MSEffectLevelRecord* GetMSEffectLevel(int id) = 0;

  // The sale table.
  virtual const SaleRecord* FindWQTrade(int saleId) = 0;
  // The group-2 sale ids listed under the key, in file order.
  virtual const std::vector<int>* GetWQTradeList(int key) = 0;
  virtual const SaleGroup* GetWQTradeGroup(int group) = 0;
  virtual int GetWQTradeListCount() = 0;

  virtual const QichengRecord* GetQicheng(int id) = 0;
  virtual int GetUpdateActorExp(int level) = 0;
  virtual float GetExpDegressionEx(int row, int levelDifference) = 0;
  virtual int GetSamsaraLightEffect(int value, int index) = 0;
  virtual const SaintWeaponSoulEType* GetSaintWeaponSoulEType(int typeId) = 0;
  virtual const SaintWeaponSoulEffect* GetSaintWeaponSoulEffect(int effectId) = 0;

  // Malls 1 to 8.
  virtual const SaleRecord* FindMallSale(int saleId, int mall) = 0;
  virtual const SaleGroup* GetMallSale(int group, int mall) = 0;

  virtual const FragmentExchangeRecord* GetFragmentExchange(int id) = 0;
  // kind 0: rectangles where pets may not attack; kind 1: the second list.
  virtual int IsInSkillArea(IGameObject* object, int kind) = 0;
  virtual const char* GetOccupationName(int occupation) = 0;
  virtual const ClanPosRecord* GetClanPosCfg(int level, int position) = 0;
  virtual IConfigNewDemon* GetNewDemonConfig() = 0;

  // Gems of the new gem system.
  virtual const EquipDiamondRecord* FindEquipDiamond(int value) = 0;
  virtual const EquipDiamondRecord* GetEquipDiamond(int id) = 0;
  virtual const EquipDiamondRecord* GetNextEquipDiamond(int id) = 0;
  // -1 when the gem is absent.
  virtual int GetEquipDiamondMaxLevel(int id) = 0;

  // The area text of the server's description, followed in the record by the server text.
  virtual const char* GetServerDesc(const char* serverName) = 0;

  // Mount stones. Names are never null.
  virtual const char* GetMSQuadrantName(int quadrant) = 0;
  virtual int GetMSQuadrantValue(int row, int quadrant) = 0;
  virtual int CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) = 0;
  virtual int GetMSEffectLevelStone(int id, std::uint16_t* stone, std::uint16_t* level) = 0;
  virtual int GetMSBaseProp(int kind, int id, int grade, int property) = 0;
  virtual std::uint16_t GetMSSpecialSkillProp(int id, int grade, int skillId) = 0;

  virtual const PetDirectionRecord* GetPetDirection(int id) = 0;
  virtual int GetPetOccpExp(int level) = 0;
  virtual const BaseInfoRecord* GetBaseInfo(int id) = 0;

  // Inner pills: the stored record, also copied to *record.
  virtual const NeiDanBaseRecord* FindNeiDanBase(int lookupKey, int level,
                                                 NeiDanBaseRecord* record) = 0;
  virtual const NeiDanBaseRecord* GetNeiDanBase(int kind, int grade, NeiDanBaseRecord* record,
                                                int unused) = 0;

  // Equipment refinement: six values, two values.
  virtual const int* GetEquipmentZL(int key1, int key2, int key3) = 0;
  virtual const int* GetEquipmentZLSuite(int key1, int key2) = 0;
  virtual const OccpPetBookIntervalRecord* GetOccpPetBookInterval(int id) = 0;
  virtual int GetEquipmentZLValue(int quality, int equipmentId) = 0;
  virtual const PetEquipCuiLianRecord* GetPetEquipCuiLianInfo(int id, int value) = 0;

 protected:
  ~IConfigManager() = default;
};
