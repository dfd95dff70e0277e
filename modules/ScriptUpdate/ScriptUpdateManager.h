#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/Script.h"
#include "interfaces/ScriptDiagnostics.h"
#include "interfaces/Trace.h"
#include "modules/ScriptUpdate/ScriptError.h"

// The script component of the ScriptUpdate.dll stand-in.
//
// LoadScript reads a file through the platform's path resolution ("Data\\Scp\\x.cse" and
// "data\\scp\\X.cse" name the same file) and parses it by its extension: ".cse" as a column
// file (ColumnFile.cpp), ".res" and ".scp" as a tree file (TreeFile.cpp). The parsed file
// lives only for the sink call. A file that cannot be read or parsed fails the load with one
// trace line naming the file (and the line, for a parse error); the sink is then not called.
//
// Every accepted load is remembered with its file's size and modification time.
// CheckForChanges, called by the owner whenever it likes (there is no thread here), parses
// each changed file again and hands it to OnScriptReload of each sink that loaded it, every
// sink its own copy. A change that does not parse writes its trace line and is not
// delivered; the sink keeps its data until the file changes again. A file that has gone is
// left alone until it is back.
//
// Column files are parsed by the module's parsers, which keep their memory from one file to the
// next (ColumnParserPool.h); CheckForChanges gives that memory back once it has delivered.
//
// Created with diagnostics (a checking tool), it also tells them each error with its line and
// column, and each column file's row lines before the sink sees it.
class CScriptUpdateManager final : public IScriptUpdateManager {
 public:
  explicit CScriptUpdateManager(ITrace* trace, IScriptDiagnostics* diagnostics = nullptr)
      : m_trace(trace), m_diagnostics(diagnostics) {}

  int LoadScript(const char* fileName, IScriptSink* sink) override;
  void CheckForChanges() override;
  void Release() override;

 private:
  struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
  };

  struct LoadedScript {
    std::string fileName;
    std::string path;
    IScriptSink* sink = nullptr;
    std::optional<FileStamp> stamp;
  };

  enum class Delivery { Load, Reload };

  static std::optional<FileStamp> ReadStamp(const std::string& path);
  // Reads, parses and hands the file to the sink; the sink's verdict, 0 when it was not called.
  int Deliver(const LoadedScript& script, Delivery delivery);
  void Report(const std::string& fileName, const ScriptError& error);

  ITrace* const m_trace;
  IScriptDiagnostics* const m_diagnostics;
  std::vector<LoadedScript> m_scripts;
};
