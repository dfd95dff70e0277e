/*
 * Holds a trace object in one of two ways: Create loads the trace library and owns the object and
 * the module, while Attach borrows an object from elsewhere. Borrowers form a global linked list,
 * through which an owner's Release clears their pointers before the object goes away.
 */
#include "interfaces/TraceHelper.h"

#include "platform/DebugOutput.h"
#include "platform/Modules.h"

namespace {

// A creation step's failure text, raised inside Create and reported at its end.
struct CreateFailure {
  const char* text;
};

// The first of the borrowing holders; a plain pointer, so that it outlives every holder.
constinit ITraceHelper* g_firstBorrower = nullptr;

}  // namespace

ITraceHelper::~ITraceHelper() {
  // The list stores plain pointers to holders, so a destroyed holder must leave it.
  Release();
  Unlink();
}

void ITraceHelper::Unlink() {
  if (!m_linked) return;
  // Following the links themselves lets the first holder be removed like any other.
  for (ITraceHelper** link = &g_firstBorrower; *link != nullptr; link = &(*link)->m_nextBorrower) {
    if (*link == this) {
      *link = m_nextBorrower;
      break;
    }
  }
  m_nextBorrower = nullptr;
  m_linked = false;
}

void ITraceHelper::DetachEverywhere(ITrace* trace) {
  for (ITraceHelper* holder = g_firstBorrower; holder != nullptr; holder = holder->m_nextBorrower) {
    if (holder->m_trace == trace) holder->m_trace = nullptr;
  }
}

bool ITraceHelper::Create(int outputFlags, plat::WindowHandle owner, int reserved1,
                          const char* fileName, int reserved2) {
  try {
    Release();
    if (m_module == nullptr) {
      m_module = plat::LoadModule("Trace.dll");
      if (m_module == nullptr) throw CreateFailure{"Can not load Trace.dll"};
    }
    const auto create =
        reinterpret_cast<CreateTraceObjectFn>(plat::FindExport(m_module, "CreateTraceObject"));
    if (create == nullptr) throw CreateFailure{"Can not GetProcAddress('CreateTraceObject')!"};
    if (create(kTraceInterfaceVersion, outputFlags, owner, reserved1, fileName, m_module, reserved2,
               &m_trace) == 0) {
      throw CreateFailure{"CreateTraceObject() catch error!"};
    }
    return m_trace != nullptr;
  } catch (const CreateFailure& failure) {
    plat::WriteDebugOutput(failure.text);
    plat::WriteDebugOutput("\r\n");
  } catch (...) {
    plat::WriteDebugOutput("ITraceHelper::Create() : catch error!\r\n");
  }
  return false;
}

void ITraceHelper::Release() {
  // A borrower frees neither object nor module.
  if (m_borrowed != 0) return;
  if (m_trace != nullptr) {
    // Borrowers are cleared first so none keeps a dangling pointer, and the module is freed last
    // because the object's code lives in it.
    DetachEverywhere(m_trace);
    m_trace->Release();
    m_trace = nullptr;
  }
  if (m_module != nullptr) {
    plat::FreeModule(m_module);
    m_module = nullptr;
  }
}

bool ITraceHelper::Attach(ITrace* trace) {
  // An object already held is kept; a new one is taken only after the pointer was cleared.
  if (m_trace == nullptr) m_trace = trace;
  m_borrowed = 1;
  // Linking twice would make the list point back into itself and its walks endless.
  if (!m_linked) {
    m_nextBorrower = g_firstBorrower;
    g_firstBorrower = this;
    m_linked = true;
  }
  return m_trace != nullptr;
}
