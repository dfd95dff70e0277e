/*
 * Fills the caller's record from the x86 CPUID instruction, the vendor text first and then the
 * feature bits of each leaf the processor offers; on other processors it resets the record and
 * reports failure.
 */
#include "platform/SystemInfo.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace plat {

// The processor answers for itself, whatever the system.
bool QueryCpuIdentification(CpuIdentification& cpu) {
  cpu = CpuIdentification{};
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return false;
  cpu.highestLeaf = eax;
  // Leaf 0 spreads the twelve vendor letters over EBX, EDX and ECX in that order, so the copies do
  // not follow the registers' usual sequence.
  std::memcpy(cpu.vendor + 0, &ebx, 4);
  std::memcpy(cpu.vendor + 4, &edx, 4);
  std::memcpy(cpu.vendor + 8, &ecx, 4);
  cpu.vendor[12] = '\0';
  if (cpu.highestLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) cpu.features = edx;
  if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0) cpu.extendedFeatures = edx;
  return true;
#else
  return false;
#endif
}

}  // namespace plat
