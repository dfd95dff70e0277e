// The pet tables: nine column files (".cse", CSV in GBK as ScriptWriter.h describes) and three
// tree files (".res", XML in GBK). Columns are numbered from 0 and every cell is an integer
// unless it is called a text; a missing cell reads as 0 or "". Texts are cut to the size named
// (in bytes, the terminator included). The integer columns that only the game modules read are
// named here by the use the sample data gives them.
//
// "data\\scp\\PetBaseProp.cse": rows 0 and 1 are headers; one row per pet and mutation level
// from row 2 (a row with a level outside 0..7 is reported and skipped; a repeated pet and
// level replaces the earlier row, the pet's other levels stay):
//   0 pet id (the pet block holds it in one byte: 1..255), 1 mutation level 0..7,
//   2 name (text, 32), 3 carry level, 4..6 three potential points,
//   7..10 force, constitution, celerity and mental at level 1,
//   11..14 the shares in percent of magic defence parts 1..4 (the pet property calculation)
//
// "data\\scp\\PetAddProp.cse": row 0 the header; one row per pet and level (a level outside
// 1..130 is reported and skipped; a level without a row reads as ten zeros):
//   0 level, 1 pet id, 2..7 force, constitution, celerity, mental, wisdom and potential added,
//   8 HP added (the pet property calculation), 9 experience to the next level
//
// "data\\scp\\PetBasePropEx.res": the keys are attributes of the document element itself:
//   "PotentialAdd" (list of 5), "Grow_rate" (list of 5), "Carry_rate" (list of 7), in
//   hundredths; then the sixteen rates "celerity_rateof_ps", "mental_rateof_ms",
//   "force_rateof_pa", "mental_rateof_ma", "constit_rateof_pd", "wisdom_rateof_md",
//   "celerity_rateof_veracity", "celerity_rateof_hedge", "constit_rateof_hp",
//   "default_physics_suddenly", "default_magic_suddenly", "default_base_veracity",
//   "default_base_hedge", "veracity_rate", "hedge_rate", "attack_rate" (a missing rate takes
//   its default: 3, 3, 40, 40, 150, 150, 5, 2, 400, 1, 1, 40, 2, 20, 20, 20). The sample
//   leaves "attack_rate" out.
//
// "data\\scp\\PetTitle.cse": row 0 the header; one row per title (a repeated id replaces):
//   0 id, 1 title (text, 10: at most nine bytes are kept)
//
// "Data\\scp\\AIPetSkill.res": every child element of the document element is one skill (so
// the file has no description element; a repeated "PetSkillID" is reported, the later wins):
//   "PetSkillID", "SkillV2ID" (default -1), "Name" (text, 33), "SkillType",
//   "CommonColding" (ms), "Probabilitys" and "Probabilitys_EX" (lists of 8, parts of 10000),
//   "ImgResID", "ProbabilityFlag"; when that is 1, also "Probabilitys1" .. "Probabilitys7"
//   (lists of 8). The element name is free ("skill").
//
// "Data\\scp\\SkillAreaManage.res": every child element of the document element is one map's
// area (no description element), keyed "MapID" (an area without it takes the map id of the
// area before it, 0 for the first); its children, by element name without regard to case:
//   "ForbidPetAttack" with "rect" = "left,top,right,bottom" in map pixels (right and bottom
//   are outside), one rectangle each; "ForbidPetSkill" with "skills" = up to 64 skill ids.
//   A repeated map id replaces the earlier area.
//
// "data\\scp\\WorkSkillScp\\OccpPetBookInterval.cse": row 0 the header; one row per book (a
// repeated id replaces): 0 id, 1..6 six level bounds, 7..12 six success rates,
// 13..18 six goods ids, 19..24 six goods counts
//
// "data\\scp\\workskillscp\\PetEquipCuiLianInfo.cse": every row is read, row 0 too (its id
// cell is the text "ID", which reads as 0); a file without rows fails. Several rows per id,
// kept in file order; the lookup takes the first row of the id whose column 5 lies in the
// same hundred as the value asked for:
//   0 pet equipment id, 1 name (text, 64), 2 tempering grade, 3 goods needed, 4 goods count,
//   5 tempering value (100 per grade), 6 money, 7..26 twenty property ids,
//   27..46 their values, 47..66 their success rates
//
// "data\\scp\\WorkSkillScp\\MSSpecialSkillProp.cse": every row is read, row 0 too; a row with
// id 0 (the header's text) is passed over. Per mount stone (a repeated id replaces):
//   0 mount-stone id, 1 not read, then 27 groups of five from column 2: skill id (low 16
//   bits; 0 leaves the group empty), not read, value 4, value 5 (low 16 bits), value 6 (low
//   16 bits: what GetMSSpecialSkillProp answers for the skill at every grade 1..7)
//
// "data\\scp\\PetDirectionConfig.cse": every row is read, row 0 too (its id reads as 0, so
// the data starts at id 1; a repeated id is reported, the later row wins):
//   0 id, 1 name (text, 32), 2..11 ten values (the sample: steps of a walk per direction),
//   12..17 six 16-bit values (low 16 bits kept; offsets), 18 description (text, 512),
//   19 value
//
// "data\\scp\\PetOccpExp.cse": every row is read, row 0 too (its texts make an entry 0 -> 0);
// column 0 is not read, 1 level (the key; a repeated one replaces), 2 experience
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

