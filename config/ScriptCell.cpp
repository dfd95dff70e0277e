/*
 * Turns script cells into integers or text according to the cell's tag. The integer path stores
 * its result back into a real or text cell, while the text path changes nothing. A column read
 * both ways can therefore give different text depending on which read comes first.
 */
#include "config/ScriptCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();

int TruncatedReal(double value) {
  // NaN fails both comparisons below, so it is caught first; the cast is undefined for NaN and for
  // values out of range.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kMaxInt)) return kMaxInt;
  if (value <= static_cast<double>(kMinInt)) return kMinInt;
  return static_cast<int>(value);
}

bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number the way "%d" does, without its undefined behaviour on overflow.
int ScannedInt(const char* text) {
  if (text == nullptr) return 0;
  std::string_view rest = text;
  while (!rest.empty() && IsScanSpace(rest.front())) rest.remove_prefix(1);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; !rest.empty() && rest.front() >= '0' && rest.front() <= '9'; rest.remove_prefix(1)) {
    // Clamping at each digit keeps the product within 64 bits however long the text is.
    // "3000000000" stops at 2147483648 and returns 2147483647; with a minus sign it returns
    // -2147483648.
    magnitude = std::min(magnitude * 10 + (rest.front() - '0'), kLimit);
  }
  return static_cast<int>(negative ? -magnitude : std::min(magnitude, kLimit - 1));
}

}  // namespace

int ReadNonIntegerCellInt(ScriptCell* cell) {
  if (cell == nullptr) return 0;
  int value = 0;
  switch (cell->tag) {
    case script_cell_tag::Integer:
      return cell->integer;
    case script_cell_tag::Real:
      value = TruncatedReal(cell->real);
      break;
    case script_cell_tag::Text:
      value = ScannedInt(cell->text);
      break;
    default:
      return 0;
  }
  // After this the text "12abc" is the integer 12, and ReadCellText gives "12".
  cell->tag = script_cell_tag::Integer;
  cell->integer = value;
  return value;
}

std::string ReadCellText(const ScriptCell* cell) {
  if (cell == nullptr) return {};
  switch (cell->tag) {
    case script_cell_tag::Text:
      return cell->text != nullptr ? cell->text : "";
    case script_cell_tag::Integer:
      return std::to_string(cell->integer);
    case script_cell_tag::Real: {
      char digits[32];
      // to_chars writes no terminator, so the length comes from result.ptr.
      const auto result = std::to_chars(digits, digits + sizeof digits, cell->real);
      return std::string(digits, result.ptr);
    }
    default:
      return {};
  }
}
