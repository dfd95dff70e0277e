#include "platform/CrashDump.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/win32/RegularFile.h"
#include "platform/win32/WindowsApi.h"

#include <dbghelp.h>

// Faults are structured exceptions here: the last-chance filter of the process reports them,
// and dbghelp's MiniDumpWriteDump writes the dump.

namespace plat {
namespace {

static_assert(sizeof(CONTEXT) <= kThreadContextSize, "the context fits the crash context");

// A report that hangs (a lock held by the faulting thread) must not keep the process alive.
// Writing the dump of every thread of the game takes well over a minute on a busy machine
// under Wine, so the limit leaves it that time.
constexpr DWORD kReportTimeLimitMs = 150'000;
// Room for the report when the stack overflowed.
constexpr ULONG kReportStackBytes = 64 * 1024;

template <std::size_t Size>
void CopyText(std::array<char, Size>& target, std::string_view text) {
  const std::size_t length = text.size() < Size ? text.size() : Size - 1;
  std::memcpy(target.data(), text.data(), length);
  target[length] = '\0';
}

// Short names of the exceptions, as the report shows them.
const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "AccessViolation";
    case EXCEPTION_STACK_OVERFLOW: return "StackOverflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "IllegalInstr";
    case EXCEPTION_PRIV_INSTRUCTION: return "PrivInstruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "DivideByZero";
    case EXCEPTION_INT_OVERFLOW: return "IntOverflow";
    case EXCEPTION_IN_PAGE_ERROR: return "InPageError";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "Misalignment";
    case EXCEPTION_BREAKPOINT: return "Breakpoint";
    case STATUS_FATAL_APP_EXIT: return "Abort";
    default: return "Exception";
  }
}

CONTEXT& ThreadContextOf(CrashContext& context) {
  return *reinterpret_cast<CONTEXT*>(context.threadContext.data());
}
const CONTEXT& ThreadContextOf(const CrashContext& context) {
  return *reinterpret_cast<const CONTEXT*>(context.threadContext.data());
}

std::uint64_t InstructionPointer(const CONTEXT& context) {
#if defined(__x86_64__)
  return context.Rip;
#else
  return context.Eip;
#endif
}

void FindModuleOfException(CrashContext& context) {
  context.moduleName[0] = '\0';
  context.moduleOffset = 0;
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(context.exceptionAddress)),
          &module)) {
    return;
  }
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(module, path, sizeof path);
  const std::string_view fullPath(path, length);
  CopyText(context.moduleName, fullPath.substr(fullPath.find_last_of("\\/") + 1));
  context.moduleOffset = context.exceptionAddress - reinterpret_cast<std::uintptr_t>(module);
}

void CompleteContext(CrashContext& context, DWORD code) {
  context.threadId = ::GetCurrentThreadId();
  context.exceptionCode = code;
  CopyText(context.exceptionName, ExceptionName(code));
  context.exceptionAddress = InstructionPointer(ThreadContextOf(context));
  FindModuleOfException(context);
}

void FillFromException(const EXCEPTION_POINTERS& exception, CrashContext& context) {
  std::memcpy(context.threadContext.data(), exception.ContextRecord, sizeof(CONTEXT));
  const EXCEPTION_RECORD& record = *exception.ExceptionRecord;
  CompleteContext(context, record.ExceptionCode);
  context.exceptionAddress = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
  FindModuleOfException(context);
  const bool memoryFault = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
                           record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR;
  context.faultAddress =
      memoryFault && record.NumberParameters >= 2 ? record.ExceptionInformation[1] : 0;
}