using datagen::Cell;
std::string Cell(int value) { return Cell(static_cast<long long>(value)); }

constexpr int kBasePets = 6;
constexpr int kMutationLevels = 8;
constexpr int kSampleLevels = 120;  // levels 121..130 stay without rows
constexpr int kMSSpecialSkillGroups = 27;

const char* const kPetNames[kBasePets] = {"雪狐", "火麒麟", "玄龟", "青鸾", "白虎", "灵猴"};

// Pet ids stay within the byte of the pet block for the sample; a large scale goes past it.
int PetId(int index) { return index + 1; }

Row NumberedHeader(std::initializer_list<const char*> named, int firstNumbered, int lastNumbered) {
  Row header;
  for (const char* name : named) header.push_back(Cell(name));
  for (int column = firstNumbered; column <= lastNumbered; ++column) {
    header.push_back(Cell("列" + std::to_string(column)));
  }
  return header;
}

std::string PetName(int index) {
  const std::string name = kPetNames[index % kBasePets];
  return index < kBasePets ? name : name + std::to_string(PetId(index));
}

void WritePetBaseProps(const GeneratorContext& context) {
  ColumnFile file({"PetID", "MutationLevel", "Name", "CarryLevel", "Potential1", "Potential2",
                   "Potential3", "Force", "Constitution", "Celerity", "Mental", "MagicDef1",
                   "MagicDef2", "MagicDef3", "MagicDef4"});
  // The second header row, in the designers' words.
  file.Add({Cell("宠物ID"), Cell("变异等级"), Cell("名称"), Cell("携带等级"), Cell("潜力1"),
            Cell("潜力2"), Cell("潜力3"), Cell("力量"), Cell("体质"), Cell("敏捷"), Cell("智力"),
            Cell("法防1"), Cell("法防2"), Cell("法防3"), Cell("法防4")});
  const int pets = kBasePets * context.scale;
  for (int index = 0; index < pets; ++index) {
    for (int mutation = 0; mutation < kMutationLevels; ++mutation) {
      const int growth = 10 * mutation;
      file.Add({Cell(PetId(index)), Cell(mutation), Cell(PetName(index)),
                Cell(5 * (index % kBasePets)), Cell(3 + mutation), Cell(2 + mutation),
                Cell(1 + mutation), Cell(20 + growth + index % 5), Cell(18 + growth),
                Cell(15 + growth), Cell(16 + growth + index % 3),
                // The four magic defence parts share out their total.
                Cell(40), Cell(30), Cell(20), Cell(10)});
    }
  }
  file.Save(context.PathOf("data\\scp\\PetBaseProp.cse"));
}

void WritePetAddProps(const GeneratorContext& context) {
  ColumnFile file(
      {"等级", "宠物ID", "力量", "体质", "敏捷", "智力", "智慧", "潜力", "生命", "升级经验"});
  const int pets = kBasePets * context.scale;
  for (int index = 0; index < pets; ++index) {
    for (int level = 1; level <= kSampleLevels; ++level) {
      file.Add({Cell(level), Cell(PetId(index)), Cell(2 * level), Cell(2 * level),
                Cell(level + level / 2), Cell(level + index % 3), Cell(level), Cell(5),
                Cell(40 * level), Cell(100LL * level * level)});
    }
  }
  file.Save(context.PathOf("data\\scp\\PetAddProp.cse"));
}

void WritePetBasePropEx(const GeneratorContext& context) {
  TreeFile file("PetBasePropEx");
  file.Root()
      .SetList("PotentialAdd", {5, 6, 7, 8, 10})
      .SetList("Grow_rate", {0, 10, 20, 35, 50})
      .SetList("Carry_rate", {0, 5, 10, 15, 20, 25, 30})
      .Set("celerity_rateof_ps", 3)
      .Set("mental_rateof_ms", 3)
      .Set("force_rateof_pa", 40)
      .Set("mental_rateof_ma", 40)
      .Set("constit_rateof_pd", 150)
      .Set("wisdom_rateof_md", 150)
      .Set("celerity_rateof_veracity", 5)
      .Set("celerity_rateof_hedge", 2)
      .Set("constit_rateof_hp", 400)
      .Set("default_physics_suddenly", 1)
      .Set("default_magic_suddenly", 1)
      .Set("default_base_veracity", 40)
      .Set("default_base_hedge", 2)
      .Set("veracity_rate", 20)
      .Set("hedge_rate", 20);
  file.Save(context.PathOf("data\\scp\\PetBasePropEx.res"));
}

