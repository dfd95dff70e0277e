// Tree files (".res", ".scp") of the stand-in script component.
//
// Format: XML in GBK. The texts handed out are the file's own bytes, never converted.
// - The declaration may name the encoding; if it does, the name is "GBK" or "GB2312".
// - There is exactly one document element. Every element is a node: its tag is the element
//   name, its name the value of its "name" attribute ("" without one), its keys are its
//   attributes and its children are its child elements (text and comments are ignored).
// - GetRoot() is the document element; GetTopNode(i) is the document element's child element
//   i. The tables find their data under top node 1, so such a file puts a description
//   element first:
//     <?xml version="1.0" encoding="GBK"?>
//     <mapinfor>                                       GetRoot()
//       <about text="地图信息"/>                         GetTopNode(0)
//       <maps>                                         GetTopNode(1)
//         <map mapid="1" mapname="新手村" landfallpoint="120,88"/>
//       </maps>
//     </mapinfor>
//   The server list ("Data\\Update\\Servers.scp") is read from top node 0:
//     <servers><list><group name="ISPS"><isp desc="电信"><area desc="华东一区(新)">
//       <server desc="长安(推荐)"/></area></isp></group></list></servers>
// - An integer value reads as "%d" reads it: white space, an optional sign and decimal
//   digits, up to the first other character; without digits it is 0; beyond the 32-bit
//   range it stops at the nearest limit.
// - An integer list is integers separated by ",": "10,20,0". A blank value is an empty list;
//   an empty entry ("1,,3") is 0.
// - Numeric character references name ASCII characters only (below 128): the XML parser
//   would write any other as UTF-8 into GBK text.
// Errors name the line and the column.
#include "modules/ScriptUpdate/TreeFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "modules/ScriptUpdate/ScriptText.h"

namespace {

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int ScanInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsAsciiSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  if (negative) return static_cast<int>(-magnitude);
  return static_cast<int>(std::min(magnitude, kLimit - 1));
}

bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (!IsAsciiSpace(c)) return false;
  }
  return true;
}

std::optional<ScriptError> FindNonAsciiReference(std::string_view bytes) {
  for (std::size_t at = bytes.find("&#"); at != std::string_view::npos;
       at = bytes.find("&#", at + 2)) {
    std::size_t digits = at + 2;
    int base = 10;
    if (digits < bytes.size() && (bytes[digits] == 'x' || bytes[digits] == 'X')) {
      base = 16;
      ++digits;
    }
    std::uint32_t value = 0;
    const auto [end, result] =
        std::from_chars(bytes.data() + digits, bytes.data() + bytes.size(), value, base);
    if (result == std::errc::result_out_of_range || (result == std::errc() && value >= 0x80)) {
      return ErrorAt(bytes, at, "a character reference beyond ASCII");
    }
  }
  return std::nullopt;
}

ScriptError ErrorAtNode(std::string_view bytes, pugi::xml_node node, std::string reason) {
  const std::ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return ScriptError{0, std::move(reason)};
  return ErrorAt(bytes, static_cast<std::size_t>(offset), std::move(reason));
}

}  // namespace

const char* CResNode::GetName() { return m_element.attribute("name").value(); }

const char* CResNode::GetTag() { return m_element.name(); }

int CResNode::GetChildCount() { return m_childCount; }

IResNode* CResNode::GetChild(int index) {
  return index >= 0 && index < m_childCount ? &m_children[index] : nullptr;
}

const char* CResNode::GetString(const char* key) {
  if (key == nullptr) return nullptr;
  const pugi::xml_attribute attribute = m_element.attribute(key);
  return attribute ? attribute.value() : nullptr;
}

int CResNode::GetInt(const char* key, int* value, int defaultValue) {
  const char* text = GetString(key);
  if (value != nullptr) *value = text != nullptr ? ScanInt(text) : defaultValue;
  return text != nullptr ? 1 : 0;
}

int CResNode::GetIntArray(const char* key, int* values, int count) {
  const char* text = GetString(key);
  if (text == nullptr) return 0;
  std::string_view list = text;
  if (values == nullptr || count < 0 || IsBlank(list)) return 1;
  for (int written = 0; count == 0 || written < count; ++written) {
    const std::size_t comma = list.find(',');
    values[written] = ScanInt(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return 1;
}

std::unique_ptr<CResDocument> CResDocument::Parse(std::string_view bytes, ScriptError& error) {
  std::unique_ptr<CResDocument> document(new CResDocument());
  if (!document->ParseText(bytes, error)) return nullptr;
  document->BuildNodes();
  return document;
}

IResNode* CResDocument::GetRoot() { return m_nodes.empty() ? nullptr : &m_nodes.front(); }

IResNode* CResDocument::GetTopNode(int index) {
  IResNode* root = GetRoot();
  return root != nullptr ? root->GetChild(index) : nullptr;
}

bool CResDocument::ParseText(std::string_view bytes, ScriptError& error) {
  if (auto gbkError = FindGbkError(bytes)) {
    error = std::move(*gbkError);
    return false;
  }
  if (auto referenceError = FindNonAsciiReference(bytes)) {
    error = std::move(*referenceError);
    return false;
  }
  // Read as UTF-8, pugixml's own encoding, so that it copies the bytes unconverted.
  const pugi::xml_parse_result result =
      m_document.load_buffer(bytes.data(), bytes.size(),
                             pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  if (!result) {
    error = ErrorAt(bytes, static_cast<std::size_t>(result.offset),
                    std::string("XML: ") + result.description());
    return false;
  }
  const pugi::xml_node declaration = m_document.child("xml");
  if (const pugi::xml_attribute encoding = declaration.attribute("encoding")) {
    if (!SameIgnoringAsciiCase(encoding.value(), "GBK") &&
        !SameIgnoringAsciiCase(encoding.value(), "GB2312")) {
      error =
          ErrorAtNode(bytes, declaration,
                      std::string("the declared encoding \"") + encoding.value() + "\" is not GBK");
      return false;
    }
  }
  int elementCount = 0;
  for (const pugi::xml_node element : m_document.children()) {
    if (element.type() == pugi::node_element && ++elementCount == 2) {
      error = ErrorAtNode(bytes, element, "a second document element");
      return false;
    }
  }
  return true;
}

void CResDocument::BuildNodes() {
  std::vector<pugi::xml_node> elements{m_document.document_element()};
  std::vector<std::pair<std::size_t, int>> childRanges;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const pugi::xml_node parent = elements[i];
    const std::size_t first = elements.size();
    for (const pugi::xml_node child : parent.children()) {
      if (child.type() == pugi::node_element) elements.push_back(child);
    }
    childRanges.emplace_back(first, static_cast<int>(elements.size() - first));
  }
  m_nodes.reserve(elements.size());
  for (const pugi::xml_node element : elements) m_nodes.emplace_back(element);
  for (std::size_t i = 0; i < m_nodes.size(); ++i) {
    m_nodes[i].SetChildren(m_nodes.data() + childRanges[i].first, childRanges[i].second);
  }
}
