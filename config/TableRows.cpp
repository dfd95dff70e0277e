/*
 * Loads script files for the tables and looks up their rows and cells within bounds. A missing
 * cell comes back as null, which the cell readers turn into 0 or empty text, so a short row needs
 * no special case. The copy methods differ in how they end and pad the field.
 */
#include "config/TableRows.h"

#include "config/ConfigManager.h"
#include "config/TableProblem.h"

int LoadTableFile(const char* fileName, IScriptSink* sink, LoadFailure failure) {
  IScriptUpdateManager* loader = CConfigManager::GetScriptLoader();
  if (loader == nullptr) return 0;
  if (loader->LoadScript(fileName, sink) != 0) return 1;
  if (failure == LoadFailure::Reported) {
    ReportTableProblem(TableProblem::Error().InFile(fileName), "加载%s脚本不成功！", fileName);
  }
  return 0;
}

IScriptTable* RowAt(IScriptTable* root, int index) {
  if (index < 0 || index >= root->GetCount()) return nullptr;
  ScriptCell* cell = root->GetCell(index);
  if (cell == nullptr || cell->tag != script_cell_tag::Table) return nullptr;
  return cell->table;
}

ScriptCell* CellAt(IScriptTable* row, int column) {
  return column >= 0 && column < row->GetCount() ? row->GetCell(column) : nullptr;
}

void ColumnRow::CopyText(int column, char* field, std::size_t size) const {
  const std::string text = Text(column);
  // size must be at least 1, since size - 1 would wrap around at 0.
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void ColumnRow::CopyTextCleared(int column, char* field, std::size_t size) const {
  std::memset(field, 0, size);
  CopyText(column, field, size);
}

void ColumnRow::FillText(int column, char* field, std::size_t size) const {
  const std::string text = Text(column);
  const std::size_t length = std::min(text.size(), size);
  // "abc" fills a 5-byte field with three letters and two zero bytes, and a 3-byte field with the
  // letters alone.
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, size - length);
}