void WritePetTitles(const GeneratorContext& context) {
  const char* const titles[] = {"初出茅庐", "小有名气", "威震一方", "名扬天下", "绝世神宠"};
  constexpr int kTitles = static_cast<int>(std::size(titles));
  ColumnFile file({"ID", "称号"});
  const int count = kTitles * context.scale;
  for (int index = 0; index < count; ++index) {
    const std::string title = titles[index % kTitles];
    // Nine bytes are kept: scaled titles carry a short number instead of a second word.
    file.Add({Cell(index + 1),
              Cell(index < kTitles ? title : title.substr(0, 4) + std::to_string(index % 100))});
  }
  file.Save(context.PathOf("data\\scp\\PetTitle.cse"));
}

std::vector<long long> Probabilities(int seed) {
  std::vector<long long> values;
  for (int i = 0; i < 8; ++i) values.push_back(500LL * ((seed + i) % 8) + 250);
  return values;
}

void WriteAIPetSkills(const GeneratorContext& context) {
  const char* const names[] = {"撕咬", "烈焰吐息", "寒冰护体", "雷霆一击", "疾风步", "回春术"};
  constexpr int kSkills = static_cast<int>(std::size(names));
  TreeFile file("AIPetSkill");
  const int count = kSkills * context.scale;
  for (int index = 0; index < count; ++index) {
    TreeNode& skill = file.Root().AddChild("skill");
    skill.Set("PetSkillID", 1001LL + index);
    // Every third skill has no skill of the new system ("SkillV2ID" left out: -1).
    if (index % 3 != 2) skill.Set("SkillV2ID", 2001LL + index);
    skill.Set("Name", names[index % kSkills])
        .Set("SkillType", index % 3LL)
        .Set("CommonColding", 1500LL + 500 * (index % 4))
        .SetList("Probabilitys", Probabilities(index))
        .SetList("Probabilitys_EX", Probabilities(index + 3))
        .Set("ImgResID", 30001LL + index);
    // Half of the skills give a list per pet character as well.
    const bool flagged = index % 2 == 1;
    skill.Set("ProbabilityFlag", flagged ? 1LL : 0LL);
    if (flagged) {
      for (int list = 1; list <= 7; ++list) {
        skill.SetList("Probabilitys" + std::to_string(list), Probabilities(index + list));
      }
    }
  }
  file.Save(context.PathOf("Data\\scp\\AIPetSkill.res"));
}

void WriteSkillAreas(const GeneratorContext& context) {
  TreeFile file("SkillAreaManage");
  // The sample maps 1 and 2: the town squares where pets may not attack.
  TreeNode& town = file.Root().AddChild("area");
  town.Set("MapID", 1);
  town.AddChild("ForbidPetAttack").SetList("rect", {100, 100, 400, 300});
  town.AddChild("ForbidPetAttack").SetList("rect", {600, 50, 800, 200});
  town.AddChild("ForbidPetSkill").SetList("skills", {1002, 1004});
  TreeNode& field = file.Root().AddChild("area");
  field.Set("MapID", 2);
  field.AddChild("forbidpetattack").SetList("rect", {0, 0, 256, 256});
  // Further maps for a large scale, one rectangle each.
  for (int index = 1; index < context.scale; ++index) {
    TreeNode& area = file.Root().AddChild("area");
    area.Set("MapID", 1000LL + index);
    area.AddChild("ForbidPetAttack").SetList("rect", {0, 0, 100LL + index % 100, 100});
  }
  file.Save(context.PathOf("Data\\scp\\SkillAreaManage.res"));
}

void WriteOccpPetBookIntervals(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"ID"}, 1, 24));
  const int count = 5 * context.scale;
  for (int index = 0; index < count; ++index) {
    Row row = {Cell(index + 1)};
    for (int k = 0; k < 6; ++k) row.push_back(Cell(10 * (k + 1) + index));    // 1..6
    for (int k = 0; k < 6; ++k) row.push_back(Cell(9000 - 1200 * k));         // 7..12
    for (int k = 0; k < 6; ++k) row.push_back(Cell(60001 + 10 * index + k));  // 13..18
    for (int k = 0; k < 6; ++k) row.push_back(Cell(k + 1));                   // 19..24
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\WorkSkillScp\\OccpPetBookInterval.cse"));
}

