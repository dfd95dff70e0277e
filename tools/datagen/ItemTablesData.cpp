// The goods tables: the five goods files, the goods sounds and the two refinement files.
//
// Every file is a column file (see ScriptWriter.h); row 0 is a header of texts.
//
// The five goods files share columns 0 to 26; data from row 1:
//   0  goods id              1  name (at most 31 bytes are kept)
//   2  goods class: 1 equipment, 2 medicament, 3 warrant, 4 valuables (5 here: Xiuyan duty)
//   3  required level        4  price               5  sell price          6  icon
//   7  drop model            8  stack limit (what one pack holds; the sale tables check
//                               their pack sizes against it)
//   9  to 16  further goods values (weight, colour, bind rule, ...)
//   17 description (at most 255 bytes are kept)
//   18 to 26  more goods values
// and then by file:
//   "Data\\Scp\\Equipment.cse", 93 columns. 27 to 34 equipment values (position, occupation,
//     sex, durability, ...); 35 to 42 four (low, high) pairs that grow with the enhancement
//     level: (35, 36) physical attack, (37, 38) magic attack, (39, 40) physical defence,
//     (41, 42) magic defence; 43 a further value; 44 and 45, 70 and 71, ..., 86 and 87 ten
//     (property, value) pairs; 46 to 69 further values; 88 to 92 last values, of which 91 is
//     the base of the refinement value.
//   "Data\\Scp\\Medicament.cse", 33 columns: 27 to 31 medicament values (effect, amount,
//     interval, cold time group, duration), 32 the extra value.
//   "Data\\Scp\\Warrant.cse" and "Data\\Scp\\Valuables.cse": the shared columns only.
//   "Data\\Scp\\XiuyanDuties.cse", 30 columns: 27 to 29 duty values (duty, target, reward).
// Ids: equipment 10001 on, medicaments 20001 on, warrants 30001 on, valuables 40001 on,
// Xiuyan duties 50001 on; the count of each multiplies by the scale. Past its 9999th row a
// kind goes on 100000 higher (10001 to 19999, then 110001 to 119999, ...), so that no scale
// makes two kinds share an id. Equipment 10002 has 100 in every enhanced column (106 at level
// 1, 113 at level 2); equipment 10004 has 0 there (0 at every level).
//
// "Data\\Scp\\GoodsSound.cse", data from row 1: 0 the goods name (not read), 1 goods id,
//   2 the sound set's name (not read), 3 to 9 seven sound ids. A later row of an id replaces
//   the earlier one; the last row here replaces the sounds of equipment 10001.
// "data\\scp\\EquipmentZL.cse", every row read (the text header is the key (0, 0, 0) with
//   zeros): 0 equipment kind, 1 grade, 2 quality (each a byte), 3 to 8 six refinement values.
// "data\\scp\\EquipmentZLSuite.cse", every row read likewise: 0 suite, 1 piece count (bytes),
//   2 the second value, 3 the first value.
#include <array>
#include <string>
#include <string_view>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

// The cells of these files are ints and texts.
std::string Cell(int value) { return datagen::Cell(static_cast<long long>(value)); }
std::string Cell(std::string_view text) { return datagen::Cell(text); }

constexpr int kEquipmentColumns = 93;
constexpr int kMedicamentColumns = 33;
constexpr int kPlainGoodsColumns = 27;
constexpr int kXiuyanDutiesColumns = 30;

Row Header(int columns) {
  static constexpr std::array<std::string_view, 18> kNames = {
      "编号", "名称", "类别", "需求等级", "价格", "售价", "图标", "掉落模型", "叠加数量",
      "重量", "颜色", "绑定", "c12",      "c13",  "c14",  "c15",  "c16",      "描述"};
  Row header;
  for (int c = 0; c < columns; ++c) {
    header.push_back(c < static_cast<int>(kNames.size()) ? std::string(kNames[c])
                                                         : "c" + std::to_string(c));
  }
  return header;
}

// A name from the list, numbered once the list is used up.
std::string NameOf(const std::string_view* names, int count, int index) {
  std::string name(names[index % count]);
  if (index >= count) name += std::to_string(index / count + 1);
  return name;
}

// The id of a kind's row (see "Ids" above).
int GoodsId(int firstId, int index) { return firstId + index % 9999 + index / 9999 * 100000; }

