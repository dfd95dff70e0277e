// The character tables' files. Column files are CSV in GBK (ScriptWriter.h); "row 0" is the
// first line, and the tables read their cells by 0-based column index. Repeatable rows are
// multiplied by the scale.
//
// "Data\\Scp\\actorexp.cse": row 0 is a header, data from row 1.
//   0 row number (not read) | 1 level | 2 experience needed for the level.
//   A later row with the same level replaces the earlier one.
//
// "Data\\Scp\\actorheadres.cse": row 0 is a header, data from row 1, kept in file order.
//   0 first list key (here the occupation) | 1 second list key (here the sex, 1 man, 2 woman)
//   | 2 head id | 3 to 8 the six resources of the head.
//   GetActorHeadRes finds the first row with the id; GetActorHeadResList lists the ids of the
//   rows with both keys.
//
// "Data\\Scp\\avatartransfer.cse": EVERY row is data, row 0 included (its text cells read as
//   0, so a text header stands as id 0 with zero values).
//   0 description (not read) | 1 id | 2 to 6 values 1 to 5 | 7 a further value | 8 the value
//   GetAvatarTransfer hands out.
//
// "Data\\Scp\\CastellanGown.cse": read cell by cell, not by rows. Rows 0 to 14 (row 0 is data
//   too) hold value k = row of every gown; column (i - 1) * 5 + j (1 to 25) belongs to gown
//   [i][j], i and j 1 to 5. Column 0 (here the row's label) is not read; missing cells read 0.
//
// "Data\\Scp\\CreatureNude.res": XML. The document element's children are the occupations
//   themselves (no description element: every child must be an occupation):
//     <creaturenude>
//       <occupation occupation="0" freeweaponattacksoundid="3000" freeweaponbehitsoundid="3100">
//         <part partid="0" manpartresid="..." womanpartresid="..." manpartresidshow="..."
//               womanpartresidshow="..."/>        (part ids 0 to 32)
//       </occupation>                              (occupations 0 to 5)
//     </creaturenude>
//   Every attribute shown is required; an occupation outside 0 to 5 or a part id outside 0 to
//   32 makes the whole file (and so the start-up) fail.
//
// "Data\\Scp\\monster.cse": row 0 is a header, data from row 1.
//   0 name (at most 31 bytes kept) | 1 id | 2 to 48 the monster's further values (level, hit
//   points, attack, defence, speeds, resources and so on; the table keeps them as numbers).
//   A later row with the same id replaces the earlier one.
//
// "Data\\Scp\\ExpDegression.cse": row 0 is a header, data from row 1.
//   0 description (not read) | 1 row key: 0 to 138 for GetExpDegression, 139 to 238 for
//   GetExpDegressionEx (its rows 0 to 99) | 2 to 17 the factor for the level differences -15
//   to 0 in thousandths (1000 = 1.0) | 18 the factor for difference 1 and above, plain (not
//   in thousandths).
#include <array>
#include <string>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

// A number cell from any integer (Cell takes long long, double or text).
std::string Number(long long value) { return Cell(value); }

constexpr int kOccupations = 6;
constexpr int kParts = 33;

void WriteActorExp(const GeneratorContext& context) {
  ColumnFile file({"序号", "等级", "升级经验"});
  const int levels = 150 * context.scale;
  for (int level = 1; level <= levels; ++level) {
    const long long experience = 100LL * level * level + 400LL * level;
    file.Add({Number(level), Number(level), Number(experience)});
  }
  file.Save(context.PathOf("Data\\Scp\\actorexp.cse"));
}

void WriteActorHeadRes(const GeneratorContext& context) {
  ColumnFile file(
      {"职业", "性别", "头像编号", "资源1", "资源2", "资源3", "资源4", "资源5", "资源6"});
  int id = 1;
  for (int occupation = 1; occupation < kOccupations; ++occupation) {
    for (int sex = 1; sex <= 2; ++sex) {
      for (int head = 0; head < 3 * context.scale; ++head, ++id) {
        Row row = {Number(occupation), Number(sex), Number(id)};
        for (int resource = 0; resource < 6; ++resource) {
          row.push_back(Number(10000LL + id * 10 + resource));
        }
        file.Add(std::move(row));
      }
    }
  }
  file.Save(context.PathOf("Data\\Scp\\actorheadres.cse"));
}

