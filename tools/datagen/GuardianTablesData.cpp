// The guardian ("守护神") tables: seven column files (".cse", CSV in GBK as ScriptWriter.h
// describes). In each, row 0 is a header that is never read and the data rows follow; columns
// are numbered from 0; every cell is an integer unless it is called a text. A text is cut to
// 31 bytes (names) or 255 bytes (descriptions). The integer columns that only the game
// modules read are named here by the use the sample data gives them.
//
// "data\\scp\\NewDemonInfo.cse", one row per guardian level:
//   0 level, 0..14 (others are reported and skipped; a level 1..14 given twice keeps its
//     first row, a repeated level 0 its last)
//   1 experience to the next level, 2 property points, 3 skill slots, 4 star-ring slots,
//   5 aptitude limit
//
// "data\\scp\\NewDemonPropertys.cse", one row per guardian property (a repeated id replaces
// the earlier row; an id of 0 or below is reported and stored all the same):
//   0 id, 1 name (text), 2 description (text), 3 kind, 4 display order,
//   5 1 when the value is shown as a number, anything else as a percentage
//   6 base value, 7..12 six value bounds, each above the one before from column 9 on
//     (a bound not above its predecessor is reported), 13..17 values per quality 1..5,
//   18..22 growth per quality 1..5, 23..28 six limits
//
// "data\\scp\\NewDemonSkills.cse", one row per guardian skill (a repeated id replaces the
// record but keeps the draw entries of its earlier row):
//   0 id (below 1 is reported, stored all the same), 1 name (text), 2 description (text),
//   3 quality 1..5 (any other value is reported and fails the whole file),
//   4 kind, 5 target, 6 cool-down, 7..10 four effect values, 11..16 six effect levels,
//   17..21 five level costs, 22..26 five level effect values, 27 icon,
//   28..32 the skill's weight in the draw of quality 1..5 (parts of 10000; 0 or below: not
//     in that draw), 33..36 four upgrade goods, 37..40 their counts, 41 sound, 42 effect
//
// "data\\scp\\NewDemonStartEquipment.cse", one row per star-ring item ("星环物品"; an id of 0
// or below is reported and skipped, a quality outside 1..5 reported and stored as 1):
//   0 id, 1 quality, 2 goods id, 3 level, 4..13 five pairs (property id, value),
//   14 name (text), 15 description (text)
//
// "data\\scp\\NewDemonLetter.cse", one row per letter ("书简"; ids outside 1..5 are reported
// and skipped; a letter that the file leaves out keeps its values on a reload):
//   0 id 1..5, 1 name (text), 2 goods id, 3 price, 4..8 the quality weights 1..5 of the first
//   draw, 9..13 those of the second (parts of 10000), 14 daily limit
//
// "data\\scp\\NewDemonQuanlityInterval.cse", one row per quality (outside 1..5 reported and
// skipped; a quality without a row weighs 0 throughout):
//   0 quality q, 1..5 the weights of qualities 1..5 in a draw made for q
//
// "data\\scp\\NewDemonQuanlitySkill.cse", rows per quality (outside 1..5 reported and
// skipped; several rows for one quality append to its list in file order):
//   0 quality q, 1 pair count n (0 or below: the row adds nothing),
//   2.. n pairs (skill id, weight in parts of 10000); the first skill listed for q is its
//   default
#include <string>
#include <string_view>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

// The writer's cells, with plain ints (the common case here) taken as they are.
std::string Cell(int value) { return datagen::Cell(static_cast<long long>(value)); }
std::string Cell(long long value) { return datagen::Cell(value); }
std::string Cell(std::string_view text) { return datagen::Cell(text); }

constexpr int kQualities = 5;
constexpr int kBasePropertyCount = 8;
constexpr int kBaseSkillCount = 10;
constexpr int kBaseStarRingCount = 10;
constexpr int kPropertyIdBase = 1;
constexpr int kSkillIdBase = 101;
constexpr int kStarRingIdBase = 2001;

const char* const kQualityNames[kQualities] = {"凡品", "良品", "精品", "极品", "神品"};

Row NumberedHeader(std::initializer_list<const char*> named, int firstNumbered, int lastNumbered) {
  Row header;
  for (const char* name : named) header.push_back(Cell(name));
  for (int column = firstNumbered; column <= lastNumbered; ++column) {
    header.push_back(Cell("列" + std::to_string(column)));
  }
  return header;
}

