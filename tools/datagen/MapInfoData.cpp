// The map information table, the sample maps' files and the mark of their blocked cells.
//
// "Data\\Scp\\mapinfor.res", a tree file (see ScriptWriter.h):
//   <mapinfor>
//     <about text="..."/>                      top node 0, not read
//     <maps>                                   top node 1: one child element per map
//       <map applyserver="1" open="1" mapid="1" mapname="..." mapfile="..." maifile="..."
//            minimapfile="..." worldmapfile="..." usedynamic="1" minimaprate="20"
//            staticrelivepoint="x,y,r" dynamicrelivepoint="x,y,r" redstaticrelivepoint="x,y,r"
//            reddynamicrelivepoint="x,y,r" monstercreater="..." chunnelcreater="..."
//            boxcreater="..." backgroundmusic="7" mapsizetile="columns,rows"
//            landfallpoint="x,y"/>
//     </maps>
//   </mapinfor>
// Every key may be left out: applyserver, open and usedynamic then read 1, minimaprate 20,
// the rest 0 or empty. Texts keep at most 259 bytes; a map's files are named relative to
// "Data\\map" (mapfile, maifile) and "Data\\res\\grd" (minimapfile, worldmapfile); the points
// are map pixels, the relive points' third value a radius in pixels; mapsizetile is the map's
// size in cells. Maps are kept in file order and a map id may repeat (the first counts).
//
// Two maps carry every key: map 1 "新手村" (64 x 48 cells) and map 2 "长安城" (96 x 72 cells),
// cells of 32 x 32 pixels. The scale adds maps 1001 on that reuse map 1's files. A last map,
// 9001, gives only its id and name, so that the defaults show.
//
// The map files below "Data\\map" are those MapView.dll reads (interfaces/MapView.h):
//   <name>.map: "VelmoraMap 1 <columns> <rows> <cell width> <cell height>", then one line of
//               ground kinds '0' to '7' per row;
//   <name>.mai: "VelmoraMai 1 <columns> <rows>", then one line per row, '.' open, '#' blocked.
// Water (5) and forest (6) are blocked; the landing and relive points lie on open cells.
//
// "Data\\res\\flags.bmp", the mark the game draws on every blocked cell while the map's flags
// are shown: a cell-sized (32 x 32) 24-bit BMP, a red cross on magenta, the colour that
// drawing leaves out.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datagen/Families.h"
#include "tools/datagen/ScriptWriter.h"

