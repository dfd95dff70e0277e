#pragma once

#include <cstdint>

#include "interfaces/Trace.h"
#include "platform/Handles.h"

// Holder of the trace object of Trace.dll. The holder that creates the object owns it and
// the library; a holder that is given an object through Attach only borrows it and never
// releases the object or unloads the library. When the owner releases its object, every
// holder that borrowed it lets go of it too: their lines then go to the debugger output
// instead of into an unloaded library. Holders are attached and released on the main thread.
class ITraceHelper {
 public:
  constexpr ITraceHelper() = default;
  ~ITraceHelper();
  ITraceHelper(const ITraceHelper&) = delete;
  ITraceHelper& operator=(const ITraceHelper&) = delete;

  // Releases what is held, loads "Trace.dll" if needed and asks it for a trace object
  // writing to the file. True when an object is held afterwards; failures are written to
  // the debugger output. A library that refused to create stays loaded until Release.
  bool Create(int outputFlags, plat::WindowHandle owner, int reserved1, const char* fileName,
              int reserved2);

  // Safe to repeat; does nothing while borrowing.
  void Release();

  // Takes the object unless one is held already and marks the holder as borrowing.
  // True when an object is held afterwards.
  bool Attach(ITrace* trace);

  ITrace* GetTrace() const { return m_trace; }

 private:
  // Lets go of the object in every borrowing holder that holds it.
  static void DetachEverywhere(ITrace* trace);
  void Unlink();

  // First field: the library stores the new object here.
  ITrace* m_trace = nullptr;
  plat::ModuleHandle m_module = nullptr;
  std::int32_t m_borrowed = 0;
  // The chain of borrowing holders, so that an owner's release reaches them.
  ITraceHelper* m_nextBorrower = nullptr;
  bool m_linked = false;
};
