/*
 * Reads script files, parses them by extension and hands the result to a sink, and does so again
 * when a file's size or modification time changes. LoadScript and CheckForChanges both go through
 * Deliver, which picks the column or the tree parser, sends failures to Report and otherwise calls
 * the sink. LoadScript records a script in m_scripts only after a delivery that returned non-zero,
 * and CheckForChanges walks that list. The table or document given to a sink is valid only until
 * the sink's call returns.
 */
#include "modules/ScriptUpdate/ScriptUpdateManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "interfaces/ModuleExport.h"
#include "modules/ScriptUpdate/ColumnFile.h"
#include "modules/ScriptUpdate/ColumnParserPool.h"
#include "modules/ScriptUpdate/ScriptText.h"
#include "modules/ScriptUpdate/TreeFile.h"
#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/LastError.h"

namespace {

constexpr std::uint32_t kErrorColour = 0x7B0092;
// Far above the largest table of the game; a larger file is refused before it is read.
constexpr std::uint64_t kMaxScriptFileBytes = 256 * 1024 * 1024;

enum class ScriptKind { Unknown, Column, Tree };

ScriptKind KindOf(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  const std::size_t separator = fileName.find_last_of("\\/");
  // A dot before the last separator belongs to a folder name: "data.cse/readme" is Unknown, while
  // "data/a.CSE" is Column.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return ScriptKind::Unknown;
  }
  const std::string_view extension = fileName.substr(dot);
  if (SameIgnoringAsciiCase(extension, ".cse")) return ScriptKind::Column;
  if (SameIgnoringAsciiCase(extension, ".res") || SameIgnoringAsciiCase(extension, ".scp")) {
    return ScriptKind::Tree;
  }
  return ScriptKind::Unknown;
}

}  // namespace

int CScriptUpdateManager::LoadScript(const char* fileName, IScriptSink* sink) {
  if (fileName == nullptr || sink == nullptr) return 0;
  LoadedScript script{fileName, plat::ResolvePath(fileName), sink, std::nullopt};
  // Taken before reading, so that a change made while reading shows at the next check.
  script.stamp = ReadStamp(script.path);
  // A file that cannot be read or parsed and a sink that returns 0 both end here, so no entry is
  // added or replaced.
  if (Deliver(script, Delivery::Load) == 0) return 0;
  for (LoadedScript& loaded : m_scripts) {
    // Loading the same path for the same sink again replaces its entry, so one change does not
    // reach that sink twice. Another sink for the same file gets an entry of its own.
    if (loaded.path == script.path && loaded.sink == sink) {
      loaded = std::move(script);
      return 1;
    }
  }
  m_scripts.push_back(std::move(script));
  return 1;
}

void CScriptUpdateManager::CheckForChanges() {
  // By index and with a copy of each script: a sink may load further scripts meanwhile.
  for (std::size_t i = 0; i < m_scripts.size(); ++i) {
    const std::optional<FileStamp> stamp = ReadStamp(m_scripts[i].path);
    // A file whose stamp cannot be read now is skipped and keeps its old stamp, so it is looked at
    // again at the next check.
    if (!stamp || stamp == m_scripts[i].stamp) continue;
    // Stored before the delivery and kept even if that fails, so a broken file is reported once
    // per change and not at each check.
    m_scripts[i].stamp = stamp;
    const LoadedScript script = m_scripts[i];
    Deliver(script, Delivery::Reload);
  }
  // The loads of start-up are over by the time the owner checks for changes.
  CColumnParserPool::Instance().ReleaseMemory();
}

void CScriptUpdateManager::Release() { delete this; }

// The error_code overloads make a missing or unreadable file an empty result instead of an
// exception.
std::optional<CScriptUpdateManager::FileStamp> CScriptUpdateManager::ReadStamp(
    const std::string& path) {
  const std::filesystem::path file(path);
  std::error_code error;
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  stamp.modified = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return stamp;
}

