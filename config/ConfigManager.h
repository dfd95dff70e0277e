#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "config/CharacterTables.h"
#include "config/EquipmentTables.h"
#include "config/GuardianTables.h"
#include "config/ItemTables.h"
#include "config/MapInfoTable.h"
#include "config/MountStoneTables.h"
#include "config/MountTables.h"
#include "config/OtherTables.h"
#include "config/PetBaseTables.h"
#include "config/PetLevelTables.h"
#include "config/SaleTables.h"
#include "interfaces/ConfigManager.h"
#include "interfaces/Global.h"
#include "interfaces/Script.h"

// The tables that LoadAllScript loads, in the order it loads them.
enum class ConfigTable {
  MapInfo,
  CreatureNude,
  Monster,
  Goods,
  ActorExp,
  ActorHeadRes,
  GoodsSound,
  Secret,
  ExpDegression,
  Horse,
  SuitEquip,
  CastellanGown,
  WeaponSoul,
  TrainAddProp,
  PetBaseProp,
  PetAddProp,
  PetBasePropEx,
  PetTitle,
  AIPetSkill,
  AvatarTransfer,
  HorseAvatar,
  MSEffectLevel,
  MSUpgradeProp,
  WQTrade,
  Qicheng,
  UpdateActorExp,
  SamsaraLightEffect,
  Mall,
  SkillAreaManage,
  FragmentExchange,
  ClanPosCfg,
  EquipDiamond,
  NewDemon,
  MSQuadrant,
  ServerDesc,
  MSRevertGoodsNum,
  MSBaseProp,
  MSSpecialSkillProp,
  PetDirection,
  PetOccpExp,
  BaseInfo,
  NeiDanBase,
  EquipmentZL,
  EquipmentZLSuite,
  OccpPetBookInterval,
  PetEquipCuiLianInfo,
};
inline constexpr int kConfigTableCount = static_cast<int>(ConfigTable::PetEquipCuiLianInfo) + 1;

// Owns every configuration table of the game, loads them all at start-up and answers the
// modules' queries. The process has exactly one, g_ConfigManager.
class CConfigManager : public IConfigManager {
 public:
  CConfigManager() = default;
  ~CConfigManager();
  CConfigManager(const CConfigManager&) = delete;
  CConfigManager& operator=(const CConfigManager&) = delete;

  // The script component every table loads its files through: g's script update interface,
  // handed over once g has created it (before LoadAllScript) and taken back with null when g
  // releases it. While there is none, every table fails to load, without a trace line.
  static void SetScriptLoader(IScriptUpdateManager* loader);
  static IScriptUpdateManager* GetScriptLoader();
  // The global service object, which tables ask for what g knows (the client type, the
  // modules CalcEquipProps reads through): handed over by g before LoadAllScript, taken back
  // with null. While there is none, a table takes the default client type 1 and
  // CalcEquipProps answers 0.
  static void SetGlobal(IGlobal* global);
  static IGlobal* GetGlobal();

  // Loads every table in the fixed order and stops at the first that fails; 1 when all
  // loaded. The creature property configuration is not loaded.
  int LoadAllScript();
  // Loads one table as LoadAllScript does, with the failure line LoadAllScript adds for it;
  // non-zero when it loaded. The tables it depends on must have loaded before.
  int LoadOneTable(ConfigTable table);
  // The tables whose records a table reads while it loads, all earlier in the order.
  static std::span<const ConfigTable> DependenciesOf(ConfigTable table);
  // The manager the modules are given: the one whose LoadAllScript loaded every table (g hands
  // it to the modules right then), until it is destroyed; null before. Tables that answer
  // through other tables' queries ask it.
  static IConfigManager* GetPublished();