void WritePetEquipCuiLianInfo(const GeneratorContext& context) {
  const char* const names[] = {"兽牙项圈", "灵羽护符", "玄铁爪套"};
  constexpr int kEquipments = static_cast<int>(std::size(names));
  ColumnFile file(
      NumberedHeader({"ID", "名称", "淬炼等级", "所需物品", "物品数量", "淬炼值", "金钱"}, 7, 66));
  const int count = kEquipments * context.scale;
  for (int index = 0; index < count; ++index) {
    // Four grades per equipment; their tempering values are 120, 250, 380, 510: one per
    // hundred, with the hundreds 0 and 4 left out.
    for (int grade = 1; grade <= 4; ++grade) {
      Row row = {
          Cell(index + 1), Cell(names[index % kEquipments]), Cell(grade),       Cell(70001 + grade),
          Cell(grade * 2), Cell(130 * grade - 10),           Cell(1000 * grade)};
      for (int k = 0; k < 20; ++k) row.push_back(Cell(k < 4 ? k + 1 : 0));                 // 7..26
      for (int k = 0; k < 20; ++k) row.push_back(Cell(k < 4 ? 5 * grade * (k + 1) : 0));   // 27..46
      for (int k = 0; k < 20; ++k) row.push_back(Cell(k < 4 ? 10000 - 1500 * grade : 0));  // 47..66
      file.Add(std::move(row));
    }
  }
  file.Save(context.PathOf("data\\scp\\workskillscp\\PetEquipCuiLianInfo.cse"));
}

void WriteMSSpecialSkills(const GeneratorContext& context) {
  Row header = {Cell("ID"), Cell("备注")};
  for (int group = 1; group <= kMSSpecialSkillGroups; ++group) {
    const std::string number = std::to_string(group);
    for (const char* name : {"技能", "说明", "数值4_", "数值5_", "数值6_"}) {
      header.push_back(Cell(name + number));
    }
  }
  ColumnFile file(std::move(header));
  const int count = 6 * context.scale;
  for (int index = 0; index < count; ++index) {
    Row row = {Cell(301 + index), Cell("坐骑石")};
    // Three special skills per stone, then empty groups up to the last.
    for (int group = 0; group < kMSSpecialSkillGroups; ++group) {
      if (group < 3) {
        row.insert(row.end(), {Cell(501 + group + index % 4), Cell("特技"), Cell(100 * (group + 1)),
                               Cell(group + 1), Cell(10 + 5 * group)});
      } else {
        row.insert(row.end(), {Cell(0), Cell(""), Cell(0), Cell(0), Cell(0)});
      }
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\WorkSkillScp\\MSSpecialSkillProp.cse"));
}

void WritePetDirections(const GeneratorContext& context) {
  const char* const directions[] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};
  constexpr int kDirections = static_cast<int>(std::size(directions));
  ColumnFile file(NumberedHeader({"ID", "名称"}, 2, 19));
  const int count = kDirections * context.scale;
  for (int index = 0; index < count; ++index) {
    Row row = {Cell(index + 1), Cell(std::string("宠物朝向") + directions[index % kDirections])};
    for (int k = 0; k < 10; ++k) row.push_back(Cell(k * (index % kDirections + 1)));  // 2..11
    for (int k = 0; k < 6; ++k) row.push_back(Cell(k % 2 == 0 ? -8 * k : 8 * k));     // 12..17
    row.push_back(
        Cell(std::string("宠物面向") + directions[index % kDirections] + "时的站位与偏移"));  // 18
    row.push_back(Cell(index % kDirections));                                                 // 19
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\PetDirectionConfig.cse"));
}

void WritePetOccpExp(const GeneratorContext& context) {
  ColumnFile file({"序号", "等级", "经验"});
  const int levels = 100 * context.scale;
  for (int level = 1; level <= levels; ++level) {
    file.Add({Cell(level), Cell(level), Cell(50LL * level * level + 100)});
  }
  file.Save(context.PathOf("data\\scp\\PetOccpExp.cse"));
}

}  // namespace

void WritePetTables(const GeneratorContext& context) {
  WritePetBaseProps(context);
  WritePetAddProps(context);
  WritePetBasePropEx(context);
  WritePetTitles(context);
  WriteAIPetSkills(context);
  WriteSkillAreas(context);
  WriteOccpPetBookIntervals(context);
  WritePetEquipCuiLianInfo(context);
  WriteMSSpecialSkills(context);
  WritePetDirections(context);
  WritePetOccpExp(context);
}

}  // namespace datagen