// Columns 0 to 26 of a goods row; the kind's columns follow.
Row GoodsColumns(int id, const std::string& name, int goodsClass, int level, int price,
                 int stackLimit, const std::string& description) {
  Row row;
  row.push_back(Cell(id));
  row.push_back(Cell(name));
  row.push_back(Cell(goodsClass));
  row.push_back(Cell(level));
  row.push_back(Cell(price));
  row.push_back(Cell(price / 4));
  row.push_back(Cell(1000 + id % 1000));  // icon
  row.push_back(Cell(2000 + id % 1000));  // drop model
  row.push_back(Cell(stackLimit));
  for (int c = 9; c <= 16; ++c) row.push_back(Cell((id + c) % 7));
  row.push_back(Cell(description));
  for (int c = 18; c <= 26; ++c) row.push_back(Cell(c == 18 ? level / 10 : 0));
  return row;
}

void WriteEquipment(const GeneratorContext& context) {
  static constexpr std::string_view kNames[] = {"青铜剑", "铁甲", "玄铁刀", "布衣", "法杖", "长弓",
                                                "皮靴",   "护腕", "头盔",   "玉佩", "戒指", "项链"};
  constexpr int kNameCount = static_cast<int>(std::size(kNames));
  ColumnFile file(Header(kEquipmentColumns));
  const int count = kNameCount * context.scale;
  for (int i = 0; i < count; ++i) {
    const int id = GoodsId(10001, i);
    const int level = 1 + (i * 7) % 80;
    Row row = GoodsColumns(id, NameOf(kNames, kNameCount, i), 1, level, 500 + 120 * (i % 40), 1,
                           "可以装备的物品，强化后属性提升。");
    // 27 to 34: position, occupation, sex, durability and the like.
    const int position = 5 + i % 8;
    for (int value : {position, i % 6, i % 3, 100 + i % 50, 0, 0, level, 0}) {
      row.push_back(Cell(value));
    }
    // 35 to 42: the enhanced pairs; 10002 has 100 everywhere, 10004 nothing.
    for (int c = 35; c <= 42; ++c) {
      int value = 10 + level * 2 + (c - 35) * 3 + i % 9;
      if (id == 10002) value = 100;
      if (id == 10004) value = 0;
      row.push_back(Cell(value));
    }
    row.push_back(Cell(i % 4));       // 43
    row.push_back(Cell(1 + i % 43));  // 44: the first pair's property
    row.push_back(Cell(5 + i % 20));  // 45: its value
    for (int c = 46; c <= 69; ++c) row.push_back(Cell((i + c) % 5));
    for (int pair = 1; pair < 10; ++pair) {  // 70 to 87
      row.push_back(Cell(pair <= i % 4 ? 1 + (i + pair * 5) % 43 : 0));
      row.push_back(Cell(pair <= i % 4 ? 2 + pair : 0));
    }
    for (int value : {0, 0, 0, 20 + 5 * (i % 6), i % 3}) row.push_back(Cell(value));  // 88-92
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\Equipment.cse"));
}

void WriteMedicaments(const GeneratorContext& context) {
  static constexpr std::string_view kNames[] = {"金创药", "回神丹", "大还丹", "清心散",
                                                "解毒丸", "还魂丹", "行军散", "逍遥丸"};
  static constexpr int kStacks[] = {20, 50, 99};
  constexpr int kNameCount = static_cast<int>(std::size(kNames));
  ColumnFile file(Header(kMedicamentColumns));
  const int count = kNameCount * context.scale;
  for (int i = 0; i < count; ++i) {
    const int id = GoodsId(20001, i);
    Row row = GoodsColumns(id, NameOf(kNames, kNameCount, i), 2, 1 + (i * 5) % 60,
                           20 + 15 * (i % 8), kStacks[i % 3], "服用后恢复生命或法力。");
    // 27 to 31: effect, amount, interval, cold time group, duration; 32 the extra value.
    for (int value :
         {1 + i % 4, 100 + 50 * (i % 8), 1000, 1 + i % 3, i % 2 == 0 ? 0 : 10000, i % 5}) {
      row.push_back(Cell(value));
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\Medicament.cse"));
}

void WritePlainGoods(const GeneratorContext& context, const char* fileName, int firstId,
                     int goodsClass, const std::string_view* names, int nameCount, int stackLimit,
                     const char* description) {
  ColumnFile file(Header(kPlainGoodsColumns));
  const int count = nameCount * context.scale;
  for (int i = 0; i < count; ++i) {
    file.Add(GoodsColumns(GoodsId(firstId, i), NameOf(names, nameCount, i), goodsClass,
                          1 + i % 50, 100 + 40 * (i % 10), stackLimit, description));
  }
  file.Save(context.PathOf(fileName));
}

void WriteXiuyanDuties(const GeneratorContext& context) {
  static constexpr std::string_view kNames[] = {"修炎令·初", "修炎令·中", "修炎令·高", "修炎令·极"};
  constexpr int kNameCount = static_cast<int>(std::size(kNames));
  ColumnFile file(Header(kXiuyanDutiesColumns));
  const int count = kNameCount * context.scale;
  for (int i = 0; i < count; ++i) {
    Row row = GoodsColumns(GoodsId(50001, i), NameOf(kNames, kNameCount, i), 5,
                           20 + 10 * (i % 4), 0, 1, "完成修炎任务的凭证。");
    for (int value : {1 + i % 4, 100 + i, 500 * (1 + i % 4)}) row.push_back(Cell(value));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\XiuyanDuties.cse"));
}

void WriteGoodsSounds(const GeneratorContext& context) {
  ColumnFile file(
      {"名称", "编号", "音效组", "拾取", "放下", "使用", "装备", "卸下", "损坏", "强化"});
  const int equipment = 12 * context.scale;
  const int medicaments = 8 * context.scale;
  const auto add = [&file](int id, const char* set, int base) {
    Row row = {Cell("物品" + std::to_string(id)), Cell(id), Cell(set)};
    for (int s = 0; s < 7; ++s) row.push_back(Cell(base + s));
    file.Add(std::move(row));
  };
  for (int i = 0; i < equipment; ++i) add(GoodsId(10001, i), "金属", 3001 + 10 * (i % 4));
  for (int i = 0; i < medicaments; ++i) add(GoodsId(20001, i), "药瓶", 3101);
  add(10001, "金属", 3201);  // replaces the first row of 10001
  file.Save(context.PathOf("Data\\Scp\\GoodsSound.cse"));
}

void WriteRefinement(const GeneratorContext& context) {
  ColumnFile zl({"装备类型", "品级", "品质", "值1", "值2", "值3", "值4", "值5", "值6"});
  for (int kind = 1; kind <= 4; ++kind) {
    for (int grade = 1; grade <= 5; ++grade) {
      for (int quality = 1; quality <= 3; ++quality) {
        Row row = {Cell(kind), Cell(grade), Cell(quality)};
        for (int v = 0; v < 6; ++v)
          row.push_back(Cell(kind * 100 + grade * 10 + quality * (v + 1)));
        zl.Add(std::move(row));
      }
    }
  }
  zl.Save(context.PathOf("data\\scp\\EquipmentZL.cse"));

  ColumnFile suite({"套装", "件数", "值2", "值1"});
  for (int suiteId = 1; suiteId <= 4; ++suiteId) {
    for (int pieces = 2; pieces <= 8; pieces += 2) {
      suite.Add(
          {Cell(suiteId), Cell(pieces), Cell(suiteId * pieces), Cell(suiteId * 100 + pieces)});
    }
  }
  suite.Save(context.PathOf("data\\scp\\EquipmentZLSuite.cse"));
}

}  // namespace

void WriteItemTables(const GeneratorContext& context) {
  WriteEquipment(context);
  WriteMedicaments(context);
  static constexpr std::string_view kWarrants[] = {"回城卷", "传送符", "藏宝图",
                                                   "任务令", "通行证", "帮会令"};
  WritePlainGoods(context, "Data\\Scp\\Warrant.cse", 30001, 3, kWarrants,
                  static_cast<int>(std::size(kWarrants)), 10, "使用后可以前往指定的地点。");
  static constexpr std::string_view kValuables[] = {"红宝石", "蓝宝石", "翡翠",
                                                    "金条",   "夜明珠", "玛瑙"};
  WritePlainGoods(context, "Data\\Scp\\Valuables.cse", 40001, 4, kValuables,
                  static_cast<int>(std::size(kValuables)), 99, "珍贵的宝物，可以出售或镶嵌。");
  WriteXiuyanDuties(context);
  WriteGoodsSounds(context);
  WriteRefinement(context);
}

}  // namespace datagen