  IConfigCreatureProp* GetCreaturePropConfig() override;
  const MapInfoRecord* FindMapInfo(int mapId) override;
  int CopyMapInfos(MapInfoRecord* records, int* count) override;
  int GetMapInfoCount() override;
  int GetNudePartResId(int occupation, int part, int sex) override;
  int GetNudePartShowResId(int occupation, int part, int sex) override;
  const MonsterRecord* GetMonster(int id) override;
  const GoodsRecord* GetGoods(int id) override;
  const MedicamentRecord* GetMedicament(int id) override;
  const EquipmentRecord* GetEquipment(int id, int level) override;
  const GoodsRecord* GetWarrant(int id) override;
  const GoodsRecord* GetValuables(int id) override;
  int GetActorExp(int level) override;
  void GetFreeWeaponSound(int occupation, int* attackSound, int* hitSound) override;
  int GetActorHeadRes(int id, int which) override;
  std::vector<int>& GetActorHeadResList(std::vector<int>& list, int key1, int key2) override;
  int GetGoodsSound(int id, int which) override;
  const SecretRecord* GetSecret(int id) override;
  float GetExpDegression(int row, int levelDifference) override;
  const HorseRecord* GetHorse(int id) override;
  const SuitEquipRecord* GetSuitEquip(int suitId) override;
  const int* GetCastellanGown(int first, int second) override;
  const WeaponSoulLevel* GetWeaponSoulDev(int id, int level) override;
  const TrainAddPropLevel* GetTrainAddProp(int id, int level) override;
  const PetBasePropEntry* GetPetBaseProp(int petId, int mutationLevel) override;
  const int* GetPetAddProp(int level, int petId) override;
  const PetBasePropExRates* GetPetBasePropEx() override;
  int GetPetPotentialAdd(int index) override;
  int GetPetGrowRate(int index) override;
  int GetPetCarryRate(int index) override;
  const PetPropResult* CalcPetProps(const void* pet, const void* equipmentBonus,
                                    const void* otherBonus) override;
  int CalcEquipProps(IGameActor* actor, int* totals, int unused) override;
  const PetTitleRecord* GetPetTitle(int titleId) override;
  const AIPetSkillRecord* GetAIPetSkill(int skillId) override;
  int GetAvatarTransfer(int id, int which, int* value) override;
  int GetHorseAvatar(int id, int key) override;
  const int* GetMSUpgrade(int kind, int level, int id) override;
  const MSEffectLevelRecord* GetMSEffectLevel(int id) override;
  const SaleRecord* FindWQTrade(int saleId) override;
  const std::vector<int>* GetWQTradeList(int key) override;
  const SaleGroup* GetWQTradeGroup(int group) override;
  int GetWQTradeListCount() override;
  const QichengRecord* GetQicheng(int id) override;
  int GetUpdateActorExp(int level) override;
  float GetExpDegressionEx(int row, int levelDifference) override;
  int GetSamsaraLightEffect(int value, int index) override;
  const SaintWeaponSoulEType* GetSaintWeaponSoulEType(int typeId) override;
  const SaintWeaponSoulEffect* GetSaintWeaponSoulEffect(int effectId) override;
  const SaleRecord* FindMallSale(int saleId, int mall) override;
  const SaleGroup* GetMallSale(int group, int mall) override;
  const FragmentExchangeRecord* GetFragmentExchange(int id) override;
  int IsInSkillArea(IGameObject* object, int kind) override;
  const char* GetOccupationName(int occupation) override;
  const ClanPosRecord* GetClanPosCfg(int level, int position) override;
  IConfigNewDemon* GetNewDemonConfig() override;
  const EquipDiamondRecord* FindEquipDiamond(int value) override;
  const EquipDiamondRecord* GetEquipDiamond(int id) override;
  const EquipDiamondRecord* GetNextEquipDiamond(int id) override;
  int GetEquipDiamondMaxLevel(int id) override;
  const char* GetServerDesc(const char* serverName) override;
  const char* GetMSQuadrantName(int quadrant) override;
  int GetMSQuadrantValue(int row, int quadrant) override;
  int CalcMSRevertGoodsNum(const std::uint16_t* stones, int count) override;
  int GetMSEffectLevelStone(int id, std::uint16_t* stone, std::uint16_t* level) override;
  int GetMSBaseProp(int kind, int id, int grade, int property) override;
  std::uint16_t GetMSSpecialSkillProp(int id, int grade, int skillId) override;
  const PetDirectionRecord* GetPetDirection(int id) override;
  int GetPetOccpExp(int level) override;
  const BaseInfoRecord* GetBaseInfo(int id) override;
  const NeiDanBaseRecord* FindNeiDanBase(int lookupKey, int level,
                                         NeiDanBaseRecord* record) override;
  const NeiDanBaseRecord* GetNeiDanBase(int kind, int grade, NeiDanBaseRecord* record,
                                        int unused) override;
  const int* GetEquipmentZL(int key1, int key2, int key3) override;
  const int* GetEquipmentZLSuite(int key1, int key2) override;
  const OccpPetBookIntervalRecord* GetOccpPetBookInterval(int id) override;
  int GetEquipmentZLValue(int quality, int equipmentId) override;
  const PetEquipCuiLianRecord* GetPetEquipCuiLianInfo(int id, int value) override;