// Creates or empties the file; a link planted at its name is refused, not followed.
HANDLE CreateCrashFile(const char* path) {
  const HANDLE file = win32::OpenRegularFile(path, GENERIC_WRITE, 0, OPEN_ALWAYS, false);
  if (file != INVALID_HANDLE_VALUE && !::SetEndOfFile(file)) {
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

std::atomic<FatalSignalCallback> g_callback{nullptr};
std::atomic<DWORD> g_reportingThread{0};
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
void (*g_previousAbortHandler)(int) = SIG_DFL;
bool g_installed = false;

// The report's own time limit: a watchdog that ends the process if the report hangs.
DWORD WINAPI EndWhenReportHangs(void*) {
  ::Sleep(kReportTimeLimitMs);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return 0;
}

// Reports the fault once; a fault during the report ends the process at once, and a fault on
// another thread meanwhile waits for the first report to end it.
[[noreturn]] void ReportAndEnd(CrashContext& context, UINT exitCode) {
  const DWORD self = ::GetCurrentThreadId();
  DWORD reporting = 0;
  if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
    if (reporting == self) ::TerminateProcess(::GetCurrentProcess(), exitCode);
    for (;;) ::Sleep(INFINITE);
  }
  ::CreateThread(nullptr, 0, EndWhenReportHangs, nullptr, 0, nullptr);
  if (const FatalSignalCallback callback = g_callback.load()) callback(context);
  ::TerminateProcess(::GetCurrentProcess(), exitCode);
  for (;;) ::Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  CrashContext context;
  FillFromException(*exception, context);
  ReportAndEnd(context, exception->ExceptionRecord->ExceptionCode);
}

// abort() raises SIGABRT without an exception; the report shows the abort's caller.
void OnAbort(int) {
  CrashContext context;
  CaptureCrashContext(context);
  CompleteContext(context, STATUS_FATAL_APP_EXIT);
  context.faultAddress = 0;
  ReportAndEnd(context, 3);
}

}  // namespace

__attribute__((noinline)) void CaptureCrashContext(CrashContext& context) {
  CONTEXT& registers = ThreadContextOf(context);
  ::RtlCaptureContext(&registers);
#if defined(__x86_64__)
  // One frame up: the caller's registers as they are when this call returns.
  DWORD64 imageBase = 0;
  if (PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(registers.Rip, &imageBase, nullptr)) {
    void* handlerData = nullptr;
    DWORD64 establisherFrame = 0;
    ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, registers.Rip, function, &registers,
                       &handlerData, &establisherFrame, nullptr);
  }
#endif
  CompleteContext(context, EXCEPTION_ACCESS_VIOLATION);
  context.faultAddress = 0;
}

bool WriteMinidumpFile(const char* path, const CrashContext& context) {
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  const HANDLE file = CreateCrashFile(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The fault as the system would have reported it, with the thread's registers.
  CONTEXT registers = ThreadContextOf(context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = context.exceptionCode;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = reinterpret_cast<void*>(static_cast<std::uintptr_t>(context.exceptionAddress));
  if (context.exceptionCode == EXCEPTION_ACCESS_VIOLATION) {
    record.NumberParameters = 2;
    record.ExceptionInformation[1] = static_cast<ULONG_PTR>(context.faultAddress);
  }
  EXCEPTION_POINTERS pointers{&record, &registers};
  MINIDUMP_EXCEPTION_INFORMATION exception{};
  exception.ThreadId = context.threadId;
  exception.ExceptionPointers = &pointers;
  exception.ClientPointers = FALSE;
  const BOOL written =
      ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal,
                          &exception, nullptr, nullptr);
  const DWORD failure = ::GetLastError();
  ::CloseHandle(file);
  if (!written) return win32::Fail(failure);
  return true;
}

bool WriteCrashFile(const char* path, std::string_view bytes) {
  if (path == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
  const HANDLE file = CreateCrashFile(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      const DWORD failure = ::GetLastError();
      ::CloseHandle(file);
      return win32::Fail(failure);
    }
    bytes.remove_prefix(written);
  }
  ::CloseHandle(file);
  return true;
}

void InstallFatalSignalHandler(FatalSignalCallback callback) {
  g_callback.store(callback);
  if (g_installed) return;
  ULONG guarantee = kReportStackBytes;
  ::SetThreadStackGuarantee(&guarantee);
  g_previousFilter = ::SetUnhandledExceptionFilter(&OnUnhandledException);
  g_previousAbortHandler = std::signal(SIGABRT, &OnAbort);
  g_installed = true;
}

void RemoveFatalSignalHandler() {
  if (!g_installed) return;
  ::SetUnhandledExceptionFilter(g_previousFilter);
  std::signal(SIGABRT, g_previousAbortHandler == SIG_ERR ? SIG_DFL : g_previousAbortHandler);
  g_callback.store(nullptr);
  g_installed = false;
}

}  // namespace plat
