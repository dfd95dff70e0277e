// The mount and mount-stone tables' files. Column files are CSV in GBK (ScriptWriter.h); "row
// 0" is the first line, and the tables read their cells by 0-based column index. Several of
// these tables read row 0 as data; their first line is then either a header that stands as a
// record of id 0 or, where that is not allowed, already data. Repeatable rows are multiplied by
// the scale.
//
// "data\\scp\\horse.cse": EVERY row is data; the header (row 0) stands as horse 0, its texts
//   in the name and description.
//   0 id | 1 name (31 bytes kept) | 2 to 9 eight values (speed, level, skin, ...) | 10
//   description (255 bytes kept) | 11, 12 two more values. A later id replaces the earlier.
//
// "data\\scp\\horseavatar.cse": EVERY row is data; the header stands as id 0 without pairs.
//   0 description (not read) | 1 horse id | (2, 3), (4, 5), ..., (12, 13) six (key, avatar)
//   pairs; GetHorseAvatar answers the avatar of the first pair with the key.
//
// "data\\scp\\MSBaseProp.cse": rows 0 and 1 are headers, data from row 2.
//   0 kind 0 to 3 (other rows are ignored) | 1 stone id | 2 grade 0 to 4 (other rows are
//   ignored) | 3 not read | 4 to 7 four values | then three lists of property entries, five
//   columns per entry: code, not read, third, first, second value:
//     list 1, 17 entries from column 8 (codes at 8, 13, ..., 88);
//     list 2, 5 entries from column 93 (codes at 93, ..., 113);
//     list 3, 17 entries from column 118 (codes at 118, ..., 198; the last column is 202).
//   A list ends at its first code 0. Each row fills one grade of the stone (kind, id).
//
// "Data\\scp\\MSEffectLevel.cse": row 0 is a header, data from row 1.
//   0 id | 1 name (127 bytes kept) | then 30 groups of three columns, group i (0 to 29) at
//   3i + 2: the level of the stone, the stone code (3i + 3), a column that is not read.
//   Stone codes are 16-bit; a stone's grade is its code / 100, here the id of its row.
//
// "Data\\scp\\MSQuadrant.cse": EVERY row is data, so there is no header line: a row whose
//   column 0 is not a quadrant 1 to 8 (a text header reads as 0) makes the load fail.
//   0 quadrant | 1 name (any length) | 2 to 4 the quadrant's values of rows 1 to 3.
//
// "Data\\scp\\MSRevertGoodsNum.cse": EVERY row is data, so the file starts with data (a text
//   header would stand as key 0 of map 0); a row whose column 1 is not a map 0 to 2 makes the
//   load fail.
//   0 description (not read) | 1 map: 0 base number of goods by stone count, 1 bonus by stone
//   grade, 2 percentage added by stone level | 2 key | 3 value. A later key replaces.
//
// "Data\\scp\\MSUpgrade.cse": row 0 is a header, data from row 1.
//   0 kind 0 to 3 | 1 level 1 to 50 | 2 stone id | 3 to 13 eleven values. A row with another
//   kind or level is reported in the trace and skipped.
//
// "Data\\scp\\WorkSkillScp\\NeiDanBase.cse": EVERY row is data (so no header line); a file
//   without rows fails.
//   0 kind | 1 name (16 bytes kept) | 2 grade | 3 level limit | 4 to 17 fourteen values | 18
//   text (127 bytes kept) | 19 to 21 three values | 22 text (127 bytes kept) | 23 to 39
//   seventeen values, 25 being the lookup key that FindNeiDanBase maps to the kind.
#include <algorithm>
#include <array>
#include <string>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

// A number cell from any integer (Cell takes long long, double or text).
std::string Number(long long value) { return Cell(value); }

Row NumberedHeader(Row header, int lastColumn, const char* prefix) {
  while (static_cast<int>(header.size()) <= lastColumn) {
    header.push_back(prefix + std::to_string(header.size()));
  }
  return header;
}

