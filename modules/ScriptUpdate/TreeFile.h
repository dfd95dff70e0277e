#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "interfaces/Script.h"
#include "modules/ScriptUpdate/ScriptError.h"

// One element of a tree file.
class CResNode final : public IResNode {
 public:
  explicit CResNode(pugi::xml_node element) : m_element(element) {}

  void SetChildren(CResNode* first, int count) {
    m_children = first;
    m_childCount = count;
  }

  const char* GetName() override;
  const char* GetTag() override;
  int GetChildCount() override;
  IResNode* GetChild(int index) override;
  const char* GetString(const char* key) override;
  int GetInt(const char* key, int* value, int defaultValue) override;
  int GetIntArray(const char* key, int* values, int count) override;

 private:
  pugi::xml_node m_element;
  CResNode* m_children = nullptr;
  int m_childCount = 0;
};

// A parsed tree file (".res", ".scp"). Texts are the file's own GBK bytes.
class CResDocument final : public IResDocument {
 public:
  // Null with the error when the bytes break the format.
  static std::unique_ptr<CResDocument> Parse(std::string_view bytes, ScriptError& error);

  CResDocument(const CResDocument&) = delete;
  CResDocument& operator=(const CResDocument&) = delete;

  IResNode* GetRoot() override;
  IResNode* GetTopNode(int index) override;

 private:
  CResDocument() = default;
  bool ParseText(std::string_view bytes, ScriptError& error);
  void BuildNodes();

  pugi::xml_document m_document;
  std::vector<CResNode> m_nodes;  // breadth first, so that each node's children are adjacent
};
