#pragma once

#include <cstdint>

#include "platform/Window.h"

class ICanvas;
class IFile;
class IGlobal;
class IItemClassFactory;
class ITrace;
class ITTFont;
class IUserInterfaceRoot;

// A point in pixels: on the map, or in the game window's client area.
struct MapPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A cell of the map's grid.
struct MapCell {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// Display options of the map view, set and cleared as a mask.
namespace map_option {
// Lines along the cell borders.
inline constexpr std::uint32_t Grid = 0x1;
// Every blocked cell is marked with the bitmap (IBitmap*) handed over as data when the option
// is set, or shaded when there is none.
inline constexpr std::uint32_t Flags = 0x2;
// The map's name and the cell at the view's centre, at the bottom left of the view.
inline constexpr std::uint32_t Caption = 0x4;
}  // namespace map_option

// The map view of MapView.dll: draws the current map around the point it is centred on.
class IMapView {
 public:
  // The part of the map in view, in map pixels; its width and height are those of the
  // screen area that the view fills from the client area's top left corner.
  virtual plat::Rect GetViewRect() = 0;
  // Moves the view so that the map point is in its middle, as far as the map reaches.
  virtual void CenterOn(std::int32_t x, std::int32_t y) = 0;
  // Draws the view into the canvas from its top left corner (the font, when given, measures
  // the labels of the things drawn over the map).
  virtual void Draw(ICanvas* canvas, ITTFont* font) = 0;
  // The cell under a point of the client area.
  virtual void PointToCell(MapPoint clientPoint, MapCell* cell) = 0;
  // Non-zero when the cell lies on the map and may be walked on.
  virtual int IsCellValid(const MapCell* cell) = 0;
  // Switches on the options of the first mask and off those of the second; data goes with
  // the options switched on (see map_option).
  virtual void ChangeOptions(std::uint32_t set, std::uint32_t clear, void* data) = 0;
  // Non-zero when the option is on.
  virtual int QueryOption(std::uint32_t option) = 0;
  virtual void Release() = 0;
  // The F9 key was released: a non-zero argument toggles the caption.
  virtual void OnF9(int toggle) = 0;

  // The user-interface root that belongs to this view; it lives as long as the view.
  virtual IUserInterfaceRoot* GetUserInterfaceRoot() = 0;

 protected:
  ~IMapView() = default;
};

inline constexpr int kMapViewVersion = 4;

// "dllLoadMapView": version, the map file, the mai file, the world map file, the grid
// directory, the map's name, the view rectangle (in map pixels), the minimap rectangle (on
// the screen), the minimap path, usedynamic, minimaprate, the item factory, the trace, g.
// The map view, or null. The files stay the caller's; the view reads what it needs before
// it returns.
//
// The stand-in reads two text files (ASCII, lines end in "\n" or "\r\n"):
//   map file: "VelmoraMap 1 <columns> <rows> <cell width> <cell height>", then <rows> lines
//             of <columns> ground kinds '0' to '7' (0 grass, 1 meadow, 2 earth, 3 sand,
//             4 stone, 5 water, 6 forest, 7 snow);
//   mai file: "VelmoraMai 1 <columns> <rows>" (the map's size), then <rows> lines of
//             <columns> cells: '.' may be walked on, '#' is blocked.
// Columns and rows run from 1 to 4096, cell sizes from 4 to 256 pixels. The world map file,
// the grid directory, the minimap, usedynamic, minimaprate and the item factory are not
// used. Through g (when given) the view draws the things of g's world at the places they
// report, and tells g's chat module which map was entered.
using dllLoadMapViewFn = IMapView* (*)(int version, IFile* mapFile, IFile* maiFile,
                                       IFile* worldMapFile, const char* gridDirectory,
                                       const char* mapName, const plat::Rect* viewRect,
                                       const plat::Rect* minimapRect, const char* minimapPath,
                                       int useDynamic, int minimapRate,
                                       IItemClassFactory* itemFactory, ITrace* trace,
                                       IGlobal* global);
