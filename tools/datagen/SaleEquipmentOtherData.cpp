// The files of the sale, equipment and other tables. Column files are CSV in GBK
// (ScriptWriter.h); "row 0" is the first line, and the tables read their cells by 0-based
// column index. A file read "from row 0" has no header of its own: its first line is read as
// data too, so these files start with a line of text labels that reads as a record of id 0
// with zero values (where that would disturb the table, the file has no label line at all).
// Repeatable rows are multiplied by the scale.
//
// Sale rows: the eight malls "Data\\Scp\\AnnualMall.cse", "Data\\Scp\\CrossSvrMall.cse",
// "Data\\Scp\\DuihuanMall.cse", "Data\\Scp\\XmasMall.cse", "Data\\Scp\\honourtradeitem.cse",
// "Data\\Scp\\DDGB_Mall.cse", "Data\\Scp\\Sground_Low_Honour_Mall.cse",
// "Data\\Scp\\Sground_High_Honour_Mall.cse" (malls 1 to 8) and the sale table
// "Data\\Scp\\WQTrade.cse" share one layout, read from row 0 (the label line is sale 0 of
// group 0):
//   0 sale id | 1 group | 2 name (31 bytes kept) | 3 price | 4 not read | 5 to 14 ten values;
//   in the sale table 8 is how many of a gift pack one purchase buys (at most 1 in group 3,
//   the gift packs) and 12 the key under which a group-2 sale is listed | 15 material count
//   (0 to 10) | 16 a short text (31 bytes) | 17 description (511 bytes) | 18 a value |
//   then per material j = 0.. count-1: 19+3j goods id (never 0) | 20+3j a value the malls
//   keep (the sale table does not read it) | 21+3j count, at most the goods' stack limit
//   (column 8 of the goods files; the sale table fails above it, a mall only reports it).
//   A sale id appears once per group; the same id may stand in two groups.
//
// "Data\\Scp\\FragmentExchange.cse": rows 0 and 1 are headers, data from row 2.
//   0 row kind (1 or 2; any other kind is reported and skipped) | 1 not read | 2 id | 3 to 9
//   seven values. A repeated id is reported and the later row wins.
//
// "Data\\Scp\\ClanPosCfg.cse": read from row 0 (the label line is level 0, position 0).
//   0 clan level | 1 position | 2 to 6 five values. A level and position pair appears once.
//
// "Data\\Scp\\SuitEquip.res": XML; under top node 1 one element per suit with the keys
//   suitequipid, suitequipname (31 bytes), suitemaxpiece (2 to 15; more reads as 15) and
//   suiteeffectpiece2 .. suiteeffectpieceN (N = suitemaxpiece): twelve integers each.
//
// "data\\scp\\TrainAddProp.cse": row 0 is a header, data from row 1.
//   0 id | 1, 2 two values of the item | then ten blocks of 15 columns, level L at
//   3 + 15 (L - 1): fourteen values and the level's name (31 bytes). Level 10 is 138 to 152.
//
// "Data\\Scp\\SamsaraLightEffect.cse": no header, every row is data, thresholds from the
//   highest down: 0 threshold | 1 to 5 the five effect values for a light of at least it.
//
// "Data\\Scp\\WeaponSoulDev.cse": row 0 is a header, data from row 1.
//   0 not read | 1 weapon soul id (once) | 2, 3 two values | 4 to 63 the levels 0 to 59, each
//   a text "a|b|c|d" of four integers.
// "Data\\Scp\\WeaponSoulExp.cse": row 0 is a header, data from row 1.
//   0 not read | 1 weapon soul id of WeaponSoulDev.cse | 2 to 61 the experience of levels 0
//   to 59, at most 30000.
// "Data\\Scp\\SaintWeaponSoulETable.cse": row 0 is a header, data from row 1.
//   0 effect type id (once) | 1 not read | 2 count | 3 .. the type's effect ids, at most count
//   of them.
//
// "Data\\scp\\WorkSkillScp\\EquipDiamond.cse": read from row 0 (the label line is gem 0 of
//   series 0, level 0). 0 gem id (once) | 1 not read | 2 level | 3 series (both 0 to 255) |
//   4 a value FindEquipDiamond looks for | 5 to 16 twelve values.
//
// "Data\\Scp\\secret.res": XML; under top node 1 one element per recipe with the keys
//   secretid, condition (255 bytes), magicbottlegoodsid, magicbottlesource (127),
//   stufftotal, per material k = 1..stufftotal (at most 20 are kept) stuffgoodsidk,
//   stuffnumk (default 1), stuffsourcek (127), epuratetime (default 1), epurateresult (127),
//   epurateluafunction (255), countonlineprecision (default 5, at least 5).
//
// "Data\\Update\\Servers.scp": XML read from top node 0 (no description element): the child
//   named "ISPS" holds the network providers, each its areas, each its servers; every one of
//   them has a "desc". Area and server descriptions are cut at their first "(", so
//   "长安(推荐)" is the server "长安"; at most 11 bytes of a provider, 19 of an area and 9 of
//   a server are kept.
//
// "Data\\Scp\\QichengTable.cse": read from row 0 (the label line is id 0).
//   0 id | 1 name (31 bytes) | 2 to 7 six values.
//
// "data\\scp\\update_actorexp.cse": row 0 is a header, data from row 1.
//   0 not read | 1 level | 2 experience; levels above 100 are never answered.
//
// "Data\\Scp\\baseinfo.cse": read from row 0 (the label line is id 0).
//   0 id | 1 name (31 bytes) | 2 a value | 3, 4 two texts (127 bytes) | 5, 6 the two layout
//   values of the 800x600 client | 7, 8 two short texts (31 bytes) | 9, 10 two values |
//   11, 12 the two layout values of the 1024x768 client.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/Families.h"

