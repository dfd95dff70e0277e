/*
 * Writes a minidump of the running process with one thread, the one described by the crash
 * context. The header and an empty directory go first, the streams are appended behind them, and
 * the directory is written again once their places are known. The same pattern holds on a smaller
 * scale: names precede the module list, and copied memory precedes the thread record and memory
 * list that refer to it. Tables and texts are built in local arrays rather than on the heap.
 */
#include "platform/posix/MinidumpWriter.h"

#include <cpuid.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/posix/LoadedModules.h"
#include "platform/posix/MinidumpFileWriter.h"
#include "platform/posix/MinidumpFormat.h"
#include "platform/posix/ProcessMaps.h"

namespace plat::posix {
namespace {

// Reads one number and steps over the dot behind it, moving the caller's pointer, so repeated
// calls yield successive parts: "6.8.0-45" gives 6, 8 and 0. Where no digit stands the result is
// 0.
std::uint32_t ParseVersionPart(const char*& text) {
  std::uint32_t value = 0;
  while (*text >= '0' && *text <= '9')
    value = value * 10 + static_cast<std::uint32_t>(*text++ - '0');
  if (*text == '.') ++text;
  return value;
}

minidump::LocationDescriptor WriteSystemInfo(MinidumpFileWriter& writer) {
  minidump::SystemInfo info{};
  info.processorArchitecture = minidump::kArchitectureAmd64;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) != 0) {
    // EBX, EDX, ECX is the order in which CPUID leaf 0 spells the vendor name.
    info.vendorId[0] = ebx;
    info.vendorId[1] = edx;
    info.vendorId[2] = ecx;
  }
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    // The extended family is added only when the base family is 0xF: for EAX 0x00A20F12 that makes
    // 0xF + 0x0A = 25.
    const unsigned family = (eax >> 8) & 0xF;
    const unsigned model = (eax >> 4) & 0xF;
    info.processorLevel =
        static_cast<std::uint16_t>(family == 0xF ? family + ((eax >> 20) & 0xFF) : family);
    // Model in the high byte, stepping in the low one. EAX 0x00A20F12 has model 0x21 and stepping
    // 2, which gives 0x2102.
    info.processorRevision =
        static_cast<std::uint16_t>(((model | ((eax >> 12) & 0xF0)) << 8) | (eax & 0xF));
    info.versionInformation = eax;
    info.featureInformation = edx;
  }
  if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0) info.amdExtendedCpuFeatures = edx;
  // The field is one byte; the clamp also turns the -1 of a failed sysconf into 1.
  info.numberOfProcessors =
      static_cast<std::uint8_t>(std::clamp<long>(sysconf(_SC_NPROCESSORS_ONLN), 1, 255));
  info.platformId = minidump::kPlatformLinux;

  utsname system{};
  uname(&system);
  const char* release = system.release;
  info.majorVersion = ParseVersionPart(release);
  info.minorVersion = ParseVersionPart(release);
  info.buildNumber = ParseVersionPart(release);

  // Goes out with csdVersionRva still 0 to fix its place, and is written again below when the
  // string has its RVA.
  const std::uint32_t rva = writer.PutRecord(info);
  // The service-pack text carries the whole system description.
  char description[sizeof system.sysname + sizeof system.release + sizeof system.version +
                   sizeof system.machine + 4];
  std::size_t length = 0;
  for (const char* part : {system.sysname, system.release, system.version, system.machine}) {
    if (length > 0) description[length++] = ' ';
    // The bound is the size of a utsname field on Linux. The buffer has room for four full fields
    // and the spaces between them.
    const std::size_t partLength = strnlen(part, 65);
    std::memcpy(description + length, part, partLength);
    length += partLength;
  }
  info.csdVersionRva = writer.PutString({description, length});
  writer.PutAt(rva, &info, sizeof info);
  return {sizeof info, rva};
}

minidump::LocationDescriptor WriteMiscInfo(MinidumpFileWriter& writer) {
  minidump::MiscInfo info{};
  info.sizeOfInfo = sizeof info;
  info.flags1 = minidump::kMiscProcessId;
  info.processId = static_cast<std::uint32_t>(getpid());
  return {sizeof info, writer.PutRecord(info)};
}

// Memory that the dump copies: [start, end).
struct MemoryRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  // Stays 0 until the bytes have been copied into the dump.
  std::uint32_t rva = 0;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(end - start); }
};

// The memory from `before` bytes below the address to `after` bytes above it, within the
// readable mapping that holds the address; empty when none does.
MemoryRange ReadableRangeAround(std::uint64_t address, std::uint64_t before, std::uint64_t after) {
  MemoryRange range;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  if (!FindReadableMapping(address, start, end)) return range;
  // Taking the smaller value keeps the subtraction from wrapping below zero: address 0x50 with 128
  // before it starts at 0, not near the top of the address space. The mapping's start then limits
  // it further.
  range.start = std::max(start, address - std::min(address, before));
  range.end = std::min(end, address + after);
  return range;
}

minidump::LocationDescriptor WriteModuleList(MinidumpFileWriter& writer) {
  // Names first, each where the writer stands; the list refers to them.
  constexpr std::size_t kMaximumModules = 512;
  // Takes 512 * 108 = 55296 bytes of the calling stack, which must have room for them.
  minidump::Module modules[kMaximumModules];
  std::uint32_t count = 0;
  LoadedModuleReader loaded;
  LoadedModule module;
  // The count is tested first, so modules beyond the maximum are left out and the array is not
  // overrun.
  while (count < kMaximumModules && loaded.Next(module)) {
    minidump::Module& entry = modules[count++];
    entry = minidump::Module{};
    entry.baseOfImage = module.base;
    entry.sizeOfImage = static_cast<std::uint32_t>(module.end - module.base);
    entry.moduleNameRva = writer.PutString(module.Path());
  }
  // Strings end at any even offset, so the list has to be aligned again.
  writer.Align(4);
  // The entries must follow the count without a gap, as the location covers both: three modules
  // take 4 + 3 * 108 = 328 bytes.
  const std::uint32_t rva = writer.PutRecord(count);
  writer.Put(modules, count * sizeof(minidump::Module));
  return {static_cast<std::uint32_t>(sizeof count + count * sizeof(minidump::Module)), rva};
}

