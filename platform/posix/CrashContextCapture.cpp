#include "platform/posix/CrashContextCapture.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/posix/LoadedModules.h"
#include "platform/posix/MinidumpFormat.h"

// Everything here may run at a fatal signal: system calls and the stack only.

namespace plat::posix {
namespace {

namespace ctx = minidump::ctx;

template <std::size_t N>
void CopyText(std::array<char, N>& target, const char* text, std::size_t length) {
  length = std::min(length, N - 1);
  std::memcpy(target.data(), text, length);
  target[length] = '\0';
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "SIGNAL";
  }
}

void FindModuleOfException(CrashContext& context) {
  context.moduleName[0] = '\0';
  context.moduleOffset = 0;
  LoadedModule module;
  if (!FindModuleOf(context.exceptionAddress, module)) return;
  const std::string_view path = module.Path();
  const std::string_view fileName = path.substr(path.rfind('/') + 1);
  CopyText(context.moduleName, fileName.data(), fileName.size());
  context.moduleOffset = context.exceptionAddress - module.base;
}

// The parts of the context that follow from its registers and the signal.
void CompleteCrashContext(CrashContext& context, int signalNumber) {
  context.threadId = static_cast<std::uint32_t>(gettid());
  context.exceptionCode = static_cast<std::uint32_t>(signalNumber);
  const char* name = SignalName(signalNumber);
  CopyText(context.exceptionName, name, std::strlen(name));
  context.exceptionAddress = GetRegister<std::uint64_t>(context, ctx::kRip);
  FindModuleOfException(context);
}

}  // namespace

void FillCrashContextFromSignal(int signalNumber, const siginfo_t* info,
                                const ucontext_t* machine, CrashContext& context) {
  const greg_t* registers = machine->uc_mcontext.gregs;
  constexpr std::pair<int, std::size_t> kGeneralRegisters[] = {
      {REG_RAX, ctx::kRax}, {REG_RCX, ctx::kRcx}, {REG_RDX, ctx::kRdx},
      {REG_RBX, ctx::kRbx}, {REG_RSP, ctx::kRsp}, {REG_RBP, ctx::kRbp},
      {REG_RSI, ctx::kRsi}, {REG_RDI, ctx::kRdi}, {REG_RIP, ctx::kRip},
  };
  for (const auto& [index, offset] : kGeneralRegisters) {
    PutRegister(context, offset, static_cast<std::uint64_t>(registers[index]));
  }
  // R8 to R15 follow each other in both layouts.
  for (int index = 0; index < 8; ++index) {
    PutRegister(context, ctx::kR8 + 8 * static_cast<std::size_t>(index),
                static_cast<std::uint64_t>(registers[REG_R8 + index]));
  }
  PutRegister(context, ctx::kEFlags, static_cast<std::uint32_t>(registers[REG_EFL]));
  const auto selectors = static_cast<std::uint64_t>(registers[REG_CSGSFS]);
  PutRegister(context, ctx::kSegCs, static_cast<std::uint16_t>(selectors));
  PutRegister(context, ctx::kSegGs, static_cast<std::uint16_t>(selectors >> 16));
  PutRegister(context, ctx::kSegFs, static_cast<std::uint16_t>(selectors >> 32));
  PutRegister(context, ctx::kSegSs, ctx::kUserStackSelector);
  std::uint32_t flags = ctx::kControl | ctx::kInteger | ctx::kSegments;
  if (machine->uc_mcontext.fpregs != nullptr) {
    // The kernel saves the floating-point state in the FXSAVE layout the context uses too.
    static_assert(sizeof(*machine->uc_mcontext.fpregs) == ctx::kFltSaveSize);
    std::memcpy(context.threadContext.data() + ctx::kFltSave, machine->uc_mcontext.fpregs,
                ctx::kFltSaveSize);
    PutRegister(context, ctx::kMxCsr, machine->uc_mcontext.fpregs->mxcsr);
    flags |= ctx::kFloatingPoint;
  }
  PutRegister(context, ctx::kContextFlags, flags);

  CompleteCrashContext(context, signalNumber);
  // Only a fault the kernel raised has a meaningful address; a signal sent by a process has
  // none.
  const bool memoryFault = signalNumber == SIGSEGV || signalNumber == SIGBUS;
  context.faultAddress =
      memoryFault && info->si_code > 0 ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
}

}  // namespace plat::posix

namespace plat {

// Stores the caller's registers as they are when this call returns (the offsets of
// minidump::ctx: rbx, rbp, r12 to r15, rsp, rip, the floating-point area and mxcsr), then
// completes the context in VelmoraFinishCrashCapture, leaving the caller's frame as it is.
__attribute__((naked)) void CaptureCrashContext(CrashContext&) {
  asm("movq %rbx, 0x90(%rdi)\n\t"
      "movq %rbp, 0xa0(%rdi)\n\t"
      "movq %r12, 0xd8(%rdi)\n\t"
      "movq %r13, 0xe0(%rdi)\n\t"
      "movq %r14, 0xe8(%rdi)\n\t"
      "movq %r15, 0xf0(%rdi)\n\t"
      "leaq 8(%rsp), %rax\n\t"
      "movq %rax, 0x98(%rdi)\n\t"
      "movq (%rsp), %rax\n\t"
      "movq %rax, 0xf8(%rdi)\n\t"
      "fxsave 0x100(%rdi)\n\t"
      "stmxcsr 0x34(%rdi)\n\t"
      "jmp VelmoraFinishCrashCapture@PLT\n\t");
}

}  // namespace plat

extern "C" __attribute__((visibility("hidden"), used)) void VelmoraFinishCrashCapture(
    plat::CrashContext* context) {
  using plat::posix::PutRegister;
  namespace ctx = plat::posix::minidump::ctx;
  PutRegister(*context, ctx::kContextFlags,
              ctx::kControl | ctx::kInteger | ctx::kSegments | ctx::kFloatingPoint);
  PutRegister(*context, ctx::kSegCs, ctx::kUserCodeSelector);
  PutRegister(*context, ctx::kSegSs, ctx::kUserStackSelector);
  // Interrupts enabled, the one flag that is always set in user mode.
  PutRegister(*context, ctx::kEFlags, std::uint32_t{0x202});
  plat::posix::CompleteCrashContext(*context, SIGSEGV);
  context->faultAddress = 0;
}
