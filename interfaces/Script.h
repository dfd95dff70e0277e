#pragma once

#include <cstdint>

class IResMgr;
class ITrace;
class IScriptTable;

// One cell of a column file, owned by the script component and valid during the sink call.
struct ScriptCell {
  std::int32_t tag;  // see script_cell_tag
  union {
    std::int32_t integer;
    double real;
    const char* text;  // GBK, may be null
    IScriptTable* table;
  };
};
static_assert(sizeof(double) == 8, "the cell payload is 8 bytes");

namespace script_cell_tag {
inline constexpr std::int32_t Empty = 0;
inline constexpr std::int32_t Integer = 1;
inline constexpr std::int32_t Real = 2;
inline constexpr std::int32_t Text = 3;
inline constexpr std::int32_t Table = 4;
}  // namespace script_cell_tag

// Rows of a column file (the root: one table cell per row, row 0 the header) or the cells of
// one row (column 0 first).
class IScriptTable {
 public:
  virtual int GetCount() = 0;
  virtual ScriptCell* GetCell(int index) = 0;

 protected:
  ~IScriptTable() = default;
};

// A node of a tree file: an element with a tag, a name and keyed values.
class IResNode {
 public:
  virtual const char* GetName() = 0;
  virtual const char* GetTag() = 0;
  virtual int GetChildCount() = 0;
  virtual IResNode* GetChild(int index) = 0;
  // Null when the key is absent.
  virtual const char* GetString(const char* key) = 0;
  // Writes the value, or the default when the key is absent; non-zero when it was present.
  virtual int GetInt(const char* key, int* value, int defaultValue) = 0;
  // Writes at most count integers of a list value (0: all of them), leaving the entries the
  // list lacks untouched; non-zero when the key was present.
  virtual int GetIntArray(const char* key, int* values, int count) = 0;

 protected:
  ~IResNode() = default;
};

// A tree file.
class IResDocument {
 public:
  virtual IResNode* GetRoot() = 0;
  // A top-level node, null when absent.
  virtual IResNode* GetTopNode(int index) = 0;

 protected:
  ~IResDocument() = default;
};

// What a table hands to the script component: called with the argument of its file's kind
// (the other is null) and the file name given to LoadScript; non-zero means accepted.
class IScriptSink {
 public:
  virtual int OnScriptLoad(IScriptTable* table, IResDocument* document, const char* fileName) = 0;
  // The component delivers a loaded script again (its file changed on disk).
  virtual int OnScriptReload(IScriptTable* table, IResDocument* document,
                             const char* fileName) = 0;

 protected:
  ~IScriptSink() = default;
};

// The script component of ScriptUpdate.dll.
class IScriptUpdateManager {
 public:
  // Reads the file and calls the sink's OnScriptLoad once before returning; non-zero on
  // success, zero when the file cannot be read or parsed or the sink refused it.
  virtual int LoadScript(const char* fileName, IScriptSink* sink) = 0;
  // Delivers every loaded file that changed on disk since it was read to its sinks again.
  virtual void CheckForChanges() = 0;
  virtual void Release() = 0;

 protected:
  ~IScriptUpdateManager() = default;
};

// "CreateScriptUpdateManager": where to store the component, the resource manager, the trace.
using CreateScriptUpdateManagerFn = int (*)(IScriptUpdateManager** manager, IResMgr* resourceManager,
                                            ITrace* trace);