minidump::LocationDescriptor WriteMemoryList(MinidumpFileWriter& writer,
                                             const MemoryRange* ranges, std::size_t rangeCount) {
  writer.Align(4);
  std::uint32_t count = 0;
  // Empty ranges are left out of the count here and of the entries below; the two conditions must
  // agree, or readers would run past the list.
  for (std::size_t i = 0; i < rangeCount; ++i) count += ranges[i].Size() > 0 ? 1 : 0;
  const std::uint32_t rva = writer.PutRecord(count);
  for (std::size_t i = 0; i < rangeCount; ++i) {
    if (ranges[i].Size() == 0) continue;
    writer.PutRecord(
        minidump::MemoryDescriptor{ranges[i].start, {ranges[i].Size(), ranges[i].rva}});
  }
  return {static_cast<std::uint32_t>(sizeof count + count * sizeof(minidump::MemoryDescriptor)),
          rva};
}

}  // namespace

// The descriptor must be open for writing at the start of an empty file, and it stays open. The
// result is false if any write failed, in which case the file is incomplete.
bool WriteMinidump(int descriptor, const CrashContext& context) {
  MinidumpFileWriter writer(descriptor);
  // Must equal the number of directory entries filled in below, since the header announces it to
  // readers.
  constexpr std::uint32_t kStreamCount = 6;
  minidump::Header header{};
  header.signature = minidump::kSignature;
  header.version = minidump::kVersion;
  header.numberOfStreams = kStreamCount;
  header.streamDirectoryRva = sizeof header;
  header.timeDateStamp = static_cast<std::uint32_t>(std::time(nullptr));
  writer.PutRecord(header);
  // Reserves the place of the directory: 32 bytes of header and 6 * 12 of directory put the first
  // stream at offset 104.
  minidump::Directory directory[kStreamCount] = {};
  const std::uint32_t directoryRva = writer.Put(directory, sizeof directory);

  directory[0] = {minidump::kSystemInfoStream, WriteSystemInfo(writer)};
  directory[1] = {minidump::kMiscInfoStream, WriteMiscInfo(writer)};

  writer.Align(16);
  // Stored once; the thread record and the exception stream both point to it.
  const minidump::LocationDescriptor threadContext{
      static_cast<std::uint32_t>(context.threadContext.size()),
      writer.Put(context.threadContext.data(), context.threadContext.size())};

  // The stack from a little below the stack pointer (the red zone that leaf functions use)
  // up to the top of its mapping, bounded; the code around the instruction pointer, so that
  // it can be shown without the module.
  constexpr std::uint64_t kRedZone = 128;
  // With the red zone the stack copy is at most 1 MiB + 128 bytes, so its size fits the 32-bit
  // fields.
  constexpr std::uint64_t kMaximumStack = 1024 * 1024;
  constexpr std::uint64_t kCodeAround = 128;
  MemoryRange ranges[2] = {
      ReadableRangeAround(GetRegister<std::uint64_t>(context, minidump::ctx::kRsp), kRedZone,
                          kMaximumStack),
      ReadableRangeAround(context.exceptionAddress, kCodeAround, kCodeAround)};
  for (MemoryRange& range : ranges) {
    // Has to come before the records below, which store these RVAs. A range is empty when its
    // address lies in no readable mapping, as after a jump through a null pointer.
    if (range.Size() > 0) range.rva = writer.PutMemory(range.start, range.Size());
  }
  const MemoryRange& stack = ranges[0];

  writer.Align(4);
  minidump::Thread thread{};
  thread.threadId = context.threadId;
  // Refers to the same bytes as the memory list, so the stack is in the file only once.
  thread.stack = {stack.start, {stack.Size(), stack.rva}};
  thread.threadContext = threadContext;
  // A thread list is a count followed directly by its records; here the count is 1.
  const std::uint32_t threadListRva = writer.PutRecord(std::uint32_t{1});
  writer.PutRecord(thread);
  directory[2] = {minidump::kThreadListStream,
                  {sizeof(std::uint32_t) + sizeof thread, threadListRva}};

  minidump::ExceptionStream exception{};
  exception.threadId = context.threadId;
  exception.exceptionRecord.exceptionCode = context.exceptionCode;
  exception.exceptionRecord.exceptionAddress = context.exceptionAddress;
  // Only these two signals pass on a fault address; for others numberParameters stays 0.
  if (context.exceptionCode == SIGSEGV || context.exceptionCode == SIGBUS) {
    // As for an access violation: the kind of access (unknown here) and the address.
    exception.exceptionRecord.numberParameters = 2;
    exception.exceptionRecord.exceptionInformation[1] = context.faultAddress;
  }
  exception.threadContext = threadContext;
  directory[3] = {minidump::kExceptionStream, {sizeof exception, writer.PutRecord(exception)}};

  directory[4] = {minidump::kModuleListStream, WriteModuleList(writer)};
  directory[5] = {minidump::kMemoryListStream,
                  WriteMemoryList(writer, ranges, std::size(ranges))};

  // Comes last because only now is each stream's size and place known. A dump cut short before
  // this keeps a directory of zeros.
  writer.PutAt(directoryRva, directory, sizeof directory);
  return writer.Succeeded();
}

}  // namespace plat::posix