void WriteAvatarTransfer(const GeneratorContext& context) {
  // The header is read as the record of id 0.
  ColumnFile file({"说明", "编号", "值1", "值2", "值3", "值4", "值5", "附加值", "变身值"});
  const char* kForms[] = {"狼形", "熊形", "鹰形", "狐形"};
  const int rows = 8 * context.scale;
  for (int id = 1; id <= rows; ++id) {
    Row row = {Cell(std::string(kForms[id % 4]) + std::to_string(id)), Number(id)};
    for (int value = 1; value <= 5; ++value) row.push_back(Number(id * 100LL + value));
    row.push_back(Number(id % 3));
    row.push_back(Number(5000LL + id));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\avatartransfer.cse"));
}

void WriteCastellanGown(const GeneratorContext& context) {
  // Fifteen rows of 26 cells; row 0 is data like the others.
  auto gownRow = [](int k) {
    Row row = {Cell("第" + std::to_string(k + 1) + "项")};
    for (int column = 1; column <= 25; ++column) {
      const int i = (column - 1) / 5 + 1;
      const int j = (column - 1) % 5 + 1;
      row.push_back(Number(i * 1000LL + j * 100 + k));
    }
    return row;
  };
  ColumnFile file(gownRow(0));
  for (int k = 1; k < 15; ++k) file.Add(gownRow(k));
  file.Save(context.PathOf("Data\\Scp\\CastellanGown.cse"));
}

void WriteCreatureNude(const GeneratorContext& context) {
  TreeFile file("creaturenude");
  for (int occupation = 0; occupation < kOccupations; ++occupation) {
    TreeNode& node = file.Root().AddChild("occupation");
    node.Set("occupation", occupation)
        .Set("freeweaponattacksoundid", 3000 + occupation)
        .Set("freeweaponbehitsoundid", 3100 + occupation);
    for (int part = 0; part < kParts; ++part) {
      const long long base = 100000LL * (occupation + 1) + part * 10;
      node.AddChild("part")
          .Set("partid", part)
          .Set("manpartresid", base + 1)
          .Set("womanpartresid", base + 2)
          .Set("manpartresidshow", base + 3)
          .Set("womanpartresidshow", base + 4);
    }
  }
  file.Save(context.PathOf("Data\\Scp\\CreatureNude.res"));
}

void WriteMonsters(const GeneratorContext& context) {
  Row header = {"名称", "编号"};
  for (int column = 2; column <= 48; ++column) header.push_back("属性" + std::to_string(column));
  ColumnFile file(std::move(header));
  const std::array<const char*, 8> kNames = {"野狼", "山贼", "毒蜘蛛", "骷髅兵",
                                             "树妖", "石魔", "狐妖",   "黑风寨主"};
  const int monsters = 40 * context.scale;
  for (int index = 0; index < monsters; ++index) {
    const int id = 1001 + index;
    const int level = 1 + index % 100;
    Row row = {Cell(std::string(kNames[index % kNames.size()]) + std::to_string(index / 8 + 1)),
               Number(id),
               Number(level),
               Number(50LL * level + 100),
               Number(8LL * level),
               Number(5LL * level)};
    while (row.size() < 49) row.push_back(Number(row.size() * 10 + index % 7));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\monster.cse"));
}

void WriteExpDegression(const GeneratorContext& context) {
  Row header = {"说明", "行号"};
  for (int difference = -15; difference <= 1; ++difference) {
    header.push_back("差" + std::to_string(difference));
  }
  ColumnFile file(std::move(header));
  // Keys 0 to 138 for the first set, 139 to 238 for the second.
  for (int key = 0; key < 139 + 100; ++key) {
    Row row = {Cell(key < 139 ? "普通" : "轮回"), Number(key)};
    // Far below the monster level the factor falls off; at the same level it is whole.
    for (int difference = -15; difference <= 0; ++difference) {
      row.push_back(Number(1000 + difference * 50 - key % 10));
    }
    row.push_back(Number(1 + key % 3));
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("Data\\Scp\\ExpDegression.cse"));
}

}  // namespace

void WriteCharacterTables(const GeneratorContext& context) {
  WriteActorExp(context);
  WriteActorHeadRes(context);
  WriteAvatarTransfer(context);
  WriteCastellanGown(context);
  WriteCreatureNude(context);
  WriteMonsters(context);
  WriteExpDegression(context);
}

}  // namespace datagen