 protected:
  // Loads one table of the sequence; non-zero when it loaded.
  virtual int LoadTable(ConfigTable table);

 private:
  // Declaration order is construction order; destruction runs in reverse.
  CConfigCreatureProp m_ConfigCreatureProp;
  CConfigMapInfo m_ConfigMapInfo;
  CConfigCreatureNude m_ConfigCreatureNude;
  CConfigMonster m_ConfigMonster;
  CConfigGoods m_ConfigGoods;
  CConfigActorExp m_ConfigActorExp;
  CConfigActorHeadRes m_ConfigActorHeadRes;
  CConfigGoodsSound m_ConfigGoodsSound;
  CConfigSecret m_ConfigSecret;
  CConfigExpDegression m_ConfigExpDegression;
  CConfigHorse m_ConfigHorse;
  CConfigSuitEquip m_ConfigSuitEquip;
  CConfigCastellanGown m_ConfigCastellanGown;
  CConfigWeaponSoul m_ConfigWeaponSoul;
  CConfigTrainAddProp m_ConfigTrainAddProp;
  CConfigPetBaseProp m_ConfigPetBaseProp;
  CConfigPetAddProp m_ConfigPetAddProp;
  CConfigPetBasePropEx m_ConfigPetBasePropEx;
  PetPropResult m_PetPropResult{};  // written by CalcPetProps
  CConfigPetTitle m_ConfigPetTitle;
  CConfigAIPetSkill m_ConfigAIPetSkill;
  CConfigAvatarTransfer m_ConfigAvatarTransfer;
  CConfigHorseAvatar m_ConfigHorseAvatar;
  CConfigMSEffectLevel m_ConfigMSEffectLevel;
  CConfigMSUpgradeProp m_ConfigMSUpgradeProp;
  CConfigWQTrade m_ConfigWQTrade;
  CConfigQicheng m_ConfigQicheng;
  CConfigUpdateActorExp m_ConfigUpdateActorExp;
  CConfigSamsaraLightEffect m_ConfigSamsaraLightEffect;
  CConfigMall m_ConfigMall;
  CConfigFragmentExchange m_ConfigFragmentExchange;
  CConfigEquipDiamond m_ConfigEquipDiamond;
  CConfigSkillAreaManage m_ConfigSkillAreaManage;
  CConfigClanPosCfg m_ConfigClanPosCfg;
  CConfigNewDemon m_ConfigNewDemon;
  CConfigMSQuadrant m_ConfigMSQuadrant;
  CConfigServerDesc m_ConfigServerDesc;
  CConfigMSRevertGoodsNum m_ConfigMSRevertGoodsNum;
  CConfigMSBaseProp m_ConfigMSBaseProp;
  CConfigMSSpecialSkillProp m_ConfigMSSpecialSkillProp;
  CConfigPetDirection m_ConfigPetDirection;
  CConfigPetOccpExp m_ConfigPetOccpExp;
  CConfigBaseInfo m_ConfigBaseInfo;
  CConfigNeiDanBase m_ConfigNeiDanBase;
  CConfigEquipmentZL m_ConfigEquipmentZL;
  CConfigEquipmentZLSuite m_ConfigEquipmentZLSuite;
  CConfigOccpPetBookInterval m_ConfigOccpPetBookInterval;
  CConfigPetEquipCuiLianInfo m_ConfigPetEquipCuiLianInfo;
};

// The configuration manager of the process: constructed with every table empty before the
// entry point runs, destroyed after it returns.
extern CConfigManager g_ConfigManager;
