#include "modules/MapView/MapView.h"

#include <algorithm>
#include <array>

#include "interfaces/Canvas.h"
#include "modules/MapView/ThingFigures.h"

namespace {

constexpr std::uint32_t kKnownOptions = map_option::Grid | map_option::Flags | map_option::Caption;

// Each ground kind in two shades, for cells whose column and row add up to an even and an odd
// number.
constexpr std::array<std::array<std::uint16_t, 2>, 8> kGroundColours = {{
    {Rgb565(76, 140, 60), Rgb565(86, 152, 68)},     // grass
    {Rgb565(110, 170, 80), Rgb565(120, 180, 88)},   // meadow
    {Rgb565(120, 90, 60), Rgb565(132, 100, 68)},    // earth
    {Rgb565(210, 190, 130), Rgb565(220, 200, 140)}, // sand
    {Rgb565(130, 130, 130), Rgb565(142, 142, 142)}, // stone
    {Rgb565(50, 90, 170), Rgb565(58, 100, 182)},    // water
    {Rgb565(40, 100, 50), Rgb565(48, 110, 58)},     // forest
    {Rgb565(228, 232, 236), Rgb565(240, 244, 248)}, // snow
}};
constexpr std::uint16_t kOutsideColour = Rgb565(0, 0, 0);
constexpr std::uint16_t kGridColour = Rgb565(30, 30, 30);
constexpr std::uint16_t kBlockedShade = Rgb565(220, 40, 40);
constexpr int kBlockedAlpha = 96;
constexpr std::uint16_t kCaptionColour = Rgb565(255, 255, 255);
constexpr int kCaptionLeft = 4;
constexpr int kCaptionRise = 16;

// Rounds towards negative infinity, so that points left of or above the map get negative
// cells.
int FloorDiv(int value, int divisor) {
  const int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

void CMapView::CenterOn(std::int32_t x, std::int32_t y) {
  const int width = ViewWidth();
  const int height = ViewHeight();
  // In 64 bits: the point may come from the server and lie anywhere in the 32-bit range.
  const auto clamp = [](std::int64_t centre, int size, int mapSize) {
    return static_cast<int>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(centre - size / 2, mapSize - size)));
  };
  const int left = clamp(x, width, m_grid.PixelWidth());
  const int top = clamp(y, height, m_grid.PixelHeight());
  m_view = {left, top, left + width, top + height};
}

plat::Rect CMapView::CellOnScreen(int column, int row) const {
  const int x = column * m_grid.CellWidth() - m_view.left;
  const int y = row * m_grid.CellHeight() - m_view.top;
  return {std::max(x, 0), std::max(y, 0), std::min(x + m_grid.CellWidth(), ViewWidth()),
          std::min(y + m_grid.CellHeight(), ViewHeight())};
}

void CMapView::Draw(ICanvas* canvas, ITTFont* font) {
  if (canvas == nullptr) return;
  const int firstColumn = std::max(0, FloorDiv(m_view.left, m_grid.CellWidth()));
  const int lastColumn =
      std::min(m_grid.Columns() - 1, FloorDiv(m_view.right - 1, m_grid.CellWidth()));
  const int firstRow = std::max(0, FloorDiv(m_view.top, m_grid.CellHeight()));
  const int lastRow = std::min(m_grid.Rows() - 1, FloorDiv(m_view.bottom - 1, m_grid.CellHeight()));

  DrawGround(canvas, firstColumn, lastColumn, firstRow, lastRow);
  if ((m_options & map_option::Flags) != 0) {
    DrawFlags(canvas, firstColumn, lastColumn, firstRow, lastRow);
  }
  if ((m_options & map_option::Grid) != 0) {
    DrawGrid(canvas, firstColumn, lastColumn, firstRow, lastRow);
  }
  DrawThingFigures(canvas, font, m_global, m_view);
  if ((m_options & map_option::Caption) != 0) DrawCaption(canvas);
}

