#pragma once

#include <array>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Handles.h"

// How a holder tells of a failed creation.
enum class CreationReport {
  DebugOutput,           // the raised text and "\r\n", or the other-failure text, to the debugger
  DebugOutputNoLineEnd,  // the raised text alone; other failures are not reported
  OtherFailureOnly,      // every failure writes the other-failure text
  StoredText,            // the raised text, or "Unknown Error!", becomes the last-error text
  Silent,
};

// What Create does before loading.
enum class CreateStart {
  Nothing,
  ReleaseFirst,
  SucceedWhenHeld,  // an interface is held already: true without calling the export again
  FailWhenLoaded,   // the library is loaded already: false without touching it
};

// When a Create that raised nothing answers true.
enum class CreateSuccess { InterfaceHeld, ExportResult };

// What Release does, and what is left for the end of the process.
enum class ReleaseRule {
  ReleaseAndFree,      // release the interface, free the library
  ReleaseKeepLibrary,  // release the interface; the library is freed at the end of the process
  ReleaseNeverFree,    // release the interface; the library is never freed
  FreeOnly,            // no interface is released; the library is freed
  Never,               // nothing; freeLibraryAtExit says whether the library goes at the end
};

// The fixed facts of one module library: its file, export, failure texts and rules.
struct ModuleDescription {
  const char* library;
  const char* exportName;
  CreationReport report;
  const char* cannotLoad;
  const char* noExport;
  const char* createFailed;  // null: a false result fails silently
  const char* otherFailure;
  const char* raisedTextBox = nullptr;  // caption of a box showing the raised text
  const char* systemTextBox = nullptr;  // caption of a box showing the system's error text
  CreateStart start = CreateStart::Nothing;
  CreateSuccess success = CreateSuccess::InterfaceHeld;
  ReleaseRule release = ReleaseRule::ReleaseAndFree;
  bool freeLibraryAtExit = false;
};

// Loads the library unless it is loaded, finds the export and calls it through invoke, which
// answers whether the export reported success. Reports failures the module's way and answers
// whether the export was called and succeeded. lastError is the holder's stored text, empty
// for the other kinds.
bool RunModuleCreation(const ModuleDescription& description, plat::ModuleHandle& module,
                       std::span<char> lastError,
                       const std::function<bool(void* exportAddress)>& invoke);

// Frees a library; separate so that the template needs no platform header.
void FreeModuleLibrary(plat::ModuleHandle module);

// The holder of one module library and the interface its creation export gives. The
// interface pointer is the first field: exports that are given "the holder" write there.
template <typename Interface, const ModuleDescription& Description>
class CModuleHolder {
 public:
  CModuleHolder() = default;
  ~CModuleHolder() {
    Release();
    if (m_hModule != nullptr &&
        (Description.release == ReleaseRule::ReleaseKeepLibrary || Description.freeLibraryAtExit)) {
      FreeLibrary();
    }
  }
  CModuleHolder(const CModuleHolder&) = delete;
  CModuleHolder& operator=(const CModuleHolder&) = delete;

  Interface* Get() const { return m_pInterface; }
  bool IsLoaded() const { return m_hModule != nullptr; }
  const char* GetLastErrorText() const {
    if constexpr (kStoresText) {
      return m_LastError.text.data();
    } else {
      return "";
    }
  }

  // A call into the module that may come back to the host and release this holder (a
  // receiver called by the input controller unloads the map): while any such call is on the
  // stack, a Release only empties the holder, and the interface and the library go once the
  // last call has returned, so that no code or object of the module goes under its own call.
  class CCall {
   public:
    explicit CCall(CModuleHolder& holder) : m_holder(holder), m_pInterface(holder.m_pInterface) {
      ++m_holder.m_nCalls;
    }
    ~CCall() {
      if (--m_holder.m_nCalls == 0) m_holder.FinishDeferredReleases();
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;

    explicit operator bool() const { return m_pInterface != nullptr; }
    Interface* operator->() const { return m_pInterface; }

   private:
    CModuleHolder& m_holder;
    Interface* const m_pInterface;
  };

  // The interface for one call (test it before use), kept with its library until it returns.
  [[nodiscard]] CCall Call() { return CCall(*this); }

  // Safe to repeat.
  void Release() {
    constexpr ReleaseRule rule = Description.release;
    Held released;
    if constexpr (kReleasesInterface) {
      released.pInterface = std::exchange(m_pInterface, nullptr);
    }
    if constexpr (rule == ReleaseRule::FreeOnly) m_pInterface = nullptr;
    if constexpr (rule == ReleaseRule::ReleaseAndFree || rule == ReleaseRule::FreeOnly) {
      released.hModule = std::exchange(m_hModule, nullptr);
    }
    if (m_nCalls > 0) {
      m_Deferred.push_back(released);
    } else {
      Finish(released);
    }
  }

 protected:
  // The common creation: the start rule, loading, the export call through invoke and the
  // success rule.
  bool CreateWith(const std::function<bool(void*)>& invoke) {
    switch (Description.start) {
      case CreateStart::ReleaseFirst:
        Release();
        break;
      case CreateStart::SucceedWhenHeld:
        if (m_pInterface != nullptr) return true;
        break;
      case CreateStart::FailWhenLoaded:
        if (m_hModule != nullptr) return false;
        break;
      case CreateStart::Nothing:
        break;
    }
    std::span<char> lastError;
    if constexpr (kStoresText) lastError = m_LastError.text;
    const bool exportSucceeded = RunModuleCreation(Description, m_hModule, lastError, invoke);
    if (Description.success == CreateSuccess::ExportResult) return exportSucceeded;
    return exportSucceeded && m_pInterface != nullptr;
  }

  Interface* m_pInterface = nullptr;
  plat::ModuleHandle m_hModule = nullptr;

 private:
  static constexpr bool kStoresText = Description.report == CreationReport::StoredText;
  static constexpr bool kReleasesInterface =
      Description.release == ReleaseRule::ReleaseAndFree ||
      Description.release == ReleaseRule::ReleaseKeepLibrary ||
      Description.release == ReleaseRule::ReleaseNeverFree;
  struct NoText {};
  struct LastErrorText {
    std::array<char, 128> text{};
  };

  // What one Release takes from the holder: the interface to release, the library to free.
  struct Held {
    Interface* pInterface = nullptr;
    plat::ModuleHandle hModule = nullptr;
  };

  void FreeLibrary();
  static void Finish(const Held& held) {
    if constexpr (kReleasesInterface) {
      if (held.pInterface != nullptr) held.pInterface->Release();
    }
    if (held.hModule != nullptr) FreeModuleLibrary(held.hModule);
  }
  void FinishDeferredReleases() {
    for (const Held& held : std::exchange(m_Deferred, {})) Finish(held);
  }

  int m_nCalls = 0;
  std::vector<Held> m_Deferred;
  [[no_unique_address]] std::conditional_t<kStoresText, LastErrorText, NoText> m_LastError;
};

template <typename Interface, const ModuleDescription& Description>
void CModuleHolder<Interface, Description>::FreeLibrary() {
  if (m_hModule != nullptr) {
    FreeModuleLibrary(m_hModule);
    m_hModule = nullptr;
  }
}