void WriteLevels(const GeneratorContext& context) {
  ColumnFile file({"等级", "升级经验", "属性点", "技能格", "星环格", "资质上限"});
  for (int level = 0; level <= 14; ++level) {
    file.Add({Cell(level), Cell(500LL * (level + 1) * (level + 1)), Cell(level * 2LL),
              Cell(1LL + level / 3), Cell(1LL + level / 5), Cell(1000LL + level * 100)});
  }
  file.Save(context.PathOf("data\\scp\\NewDemonInfo.cse"));
}

void WriteProperties(const GeneratorContext& context) {
  const char* const names[kBasePropertyCount] = {"力量", "体质", "智力", "敏捷",
                                                 "暴击", "闪避", "物理防御", "法术防御"};
  ColumnFile file(NumberedHeader({"ID", "名称", "描述", "类型", "顺序", "数值显示"}, 6, 28));
  const int count = kBasePropertyCount * context.scale;
  for (int index = 0; index < count; ++index) {
    const int id = kPropertyIdBase + index;
    const std::string name = names[index % kBasePropertyCount];
    Row row = {Cell(id), Cell(index < kBasePropertyCount ? name : name + std::to_string(id)),
               // A description with a comma and quotes, so the quoting is exercised.
               Cell("提升守护神的" + name + ",数值随品质成长,\"星环\"可加成"),
               Cell(index % 4LL), Cell(id),
               // Half of the properties are numbers (1), the others percentages (0 or 2).
               Cell(index % 2 == 0 ? 1LL : index % 4 == 1 ? 0LL : 2LL), Cell(10LL + index)};
    for (int j = 0; j < 6; ++j) row.push_back(Cell(j == 0 ? 0LL : 5LL * j * j + index));
    for (int q = 1; q <= kQualities; ++q) row.push_back(Cell(20LL * q + index));
    for (int q = 1; q <= kQualities; ++q) row.push_back(Cell(2LL * q));
    for (int k = 0; k < 6; ++k) row.push_back(Cell(100LL * (k + 1)));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\NewDemonPropertys.cse"));
}

// Skill index i has quality i % 5 + 1.
int SkillQuality(int index) { return index % kQualities + 1; }

void WriteSkills(const GeneratorContext& context) {
  const char* const names[kBaseSkillCount] = {"烈焰", "寒冰", "雷霆", "疾风", "磐石",
                                              "回春", "破甲", "噬魂", "天罚", "护体"};
  ColumnFile file(NumberedHeader({"ID", "名称", "描述", "品质"}, 4, 42));
  const int count = kBaseSkillCount * context.scale;
  for (int index = 0; index < count; ++index) {
    const int id = kSkillIdBase + index;
    const int quality = SkillQuality(index);
    const std::string name = names[index % kBaseSkillCount];
    Row row = {Cell(id), Cell(index < kBaseSkillCount ? name : name + std::to_string(id)),
               Cell(std::string(kQualityNames[quality - 1]) + "技能:" + name + ",对目标造成伤害"),
               Cell(quality)};
    row.push_back(Cell(index % 3LL));             // 4 kind
    row.push_back(Cell(1LL + index % 2));         // 5 target
    row.push_back(Cell(3000LL + 500 * quality));  // 6 cool-down
    for (int k = 0; k < 4; ++k) row.push_back(Cell(10LL * quality + k));  // 7..10
    for (int k = 0; k < 6; ++k) row.push_back(Cell(k + 1LL));              // 11..16
    for (int k = 0; k < 5; ++k) row.push_back(Cell(1000LL * (k + 1)));     // 17..21
    for (int k = 0; k < 5; ++k) row.push_back(Cell(5LL * (k + 1)));        // 22..26
    row.push_back(Cell(50000LL + id));                                     // 27 icon
    // The skill weighs most in its own quality's draw and a little in the next one; the
    // other draws leave it out (weight 0).
    for (int q = 1; q <= kQualities; ++q) {
      const long long weight = q == quality ? 3000 : q == quality % kQualities + 1 ? 800 : 0;
      row.push_back(Cell(weight));
    }
    for (int k = 0; k < 4; ++k) row.push_back(Cell(30001LL + k));  // 33..36
    for (int k = 0; k < 4; ++k) row.push_back(Cell(k + 1LL));      // 37..40
    row.push_back(Cell(700LL + index % 7));                        // 41 sound
    row.push_back(Cell(800LL + index % 9));                        // 42 effect
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\NewDemonSkills.cse"));
}

void WriteStarRingItems(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"ID", "品质", "物品ID", "等级"}, 4, 13));
  const int count = kBaseStarRingCount * context.scale;
  for (int index = 0; index < count; ++index) {
    const int id = kStarRingIdBase + index;
    const int quality = index % kQualities + 1;
    Row row = {Cell(id), Cell(quality), Cell(40001LL + index), Cell(10LL * quality)};
    // Higher qualities carry more property pairs; the unused pairs are 0.
    for (int k = 0; k < 5; ++k) {
      const bool used = k < quality;
      row.push_back(Cell(used ? kPropertyIdBase + (index + k) % kBasePropertyCount : 0LL));
      row.push_back(Cell(used ? 5LL * quality + k : 0LL));
    }
    row.push_back(Cell(std::string(kQualityNames[quality - 1]) + "星环" + std::to_string(id)));
    row.push_back(Cell("镶嵌后提升守护神属性"));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\NewDemonStartEquipment.cse"));
}

