/*
 * Runs one module creation from a description: load the library unless the handle is already set,
 * find the export, and let the caller's function use it. Each failed step throws a CreateFailure,
 * anything else thrown falls to the general handler, and both report and end in false. The handle
 * belongs to the caller and stays set after a later step fails, so a retry does not load again.
 */
#include "holders/ModuleHolder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"

namespace {

// A creation step's failure text, raised inside the creation and reported at its end.
struct CreateFailure {
  // Not a copy: it points at the description's own text, which must outlive the report.
  const char* text;
};

void StoreText(std::span<char> destination, const char* text) {
  if (destination.empty()) return;
  // Leaves room for the terminator: "Unknown Error!" in an 8-byte buffer becomes "Unknown" with
  // the terminator at index 7.
  const std::size_t length = std::min(std::strlen(text), destination.size() - 1);
  std::memcpy(destination.data(), text, length);
  destination[length] = '\0';
}

void ShowSystemErrorBox(std::uint32_t errorCode, const char* caption) {
  const std::string text = plat::SystemErrorText(errorCode);
  plat::ShowMessageBox(nullptr, text.c_str(), caption, plat::mb::Ok);
}

void ReportRaised(const ModuleDescription& description, std::span<char> lastError,
                  const char* text, std::uint32_t errorCode) {
  switch (description.report) {
    case CreationReport::DebugOutput:
      plat::WriteDebugOutput(text);
      plat::WriteDebugOutput("\r\n");
      break;
    case CreationReport::DebugOutputNoLineEnd:
      plat::WriteDebugOutput(text);
      break;
    case CreationReport::OtherFailureOnly:
      plat::WriteDebugOutput(description.otherFailure);
      if (description.systemTextBox != nullptr) {
        ShowSystemErrorBox(errorCode, description.systemTextBox);
      }
      // Returns early, so this report kind never shows the raisedTextBox box.
      return;
    case CreationReport::StoredText:
      StoreText(lastError, text);
      break;
    case CreationReport::Silent:
      break;
  }
  if (description.raisedTextBox != nullptr) {
    plat::ShowMessageBox(nullptr, text, description.raisedTextBox, plat::mb::Ok);
  }
}

void ReportOtherFailure(const ModuleDescription& description, std::span<char> lastError,
                        std::uint32_t errorCode) {
  switch (description.report) {
    case CreationReport::DebugOutput:
    case CreationReport::OtherFailureOnly:
      plat::WriteDebugOutput(description.otherFailure);
      break;
    case CreationReport::StoredText:
      StoreText(lastError, description.otherFailure);
      break;
    case CreationReport::DebugOutputNoLineEnd:
    case CreationReport::Silent:
      break;
  }
  // Outside the switch, so a caption brings up the box under every report kind, even Silent.
  if (description.systemTextBox != nullptr) ShowSystemErrorBox(errorCode, description.systemTextBox);
}

}  // namespace

bool RunModuleCreation(const ModuleDescription& description, plat::ModuleHandle& module,
                       std::span<char> lastError,
                       const std::function<bool(void* exportAddress)>& invoke) {
  try {
    if (module == nullptr) {
      module = plat::LoadModule(description.library);
      if (module == nullptr) throw CreateFailure{description.cannotLoad};
    }
    void* const exportAddress = plat::FindExport(module, description.exportName);
    if (exportAddress == nullptr) throw CreateFailure{description.noExport};
    if (!invoke(exportAddress)) {
      // A null text means the caller gets a plain false with nothing reported.
      if (description.createFailed == nullptr) return false;
      throw CreateFailure{description.createFailed};
    }
    return true;
  } catch (const CreateFailure& failure) {
    // The error code is read before any reporting runs, so debug output or boxes cannot overwrite
    // it.
    ReportRaised(description, lastError, failure.text, plat::LastError());
  } catch (...) {
    ReportOtherFailure(description, lastError, plat::LastError());
  }
  return false;
}

// Takes the handle by value: the caller must clear its own copy, or RunModuleCreation will skip
// the next load.
void FreeModuleLibrary(plat::ModuleHandle module) { plat::FreeModule(module); }