void WriteHorses(const GeneratorContext& context) {
  // The header is read as horse 0.
  ColumnFile file({"编号", "名称", "速度", "等级", "外形", "品质", "耐力", "饱食度", "价格", "寿命",
                   "描述", "坐骑技能", "进阶编号"});
  const std::array<const char*, 5> kNames = {"赤兔", "的卢", "乌骓", "绝影", "爪黄飞电"};
  const int horses = 10 * context.scale;
  for (int id = 1; id <= horses; ++id) {
    Row row = {Number(id), Cell(std::string(kNames[id % kNames.size()]) + std::to_string(id))};
    const long long values[8] = {120 + id % 60, 1 + id % 80, 7000 + id,   1 + id % 5,
                                 100,           100,         5000LL * id, 30};
    for (const long long value : values) row.push_back(Number(value));
    row.push_back(Cell("日行千里，夜行八百，\"良驹\"编号" + std::to_string(id)));
    row.push_back(Number(200 + id % 4));
    row.push_back(Number(id + 1 <= horses ? id + 1 : 0));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\horse.cse"));
}

void WriteHorseAvatars(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"说明", "坐骑编号"}, 13, "键值"));
  const int horses = 10 * context.scale;
  for (int id = 1; id <= horses; ++id) {
    Row row = {Cell("坐骑外形"), Number(id)};
    for (int pair = 0; pair < 6; ++pair) {
      // The fifth pair repeats the second pair's key: the first one answers.
      const int key = pair == 4 ? 2 : pair + 1;
      row.push_back(Number(key));
      row.push_back(Number(70000LL + id * 10 + pair));
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\horseavatar.cse"));
}

void WriteMSBaseProps(const GeneratorContext& context) {
  constexpr int kLastColumn = 118 + 5 * 16 + 4;
  ColumnFile file(NumberedHeader({"阶", "编号", "品级", "备注", "值1", "值2", "值3", "值4"},
                                 kLastColumn, "列"));
  file.Add(
      NumberedHeader({"kind", "id", "grade", "note", "v1", "v2", "v3", "v4"}, kLastColumn, "c"));
  // Fills a list of entries from column first on, ending the list with a code 0 when it is not
  // full.
  auto addList = [](Row& row, int first, int capacity, int used, int codeBase) {
    while (static_cast<int>(row.size()) < first) row.push_back(Number(0));
    for (int j = 0; j < capacity; ++j) {
      const bool inUse = j < used;
      const int code = inUse ? codeBase + j : 0;
      // code, not read, third, first, second
      row.push_back(Number(code));
      row.push_back(Number(0));
      row.push_back(Number(inUse ? 3 * code : 0));
      row.push_back(Number(inUse ? code % 7 : 0));
      row.push_back(Number(inUse ? 10 * code : 0));
    }
  };
  const int stones = 3 * context.scale;
  for (int kind = 0; kind < 4; ++kind) {
    for (int id = 1; id <= stones; ++id) {
      for (int grade = 0; grade < 5; ++grade) {
        Row row = {Number(kind), Number(id), Number(grade), Cell("基础属性")};
        for (int value = 0; value < 4; ++value)
          row.push_back(Number(kind * 1000 + grade * 10 + value));
        addList(row, 8, 17, 3 + grade, 1);      // codes 1..
        addList(row, 93, 5, 2, 101);            // codes 101..
        addList(row, 118, 17, 2 + grade, 201);  // codes 201..
        file.Add(std::move(row));
      }
    }
  }
  // Rows the table ignores: a kind out of range and a grade out of range.
  file.Add({Number(4), Number(1), Number(0)});
  file.Add({Number(0), Number(1), Number(5)});
  file.Save(context.PathOf("data\\scp\\MSBaseProp.cse"));
}

int EffectLevelIds(const GeneratorContext& context) {
  // Stone codes are 16-bit: id * 100 + 30 stays below 65536.
  return std::min(5 * context.scale, 600);
}

void WriteMSEffectLevels(const GeneratorContext& context) {
  Row header = {"编号", "名称"};
  for (int i = 0; i < 30; ++i) {
    header.push_back("等级" + std::to_string(i + 1));
    header.push_back("灵石" + std::to_string(i + 1));
    header.push_back("说明" + std::to_string(i + 1));
  }
  ColumnFile file(std::move(header));
  const std::array<const char*, 5> kNames = {"青龙石", "白虎石", "朱雀石", "玄武石", "麒麟石"};
  for (int id = 1; id <= EffectLevelIds(context); ++id) {
    Row row = {Number(id),
               Cell(std::string(kNames[(id - 1) % kNames.size()]) + std::to_string(id))};
    for (int i = 0; i < 30; ++i) {
      row.push_back(Number(i + 1));
      row.push_back(Number(id * 100LL + i + 1));
      row.push_back(Cell("效果"));
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\scp\\MSEffectLevel.cse"));
}

void WriteMSQuadrants(const GeneratorContext& context) {
  const std::array<const char*, 8> kNames = {"乾", "坤", "震", "巽", "坎", "离", "艮", "兑"};
  auto quadrantRow = [&kNames](int quadrant) {
    return Row{Number(quadrant), Cell(std::string(kNames[quadrant - 1]) + "位"),
               Number(quadrant * 10), Number(quadrant * 20), Number(quadrant * 30)};
  };
  ColumnFile file(quadrantRow(1));
  for (int quadrant = 2; quadrant <= 8; ++quadrant) file.Add(quadrantRow(quadrant));
  file.Save(context.PathOf("Data\\scp\\MSQuadrant.cse"));
}

void WriteMSRevertGoods(const GeneratorContext& context) {
  ColumnFile file({Cell("数量基数"), Number(0), Number(1), Number(10)});
  for (int count = 2; count <= 10; ++count) {
    file.Add({Cell("数量基数"), Number(0), Number(count), Number(10LL * count)});
  }
  for (int grade = 1; grade <= EffectLevelIds(context); ++grade) {
    file.Add({Cell("品级奖励"), Number(1), Number(grade), Number(2LL * grade)});
  }
  for (int level = 1; level <= 30; ++level) {
    file.Add({Cell("等级加成"), Number(2), Number(level), Number(5LL * level)});
  }
  file.Save(context.PathOf("Data\\scp\\MSRevertGoodsNum.cse"));
}

void WriteMSUpgrades(const GeneratorContext& context) {
  ColumnFile file(NumberedHeader({"阶", "等级", "编号"}, 13, "值"));
  const int stones = 2 * context.scale;
  for (int kind = 0; kind < 4; ++kind) {
    for (int id = 1; id <= stones; ++id) {
      for (int level = 1; level <= 50; ++level) {
        Row row = {Number(kind), Number(level), Number(id)};
        for (int value = 3; value <= 13; ++value) {
          row.push_back(Number(kind * 10000LL + level * 100 + value));
        }
        file.Add(std::move(row));
      }
    }
  }
  file.Save(context.PathOf("Data\\scp\\MSUpgrade.cse"));
}

void WriteNeiDanBase(const GeneratorContext& context) {
  // Kinds 1 to 4, grades 1 to 5 each; the level limit grows with the grade.
  auto pillRow = [](int kind, int grade) {
    Row row = {Number(kind), Cell("内丹" + std::to_string(kind) + "-" + std::to_string(grade)),
               Number(grade), Number(grade * 20)};
    for (int value = 4; value <= 17; ++value)
      row.push_back(Number(kind * 100 + grade * 10 + value));
    row.push_back(Cell("凝神聚气，提升宠物属性"));
    for (int value = 19; value <= 21; ++value) row.push_back(Number(grade * value));
    row.push_back(Cell("需要炼丹术" + std::to_string(grade) + "级"));
    for (int column = 23; column <= 39; ++column) {
      // Column 25 is the lookup key of the kind.
      row.push_back(Number(column == 25 ? 9000 + kind : kind + column));
    }
    return row;
  };
  ColumnFile file(pillRow(1, 1));
  const int kinds = 4 * context.scale;
  for (int kind = 1; kind <= kinds; ++kind) {
    for (int grade = 1; grade <= 5; ++grade) {
      if (kind == 1 && grade == 1) continue;
      file.Add(pillRow(kind, grade));
    }
  }
  file.Save(context.PathOf("Data\\scp\\WorkSkillScp\\NeiDanBase.cse"));
}

}  // namespace

void WriteMountTables(const GeneratorContext& context) {
  WriteHorses(context);
  WriteHorseAvatars(context);
  WriteMSBaseProps(context);
  WriteMSEffectLevels(context);
  WriteMSQuadrants(context);
  WriteMSRevertGoods(context);
  WriteMSUpgrades(context);
  WriteNeiDanBase(context);
}

}  // namespace datagen