void WriteLetters(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"ID", "名称", "物品ID", "价格"}, 4, 14));
  const char* const names[5] = {"残破书简", "普通书简", "精致书简", "珍贵书简", "传世书简"};
  // Each row's weights add up to 10000; the second draw favours the higher qualities.
  const long long weightsA[5][5] = {{7000, 2500, 500, 0, 0},
                                    {5000, 3500, 1200, 300, 0},
                                    {3000, 4000, 2200, 700, 100},
                                    {1500, 3500, 3000, 1500, 500},
                                    {0, 2000, 4000, 3000, 1000}};
  const long long weightsB[5][5] = {{5000, 3500, 1500, 0, 0},
                                    {3000, 4000, 2300, 700, 0},
                                    {1000, 3500, 3500, 1700, 300},
                                    {0, 2500, 4000, 2500, 1000},
                                    {0, 0, 4000, 4000, 2000}};
  for (int id = 1; id <= 5; ++id) {
    Row row = {Cell(id), Cell(names[id - 1]), Cell(45000LL + id), Cell(1000LL * id * id)};
    for (const long long weight : weightsA[id - 1]) row.push_back(Cell(weight));
    for (const long long weight : weightsB[id - 1]) row.push_back(Cell(weight));
    row.push_back(Cell(10LL - id));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\NewDemonLetter.cse"));
}

void WriteQualityIntervals(const GeneratorContext& context) {
  ColumnFile file({"品质", "凡品", "良品", "精品", "极品", "神品"});
  // A draw for quality q lands mostly on q, sometimes one above or below.
  for (int q = 1; q <= kQualities; ++q) {
    Row row = {Cell(q)};
    for (int column = 1; column <= kQualities; ++column) {
      const int distance = column > q ? column - q : q - column;
      row.push_back(Cell(distance == 0 ? 6000LL : distance == 1 ? 1500LL : 250LL));
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\NewDemonQuanlityInterval.cse"));
}

void WriteQualitySkills(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"品质", "数量"}, 2, 9));
  constexpr int kPairsPerRow = 4;
  const int skillCount = kBaseSkillCount * context.scale;
  for (int q = 1; q <= kQualities; ++q) {
    // The skills of quality q, a few to a row; several rows append to one list.
    Row row;
    int pairs = 0;
    const auto flush = [&] {
      if (pairs == 0) return;
      row.insert(row.begin(), {Cell(q), Cell(pairs)});
      file.Add(std::move(row));
      row.clear();
      pairs = 0;
    };
    for (int index = q - 1; index < skillCount; index += kQualities) {
      row.push_back(Cell(kSkillIdBase + index));
      row.push_back(Cell(pairs % 2 == 0 ? 4000LL : 1000LL));
      if (++pairs == kPairsPerRow) flush();
    }
    flush();
  }
  // A row whose count is 0 adds nothing.
  file.Add({Cell(1), Cell(0)});
  file.Save(context.PathOf("data\\scp\\NewDemonQuanlitySkill.cse"));
}

}  // namespace

void WriteGuardianTables(const GeneratorContext& context) {
  WriteLevels(context);
  WriteProperties(context);
  WriteSkills(context);
  WriteStarRingItems(context);
  WriteLetters(context);
  WriteQualityIntervals(context);
  WriteQualitySkills(context);
}

}  // namespace datagen
