#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interfaces/MapView.h"
#include "modules/MapView/MapGrid.h"
#include "modules/MapView/UserInterfaceRoot.h"

class IBitmap;
class IGlobal;

// The map view of the stand-in: the ground of the grid, cell by cell, in the colour of its
// kind (neighbouring cells a shade apart, so that the tiles show), with the options of
// map_option and then the things of g's world (ThingFigures.h) drawn over it.
class CMapView final : public IMapView {
 public:
  CMapView(CMapGrid grid, std::string mapName, const plat::Rect& viewRect, IGlobal* global)
      : m_grid(std::move(grid)), m_mapName(std::move(mapName)), m_view(viewRect),
        m_global(global) {}

  plat::Rect GetViewRect() override { return m_view; }
  void CenterOn(std::int32_t x, std::int32_t y) override;
  void Draw(ICanvas* canvas, ITTFont* font) override;
  void PointToCell(MapPoint clientPoint, MapCell* cell) override;
  int IsCellValid(const MapCell* cell) override;
  void ChangeOptions(std::uint32_t set, std::uint32_t clear, void* data) override;
  int QueryOption(std::uint32_t option) override { return (m_options & option) != 0 ? 1 : 0; }
  void Release() override { delete this; }
  void OnF9(int toggle) override;
  IUserInterfaceRoot* GetUserInterfaceRoot() override { return &m_root; }

 private:
  ~CMapView() = default;

  int ViewWidth() const { return m_view.right - m_view.left; }
  int ViewHeight() const { return m_view.bottom - m_view.top; }
  // The cell's rectangle in the view, cut to the view.
  plat::Rect CellOnScreen(int column, int row) const;
  void DrawGround(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                  int lastRow) const;
  void DrawFlags(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                 int lastRow) const;
  void DrawGrid(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                int lastRow) const;
  void DrawCaption(ICanvas* canvas);

  const CMapGrid m_grid;
  const std::string m_mapName;
  plat::Rect m_view;
  std::uint32_t m_options = 0;
  IBitmap* m_flagsBitmap = nullptr;  // the caller's
  IGlobal* const m_global;           // may be null: then no things are drawn
  CUserInterfaceRoot m_root;
};