namespace datagen {

namespace {

// A cell of a whole number (an int would convert to long long and double alike).
std::string Number(long long value) { return Cell(value); }

// Goods of the item tables that sales ask for, with the stack limit the goods files give
// them (column 8): a material's count stays within it.
struct MaterialGoods {
  int id;
  int stackLimit;
};
constexpr std::array<MaterialGoods, 4> kMaterials = {{
    {20001, 20},  // medicaments
    {20002, 50},
    {30001, 10},  // a warrant
    {40001, 99},  // valuables
}};

constexpr std::array<const char*, 8> kMallFiles = {
    "Data\\Scp\\AnnualMall.cse",
    "Data\\Scp\\CrossSvrMall.cse",
    "Data\\Scp\\DuihuanMall.cse",
    "Data\\Scp\\XmasMall.cse",
    "Data\\Scp\\honourtradeitem.cse",
    "Data\\Scp\\DDGB_Mall.cse",
    "Data\\Scp\\Sground_Low_Honour_Mall.cse",
    "Data\\Scp\\Sground_High_Honour_Mall.cse",
};

Row SaleLabels() {
  Row labels = {"销售ID", "组",       "名称", "价格", "备注", "值5",    "值6",
                "值7",    "单次数量", "值9",  "值10", "值11", "列表键", "值13",
                "值14",   "材料数",   "标签", "说明", "值18"};
  for (int j = 1; j <= 10; ++j) {
    const std::string n = std::to_string(j);
    labels.push_back("材料" + n);
    labels.push_back("材料值" + n);
    labels.push_back("数量" + n);
  }
  return labels;
}

// A sale row: its columns 0 to 18, then the materials (item, value, count).
Row SaleRow(int saleId, int group, const std::string& name, int buyCount, int listKey,
            int materialCount) {
  Row row = {Number(saleId), Number(group), Cell(name), Number(100LL * (saleId % 50 + 1)),
             Cell("—")};
  for (int column = 5; column <= 14; ++column) {
    if (column == 8) {
      row.push_back(Number(buyCount));
    } else if (column == 12) {
      row.push_back(Number(listKey));
    } else {
      row.push_back(Number(static_cast<long long>(saleId % 7 + column)));
    }
  }
  row.push_back(Number(materialCount));
  row.push_back(Cell(group == 3 ? "礼包" : "商品"));
  row.push_back(Cell(name + "，限时出售，数量有限。"));
  row.push_back(Number(saleId % 3));
  for (int j = 0; j < materialCount; ++j) {
    const MaterialGoods& goods = kMaterials[(saleId + j) % kMaterials.size()];
    row.push_back(Number(goods.id));
    row.push_back(Number(j + 1));
    row.push_back(Number(1 + (saleId + j) % goods.stackLimit));
  }
  return row;
}

void WriteMalls(const GeneratorContext& context) {
  const char* kGoodsNames[] = {"金疮药", "回神丹", "传送卷", "玄铁", "灵石", "羽翼"};
  for (std::size_t mall = 0; mall < kMallFiles.size(); ++mall) {
    ColumnFile file(SaleLabels());
    const int perGroup = 4 * context.scale;
    for (int group = 1; group <= 3; ++group) {
      for (int i = 0; i < perGroup; ++i) {
        const int saleId = static_cast<int>(mall + 1) * 10000 + group * 1000 + i + 1;
        // Every fourth sale asks for nothing; the others for one to three materials.
        const int materials = i % 4 == 3 ? 0 : i % 4 + 1;
        file.Add(SaleRow(saleId, group, std::string(kGoodsNames[i % 6]) + std::to_string(i + 1), 1,
                         0, materials));
      }
    }
    // The same sale offered in a second group is a sale of its own there.
    const int shared = static_cast<int>(mall + 1) * 10000 + 1000 + 1;
    file.Add(SaleRow(shared, 4, "兑换特惠", 1, 0, 1));
    file.Save(context.PathOf(kMallFiles[mall]));
  }
}

void WriteWQTrade(const GeneratorContext& context) {
  ColumnFile file(SaleLabels());
  const int rows = 6 * context.scale;
  for (int i = 0; i < rows; ++i) {
    // Group 1: ordinary sales.
    file.Add(SaleRow(100001 + i, 1, "商城货品" + std::to_string(i + 1), 5, 0, i % 3));
    // Group 2: listed under keys 1 to 3 in file order.
    file.Add(SaleRow(200001 + i, 2, "分类货品" + std::to_string(i + 1), 1, i % 3 + 1, 1));
    // Group 3: gift packs, one per purchase, holding two to four goods.
    file.Add(SaleRow(300001 + i, 3, "新手礼包" + std::to_string(i + 1), 1, 0, 2 + i % 3));
  }
  file.Save(context.PathOf("Data\\Scp\\WQTrade.cse"));
}

void WriteFragmentExchange(const GeneratorContext& context) {
  ColumnFile file(
      {"类型", "说明", "编号", "碎片", "碎片数", "兑换物", "兑换数", "值7", "值8", "值9"});
  file.Add({"kind", "note", "id", "fragment", "fragments", "goods", "count", "v7", "v8", "v9"});
  const int rows = 8 * context.scale;
  for (int i = 1; i <= rows; ++i) {
    const MaterialGoods& goods = kMaterials[i % kMaterials.size()];
    file.Add({Number(i % 2 + 1), Cell("碎片兑换" + std::to_string(i)), Number(5000 + i),
              Number(60000 + i % 5), Number(10 * (i % 4 + 1)), Number(goods.id), Number(1),
              Number(i % 2), Number(0), Number(i)});
  }
  file.Save(context.PathOf("Data\\Scp\\FragmentExchange.cse"));
}

void WriteClanPosCfg(const GeneratorContext& context) {
  ColumnFile file({"帮会等级", "职位", "招人", "踢人", "任命", "仓库", "公告"});
  const int levels = 5 * context.scale;
  for (int level = 1; level <= levels; ++level) {
    for (int position = 1; position <= 6; ++position) {
      Row row = {Number(level), Number(position)};
      for (int right = 0; right < 5; ++right) row.push_back(Number(position <= 2 + right ? 1 : 0));
      file.Add(std::move(row));
    }
  }
  file.Save(context.PathOf("Data\\Scp\\ClanPosCfg.cse"));
}

void WriteSuitEquip(const GeneratorContext& context) {
  TreeFile file("suitequip");
  file.Root().AddChild("about").Set("text", "套装配置");
  TreeNode& suits = file.Root().AddChild("suits");
  const char* kNames[] = {"玄武套装", "青龙套装", "白虎套装", "朱雀套装"};
  const int count = 8 * context.scale;
  for (int i = 1; i <= count; ++i) {
    // Two to eight pieces; the last suit claims twenty and is read as fifteen.
    const int maxPiece = i == count ? 20 : 2 + i % 7;
    TreeNode& suit = suits.AddChild("suit");
    suit.Set("suitequipid", 700 + i)
        .Set("suitequipname", std::string(kNames[i % 4]) + std::to_string(i))
        .Set("suitemaxpiece", maxPiece);
    for (int piece = 2; piece <= maxPiece; ++piece) {
      std::vector<long long> effects;
      for (int k = 0; k < 12; ++k) effects.push_back(k % 3 == 0 ? piece * 10LL + k : 0);
      suit.SetList("suiteeffectpiece" + std::to_string(piece), effects);
    }
  }
  file.Save(context.PathOf("Data\\Scp\\SuitEquip.res"));
}

void WriteTrainAddProp(const GeneratorContext& context) {
  Row header = {"编号", "类型", "部位"};
  for (int level = 1; level <= 10; ++level) {
    for (int k = 1; k <= 14; ++k)
      header.push_back(std::to_string(level) + "级值" + std::to_string(k));
    header.push_back(std::to_string(level) + "级名称");
  }
  ColumnFile file(std::move(header));
  const int rows = 6 * context.scale;
  for (int id = 1; id <= rows; ++id) {
    Row row = {Number(900 + id), Number(id % 3 + 1), Number(id % 8)};
    for (int level = 1; level <= 10; ++level) {
      for (int k = 0; k < 14; ++k) row.push_back(Number(k < 4 ? level * (k + 1) * 5LL : 0LL));
      row.push_back(Cell("修炼" + std::to_string(level) + "重"));
    }
    file.Add(std::move(row));
  }
  file.Save(context.PathOf("data\\scp\\TrainAddProp.cse"));
}

void WriteSamsaraLightEffect(const GeneratorContext& context) {
  // No header: the first row is the highest threshold.
  const auto effectRow = [](int threshold) {
    Row row = {Number(threshold)};
    for (int k = 1; k <= 5; ++k) row.push_back(Number(threshold / 10LL * k + k));
    return row;
  };
  const int steps = 10 * context.scale;
  ColumnFile file(effectRow(steps * 100));
  for (int step = steps - 1; step >= 0; --step) file.Add(effectRow(step * 100));
  file.Save(context.PathOf("Data\\Scp\\SamsaraLightEffect.cse"));
}

void WriteWeaponSouls(const GeneratorContext& context) {
  Row devHeader = {"说明", "编号", "类型", "品质"};
  Row expHeader = {"说明", "编号"};
  for (int level = 0; level < 60; ++level) {
    devHeader.push_back(std::to_string(level) + "级");
    expHeader.push_back(std::to_string(level) + "级经验");
  }
  ColumnFile dev(std::move(devHeader));
  ColumnFile exp(std::move(expHeader));
  const int souls = 5 * context.scale;
  for (int i = 1; i <= souls; ++i) {
    const int id = 1200 + i;
    Row devRow = {Cell("器魂" + std::to_string(i)), Number(id), Number(i % 4 + 1),
                  Number(i % 5 + 1)};
    Row expRow = {Cell("器魂" + std::to_string(i)), Number(id)};
    for (int level = 0; level < 60; ++level) {
      devRow.push_back(std::to_string(level * 10) + "|" + std::to_string(level * 5) + "|" +
                       std::to_string(i) + "|" + std::to_string(level / 10));
      expRow.push_back(Number(std::min(100LL + level * level * 8LL, 30000LL)));
    }
    dev.Add(std::move(devRow));
    exp.Add(std::move(expRow));
  }
  dev.Save(context.PathOf("Data\\Scp\\WeaponSoulDev.cse"));
  exp.Save(context.PathOf("Data\\Scp\\WeaponSoulExp.cse"));

  ColumnFile types({"效果类型", "说明", "数量", "效果1", "效果2", "效果3", "效果4", "效果5"});
  const int typeCount = 4 * context.scale;
  for (int type = 1; type <= typeCount; ++type) {
    const int count = type % 5 + 1;
    Row row = {Number(type), Cell("圣器魂效果" + std::to_string(type)), Number(count)};
    for (int b = 0; b < count; ++b) row.push_back(Number(type * 100 + b + 1));
    types.Add(std::move(row));
  }
  types.Save(context.PathOf("Data\\Scp\\SaintWeaponSoulETable.cse"));
}

void WriteEquipDiamond(const GeneratorContext& context) {
  Row labels = {"宝石ID", "名称", "等级", "系列", "属性类型"};
  for (int k = 1; k <= 12; ++k) labels.push_back("值" + std::to_string(k));
  ColumnFile file(std::move(labels));
  // Series 1 to 4 (times the scale), levels 1 to 9 each.
  const int series = 4 * context.scale;
  for (int s = 1; s <= series; ++s) {
    for (int level = 1; level <= 9; ++level) {
      const int id = 80000 + s * 100 + level;
      Row row = {Number(id), Cell(std::to_string(level) + "级宝石"), Number(level), Number(s % 256),
                 Number(s * 10 + level)};
      for (int k = 0; k < 12; ++k) row.push_back(Number(k == s % 12 ? level * 15LL : 0LL));
      file.Add(std::move(row));
    }
  }
  file.Save(context.PathOf("Data\\scp\\WorkSkillScp\\EquipDiamond.cse"));
}

void WriteSecret(const GeneratorContext& context) {
  TreeFile file("secret");
  file.Root().AddChild("about").Set("text", "炼制秘方");
  TreeNode& recipes = file.Root().AddChild("secrets");
  const int count = 6 * context.scale;
  for (int i = 1; i <= count; ++i) {
    TreeNode& recipe = recipes.AddChild("secret");
    const int stuffs = i % 4 + 1;
    recipe.Set("secretid", 400 + i)
        .Set("condition", "炼丹等级达到" + std::to_string(i * 5) + "级")
        .Set("magicbottlegoodsid", 50000 + i)
        .Set("magicbottlesource", "炼丹炉")
        .Set("stufftotal", stuffs);
    for (int k = 1; k <= stuffs; ++k) {
      recipe.Set("stuffgoodsid" + std::to_string(k), kMaterials[k % kMaterials.size()].id);
      // The first material of every other recipe leaves its number to the default 1.
      if (k != 1 || i % 2 == 0) recipe.Set("stuffnum" + std::to_string(k), k + 1);
      recipe.Set("stuffsource" + std::to_string(k), "野外采集");
    }
    recipe.Set("epuratetime", 30 * i)
        .Set("epurateresult", "成品" + std::to_string(i))
        .Set("epurateluafunction", "OnEpurate" + std::to_string(i));
    // Precisions below 5 are read as 5; every third recipe leaves it to the default.
    if (i % 3 != 0) recipe.Set("countonlineprecision", i % 3 == 1 ? 3 : 8);
  }
  file.Save(context.PathOf("Data\\Scp\\secret.res"));
}

void WriteServers(const GeneratorContext& context) {
  TreeFile file("servers");
  TreeNode& group = file.Root().AddChild("list").AddChild("group", "ISPS");
  const char* kProviders[] = {"电信", "网通"};
  const char* kServers[] = {"长安", "洛阳", "扬州", "蜀都", "燕京", "临安"};
  int serverIndex = 0;
  for (int p = 0; p < 2; ++p) {
    TreeNode& provider = group.AddChild("isp").Set("desc", kProviders[p]);
    for (int a = 1; a <= 2 * context.scale; ++a) {
      const std::string areaName = std::string(p == 0 ? "华东" : "华北") + std::to_string(a) + "区";
      TreeNode& area = provider.AddChild("area").Set("desc", a == 1 ? areaName + "(新)" : areaName);
      for (int s = 0; s < 3; ++s, ++serverIndex) {
        std::string name = kServers[serverIndex % 6];
        if (serverIndex >= 6) name += std::to_string(serverIndex / 6);
        area.AddChild("server").Set("desc", s == 0 ? name + "(推荐)" : name);
      }
    }
  }
  file.Save(context.PathOf("Data\\Update\\Servers.scp"));
}

void WriteQicheng(const GeneratorContext& context) {
  ColumnFile file({"编号", "名称", "速度", "外形", "等级", "持续", "冷却", "需求"});
  const char* kMounts[] = {"白马", "黑马", "骆驼", "麒麟", "仙鹤"};
  const int rows = 5 * context.scale;
  for (int id = 1; id <= rows; ++id) {
    file.Add({Number(id), Cell(std::string(kMounts[(id - 1) % 5]) + std::to_string(id)),
              Number(120 + id * 10), Number(3000 + id), Number(id * 10), Number(3600), Number(60),
              Number(id * 5)});
  }
  file.Save(context.PathOf("Data\\Scp\\QichengTable.cse"));
}

void WriteUpdateActorExp(const GeneratorContext& context) {
  ColumnFile file({"序号", "等级", "经验"});
  const int levels = 100 * context.scale;
  for (int level = 1; level <= levels; ++level) {
    file.Add({Number(level), Number(level), Number(50LL * level * level + 200LL * level)});
  }
  file.Save(context.PathOf("data\\scp\\update_actorexp.cse"));
}

void WriteBaseInfo(const GeneratorContext& context) {
  ColumnFile file({"编号", "名称", "类型", "提示", "说明", "小界面X", "小界面Y", "图标", "音效",
                   "值9", "值10", "大界面X", "大界面Y"});
  const char* kPanels[] = {"人物", "背包", "技能", "任务", "好友", "帮会"};
  const int rows = 6 * context.scale;
  for (int id = 1; id <= rows; ++id) {
    const std::string name = kPanels[(id - 1) % 6];
    file.Add({Number(id), Cell(name + "面板"), Number(id % 2), Cell("打开" + name + "面板"),
              Cell(name + "的详细信息"), Number(40 * id), Number(560),
              Cell("icon" + std::to_string(id)), Cell("click"), Number(id), Number(0),
              Number(60 * id), Number(720)});
  }
  file.Save(context.PathOf("Data\\Scp\\baseinfo.cse"));
}

}  // namespace

void WriteSaleEquipmentAndOtherTables(const GeneratorContext& context) {
  WriteMalls(context);
  WriteWQTrade(context);
  WriteFragmentExchange(context);
  WriteClanPosCfg(context);
  WriteSuitEquip(context);
  WriteTrainAddProp(context);
  WriteSamsaraLightEffect(context);
  WriteWeaponSouls(context);
  WriteEquipDiamond(context);
  WriteSecret(context);
  WriteServers(context);
  WriteQicheng(context);
  WriteUpdateActorExp(context);
  WriteBaseInfo(context);
}

}  // namespace datagen
