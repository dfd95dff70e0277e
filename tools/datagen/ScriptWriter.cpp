/*
 * Builds CSV tables and XML trees in memory and writes each one to disk in a single pass. Rows or
 * nested elements are gathered first; Save then turns them into one byte string, quoting or
 * escaping on the way, and hands it to a shared helper that creates the directories and throws
 * when the write fails. Text bytes pass through unconverted, so a tree's texts must already be in
 * the encoding its XML declaration states.
 */
#include "tools/datagen/ScriptWriter.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/Files.h"

namespace datagen {

namespace fs = std::filesystem;

namespace {

std::string QuoteCsv(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string EscapeXml(const std::string& text) {
  std::string escaped;
  // Going byte by byte works for GBK text because its trail bytes start at 0x40, above all four
  // characters replaced here.
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the "\r\n" built by the callers from turning into "\r\r\n" on Windows.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string Cell(long long value) { return std::to_string(value); }

std::string Cell(double value) {
  char text[64];
  // Keeps six significant digits: 1234567.0 becomes "1.23457e+06", and 3.0 becomes "3", which
  // reads back as an integer.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string Cell(std::string_view text) { return std::string(text); }

void ColumnFile::Save(const fs::path& path) const {
  std::string bytes;
  const auto appendRow = [&bytes](const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i != 0) bytes += ',';
      bytes += QuoteCsv(row[i]);
    }
    bytes += "\r\n";
  };
  appendRow(header_);
  for (const Row& row : rows_) appendRow(row);
  WriteFile(path, bytes);
}

TreeNode::TreeNode(std::string tag, std::string name) : tag_(std::move(tag)) {
  if (!name.empty()) attributes_.emplace_back("name", std::move(name));
}

TreeNode& TreeNode::Set(std::string key, std::string value) {
  // Nothing looks for an earlier use of the key, so a caller must set each key once per element.
  attributes_.emplace_back(std::move(key), std::move(value));
  return *this;
}

TreeNode& TreeNode::Set(std::string key, long long value) {
  return Set(std::move(key), std::to_string(value));
}

TreeNode& TreeNode::SetList(std::string key, const std::vector<long long>& values) {
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) list += ',';
    list += std::to_string(values[i]);
  }
  return Set(std::move(key), std::move(list));
}

TreeNode& TreeNode::AddChild(std::string tag, std::string name) {
  // The reference points into a vector. Adding another child to the same parent may move it, so
  // finish one child before adding its sibling.
  return children_.emplace_back(std::move(tag), std::move(name));
}

void TreeNode::AppendXml(std::string& out, int depth) const {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += "<" + tag_;
  for (const auto& [key, value] : attributes_) out += " " + key + "=\"" + EscapeXml(value) + "\"";
  if (children_.empty()) {
    out += "/>\r\n";
    return;
  }
  out += ">\r\n";
  for (const TreeNode& child : children_) child.AppendXml(out, depth + 1);
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += "</" + tag_ + ">\r\n";
}

void TreeFile::Save(const fs::path& path) const {
  std::string bytes = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n";
  root_.AppendXml(bytes, 0);
  WriteFile(path, bytes);
}

fs::path GeneratorContext::PathOf(std::string_view windowsName) const {
  // Resolved the host's way, so "Data\\Scp" and "data\\scp" land in one directory.
  return plat::ResolvePath(installDirectory.string() + "/" + std::string(windowsName));
}

}  // namespace datagen