void CMapView::DrawGround(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                          int lastRow) const {
  const bool viewInsideMap = m_view.left >= 0 && m_view.top >= 0 &&
                             m_view.right <= m_grid.PixelWidth() &&
                             m_view.bottom <= m_grid.PixelHeight();
  if (!viewInsideMap) {
    canvas->FillRect({0, 0, ViewWidth(), ViewHeight()}, kOutsideColour, draw_mode::Copy, 255);
  }
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint16_t colour =
          kGroundColours[m_grid.GroundKind(column, row)][(column + row) % 2];
      canvas->FillRect(CellOnScreen(column, row), colour, draw_mode::Copy, 255);
    }
  }
}

void CMapView::DrawFlags(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                         int lastRow) const {
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (m_grid.IsWalkable(column, row)) continue;
      if (m_flagsBitmap != nullptr) {
        canvas->DrawBitmap(column * m_grid.CellWidth() - m_view.left,
                           row * m_grid.CellHeight() - m_view.top, m_flagsBitmap,
                           draw_mode::Transparent);
      } else {
        canvas->FillRect(CellOnScreen(column, row), kBlockedShade, draw_mode::Blend,
                         kBlockedAlpha);
      }
    }
  }
}

void CMapView::DrawGrid(ICanvas* canvas, int firstColumn, int lastColumn, int firstRow,
                        int lastRow) const {
  const int top = std::max(0, firstRow * m_grid.CellHeight() - m_view.top);
  const int bottom = std::min(ViewHeight(), (lastRow + 1) * m_grid.CellHeight() - m_view.top);
  const int left = std::max(0, firstColumn * m_grid.CellWidth() - m_view.left);
  const int right = std::min(ViewWidth(), (lastColumn + 1) * m_grid.CellWidth() - m_view.left);
  for (int column = firstColumn; column <= lastColumn + 1; ++column) {
    const int x = column * m_grid.CellWidth() - m_view.left;
    if (x >= 0 && x < ViewWidth()) {
      canvas->FillRect({x, top, x + 1, bottom}, kGridColour, draw_mode::Copy, 255);
    }
  }
  for (int row = firstRow; row <= lastRow + 1; ++row) {
    const int y = row * m_grid.CellHeight() - m_view.top;
    if (y >= 0 && y < ViewHeight()) {
      canvas->FillRect({left, y, right, y + 1}, kGridColour, draw_mode::Copy, 255);
    }
  }
}

void CMapView::DrawCaption(ICanvas* canvas) {
  MapCell centre;
  PointToCell({ViewWidth() / 2, ViewHeight() / 2}, &centre);
  const std::string caption = m_mapName + " (" + std::to_string(centre.column) + "," +
                              std::to_string(centre.row) + ")";
  canvas->DrawText(kCaptionLeft, ViewHeight() - kCaptionRise, caption.c_str(), kCaptionColour);
}

void CMapView::PointToCell(MapPoint clientPoint, MapCell* cell) {
  if (cell == nullptr) return;
  cell->column = FloorDiv(m_view.left + clientPoint.x, m_grid.CellWidth());
  cell->row = FloorDiv(m_view.top + clientPoint.y, m_grid.CellHeight());
}

int CMapView::IsCellValid(const MapCell* cell) {
  return cell != nullptr && m_grid.Contains(cell->column, cell->row) &&
                 m_grid.IsWalkable(cell->column, cell->row)
             ? 1
             : 0;
}

void CMapView::ChangeOptions(std::uint32_t set, std::uint32_t clear, void* data) {
  m_options &= ~clear;
  if ((clear & map_option::Flags) != 0) m_flagsBitmap = nullptr;
  m_options |= set & kKnownOptions;
  if ((set & map_option::Flags) != 0) m_flagsBitmap = static_cast<IBitmap*>(data);
}

void CMapView::OnF9(int toggle) {
  if (toggle != 0) m_options ^= map_option::Caption;
}