int CScriptUpdateManager::Deliver(const LoadedScript& script, Delivery delivery) {
  const ScriptKind kind = KindOf(script.fileName);
  if (kind == ScriptKind::Unknown) {
    Report(script.fileName, {0, "not a script file (.cse, .res or .scp)"});
    return 0;
  }
  // Lent until the sink has returned.
  std::optional<CColumnParserPool::Loan> parser;
  // Stays null for a tree file; the rest of the method tells the two kinds apart by it.
  CColumnFile* columns = nullptr;
  std::unique_ptr<CResDocument> document;
  try {
    std::string treeBytes;
    // Borrowed inside the try because making a new parser can itself run out of memory; columns is
    // then still null, which the handler checks for.
    if (kind == ScriptKind::Column) columns = &*parser.emplace(CColumnParserPool::Instance());
    std::string& bytes = columns != nullptr ? columns->Bytes() : treeBytes;
    if (!plat::ReadWholeFile(script.path.c_str(), kMaxScriptFileBytes, bytes)) {
      Report(script.fileName, {0, plat::LastError() == plat::error::FileTooLarge
                                      ? "the file is larger than any script may be"
                                      : "cannot read the file"});
      return 0;
    }
    ScriptError error;
    const bool parsed = columns != nullptr
                            ? columns->Parse(error)
                            : (document = CResDocument::Parse(bytes, error)) != nullptr;
    if (!parsed) {
      Report(script.fileName, error);
      return 0;
    }
  } catch (const std::bad_alloc&) {
    // What a large file took is given back at once, not kept for the next one.
    if (columns != nullptr) columns->ReleaseMemory();
    Report(script.fileName, {0, "the file is too large to hold in memory"});
    return 0;
  }
  // On this path one of the two results is set and the other is null: the table for a column file,
  // the document for a tree file.
  IScriptTable* table = columns != nullptr ? columns->Root() : nullptr;
  const char* fileName = script.fileName.c_str();
  // Sent before the sink is called, so the line on which row i begins, rowLines[i], is known
  // before the sink reads that row.
  if (m_diagnostics != nullptr && columns != nullptr) {
    const std::vector<int>& rowLines = columns->RowLines();
    m_diagnostics->OnColumnRows(fileName, rowLines.data(), static_cast<int>(rowLines.size()));
  }
  return delivery == Delivery::Load ? script.sink->OnScriptLoad(table, document.get(), fileName)
                                    : script.sink->OnScriptReload(table, document.get(), fileName);
}

void CScriptUpdateManager::Report(const std::string& fileName, const ScriptError& error) {
  std::string line = "ScriptUpdate: " + fileName;
  if (error.line > 0) line += "(" + std::to_string(error.line) + ")";
  line += ": " + error.reason;
  if (m_diagnostics != nullptr) {
    m_diagnostics->OnScriptError(fileName.c_str(), error.line, error.column, line.c_str());
  }
  // The diagnostics above are told in either case; the debug output is used only when there is no
  // trace.
  if (m_trace != nullptr) {
    m_trace->WriteLine(line.c_str(), kErrorColour, 9, 0, 1, 1);
  } else {
    plat::WriteDebugOutput((line + "\r\n").c_str());
  }
}

// The resource manager is not needed: files are read through the platform.
MODULE_EXPORT int CreateScriptUpdateManager(IScriptUpdateManager** manager, IResMgr*,
                                            ITrace* trace) {
  // Past this check, release() gives up the unique_ptr's ownership, and the object lives until its
  // Release is called.
  if (manager == nullptr) return 0;
  *manager = std::make_unique<CScriptUpdateManager>(trace).release();
  return 1;
}

MODULE_EXPORT int CreateScriptUpdateManagerWithDiagnostics(IScriptUpdateManager** manager, IResMgr*,
                                                           ITrace* trace,
                                                           IScriptDiagnostics* diagnostics) {
  if (manager == nullptr) return 0;
  *manager = std::make_unique<CScriptUpdateManager>(trace, diagnostics).release();
  return 1;
}

// These stop the build if a factory's signature differs from the function type declared for it,
// since a call through a mismatched pointer would be undefined behaviour.
static_assert(std::is_same_v<decltype(&CreateScriptUpdateManager), CreateScriptUpdateManagerFn>);
static_assert(std::is_same_v<decltype(&CreateScriptUpdateManagerWithDiagnostics),
                             CreateScriptUpdateManagerWithDiagnosticsFn>);
