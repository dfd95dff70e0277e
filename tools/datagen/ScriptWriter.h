#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writers for the script formats the ScriptUpdate component reads. Texts are GBK: the
// generator is built like the host, so its narrow literals are GBK bytes already.
//
// Column files (".cse"): CSV text, one row per line ending in "\r\n", row 0 the header,
// RFC 4180 quoting (a cell holding a comma, a quote or a line end is quoted, quotes doubled).
// A cell that parses fully as an integer reads as an integer, as a real as a real, otherwise
// as text; an empty cell is empty.
//
// Tree files (".res", ".scp"): XML with the declaration encoding="GBK". An element is a node:
// its tag is the element name, its name the attribute "name", its keys the other attributes;
// an integer list is a comma-separated attribute value. The document element's first child
// element is a description (top node 0); a table's data is under top node 1, except
// "Data\\Update\\Servers.scp", whose data is top node 0.

namespace datagen {

// One row of a column file; cells are written as given.
using Row = std::vector<std::string>;

// Makes a cell from a number or a text.
std::string Cell(long long value);
std::string Cell(double value);
std::string Cell(std::string_view text);

class ColumnFile {
 public:
  explicit ColumnFile(Row header) : header_(std::move(header)) {}
  void Add(Row row) { rows_.push_back(std::move(row)); }
  std::size_t RowCount() const { return rows_.size(); }
  // Writes the file, creating its directories; throws std::runtime_error on failure.
  void Save(const std::filesystem::path& path) const;

 private:
  Row header_;
  std::vector<Row> rows_;
};

// An element of a tree file with its attributes in the order they were set.
class TreeNode {
 public:
  explicit TreeNode(std::string tag, std::string name = {});
  TreeNode& Set(std::string key, std::string value);
  TreeNode& Set(std::string key, long long value);
  TreeNode& SetList(std::string key, const std::vector<long long>& values);
  TreeNode& AddChild(std::string tag, std::string name = {});
  // The element and its children as indented XML lines.
  void AppendXml(std::string& out, int depth) const;

 private:
  std::string tag_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<TreeNode> children_;
};

class TreeFile {
 public:
  // The document element; its children are the top nodes.
  explicit TreeFile(std::string rootTag) : root_(std::move(rootTag)) {}
  TreeNode& Root() { return root_; }
  void Save(const std::filesystem::path& path) const;

 private:
  TreeNode root_;
};

// Where and how much to write. Every family multiplies its repeatable rows by scale.
struct GeneratorContext {
  std::filesystem::path installDirectory;  // Data/ goes below it
  int scale = 1;

  // The full path of a file named the way the host names it ("Data\\Scp\\goods.cse").
  std::filesystem::path PathOf(std::string_view windowsName) const;
};

}  // namespace datagen