namespace datagen {

namespace {

constexpr int kCellSize = 32;

struct SampleMap {
  int id;
  const char* name;
  const char* fileStem;
  int columns;
  int rows;
  int music;
};

constexpr SampleMap kMaps[] = {
    {1, "新手村", "xinshoucun", 64, 48, 7},
    {2, "长安城", "changan", 96, 72, 12},
};

// A ground kind per cell: grass and meadow with an earth road through the middle, a lake in
// the upper left quarter and a forest strip along the bottom edge.
char GroundAt(const SampleMap& map, int column, int row) {
  const int lakeX = map.columns / 4;
  const int lakeY = map.rows / 4;
  const int dx = column - lakeX;
  const int dy = row - lakeY;
  if (dx * dx + dy * dy <= (map.rows / 8) * (map.rows / 8)) return '5';
  if (row >= map.rows - 2) return '6';
  if (row == map.rows / 2 || column == map.columns / 2) return '2';
  if ((column / 8 + row / 6) % 5 == 0) return '3';
  return (column + row) % 3 == 0 ? '1' : '0';
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Little-endian fields of the BMP headers.
void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteFlagsBitmap(const GeneratorContext& context) {
  constexpr int kSize = kCellSize;
  constexpr int kInset = 6;
  constexpr int kHalfStroke = 2;
  constexpr std::uint32_t kRowBytes = kSize * 3;  // a multiple of 4 already
  constexpr std::uint32_t kHeadersSize = 14 + 40;
  std::string bmp = "BM";
  AppendLittleEndian(bmp, kHeadersSize + kRowBytes * kSize, 4);
  AppendLittleEndian(bmp, 0, 4);
  AppendLittleEndian(bmp, kHeadersSize, 4);
  AppendLittleEndian(bmp, 40, 4);
  AppendLittleEndian(bmp, kSize, 4);
  AppendLittleEndian(bmp, kSize, 4);  // positive: the bottom row comes first
  AppendLittleEndian(bmp, 1, 2);
  AppendLittleEndian(bmp, 24, 2);
  for (int field = 0; field < 6; ++field) AppendLittleEndian(bmp, 0, 4);
  for (int row = kSize - 1; row >= 0; --row) {
    for (int column = 0; column < kSize; ++column) {
      const bool inside = column >= kInset && column < kSize - kInset && row >= kInset &&
                          row < kSize - kInset;
      const bool onCross = std::abs(column - row) <= kHalfStroke ||
                           std::abs(column + row - (kSize - 1)) <= kHalfStroke;
      // Blue, green, red.
      bmp += inside && onCross ? std::string{'\x20', '\x20', '\xE0'}
                               : std::string{'\xFF', '\x00', '\xFF'};
    }
  }
  WriteText(context.PathOf("Data\\res\\flags.bmp"), bmp);
}

void WriteMapFiles(const GeneratorContext& context, const SampleMap& map) {
  std::string ground = "VelmoraMap 1 " + std::to_string(map.columns) + " " +
                       std::to_string(map.rows) + " " + std::to_string(kCellSize) + " " +
                       std::to_string(kCellSize) + "\r\n";
  std::string walk =
      "VelmoraMai 1 " + std::to_string(map.columns) + " " + std::to_string(map.rows) + "\r\n";
  for (int row = 0; row < map.rows; ++row) {
    for (int column = 0; column < map.columns; ++column) {
      const char kind = GroundAt(map, column, row);
      ground += kind;
      walk += kind == '5' || kind == '6' ? '#' : '.';
    }
    ground += "\r\n";
    walk += "\r\n";
  }
  const std::string stem = map.fileStem;
  WriteText(context.PathOf("Data\\map\\" + stem + ".map"), ground);
  WriteText(context.PathOf("Data\\map\\" + stem + ".mai"), walk);
}

// A point in pixels at the middle of a cell.
std::vector<long long> PointOfCell(int column, int row) {
  return {column * kCellSize + kCellSize / 2, row * kCellSize + kCellSize / 2};
}

void AddMapNode(TreeNode& maps, const SampleMap& map, int id, const std::string& name) {
  const std::string stem = map.fileStem;
  // The landing point sits on the road crossing, the relive points beside it.
  const int column = map.columns / 2;
  const int row = map.rows / 2;
  auto relive = [&](int offsetColumn, int offsetRow, int radius) {
    std::vector<long long> point = PointOfCell(column + offsetColumn, row + offsetRow);
    point.push_back(radius);
    return point;
  };
  maps.AddChild("map")
      .Set("applyserver", 1)
      .Set("open", 1)
      .Set("mapid", id)
      .Set("mapname", name)
      .Set("mapfile", stem + ".map")
      .Set("maifile", stem + ".mai")
      .Set("minimapfile", stem + "_mini.bmp")
      .Set("worldmapfile", "world.bmp")
      .Set("usedynamic", 1)
      .Set("minimaprate", 20)
      .SetList("staticrelivepoint", relive(2, 0, 64))
      .SetList("dynamicrelivepoint", relive(-2, 0, 96))
      .SetList("redstaticrelivepoint", relive(0, 2, 64))
      .SetList("reddynamicrelivepoint", relive(0, -2, 96))
      .Set("monstercreater", "Data\\Scp\\Creater\\" + stem + "_monster.res")
      .Set("chunnelcreater", "Data\\Scp\\Creater\\" + stem + "_chunnel.res")
      .Set("boxcreater", "Data\\Scp\\Creater\\" + stem + "_box.res")
      .Set("backgroundmusic", map.music)
      .SetList("mapsizetile", {map.columns, map.rows})
      .SetList("landfallpoint", PointOfCell(column, row));
}

}  // namespace

void WriteMapInfoTable(const GeneratorContext& context) {
  TreeFile file("mapinfor");
  file.Root().AddChild("about").Set("text", "地图信息：每个地图一个节点");
  TreeNode& maps = file.Root().AddChild("maps");
  for (const SampleMap& map : kMaps) AddMapNode(maps, map, map.id, map.name);
  for (int i = 0; i < context.scale - 1; ++i) {
    AddMapNode(maps, kMaps[0], 1001 + i, std::string(kMaps[0].name) + std::to_string(i + 2));
  }
  maps.AddChild("map").Set("mapid", 9001).Set("mapname", "只有编号的地图");
  file.Save(context.PathOf("Data\\Scp\\mapinfor.res"));

  for (const SampleMap& map : kMaps) WriteMapFiles(context, map);
  WriteFlagsBitmap(context);
}

}  // namespace datagen
