#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IFile;

// The cells of a map: the ground kind of each (from the map file) and whether it may be
// walked on (from the mai file). The file formats are described with dllLoadMapViewFn.
class CMapGrid {
 public:
  // The grid of the two files; on failure nothing, and the reason in error.
  static std::optional<CMapGrid> Load(IFile* mapFile, IFile* maiFile, std::string& error);

  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  int CellWidth() const { return m_cellWidth; }
  int CellHeight() const { return m_cellHeight; }
  int PixelWidth() const { return m_columns * m_cellWidth; }
  int PixelHeight() const { return m_rows * m_cellHeight; }

  bool Contains(int column, int row) const {
    return column >= 0 && column < m_columns && row >= 0 && row < m_rows;
  }
  // Both for a cell that Contains.
  int GroundKind(int column, int row) const { return m_ground[Index(column, row)]; }
  bool IsWalkable(int column, int row) const { return m_walkable[Index(column, row)]; }

 private:
  CMapGrid() = default;

  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
           static_cast<std::size_t>(column);
  }

  int m_columns = 0;
  int m_rows = 0;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  std::vector<std::uint8_t> m_ground;
  std::vector<bool> m_walkable;
};
