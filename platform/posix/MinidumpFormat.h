/*
 * Describes the parts of a minidump as plain structs that are written to the file byte for byte,
 * together with the numbers that identify them. The layout is therefore the file format: field
 * order, widths and packing must stay as they are, and the assertions on the sizes guard this. The
 * ctx offsets serve the raw thread context instead, which has no struct here and is reached
 * through PutRegister and GetRegister.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/CrashDump.h"

#if !defined(__x86_64__)
#error "The minidump writer stores x86-64 thread contexts only."
#endif

namespace plat::posix {

// The minidump format as Microsoft documents it (MINIDUMP_HEADER and the streams).
namespace minidump {

// Stored little-endian, so the lowest byte, 0x4D or "M", is the first byte of the file.
constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr std::uint32_t kVersion = 42899;
// The stream numbers go into Directory::streamType and tell a reader which record to expect at the
// location.
constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kMiscInfoStream = 15;
constexpr std::uint16_t kArchitectureAmd64 = 9;
// The platform id that dump readers take for Linux; the exception code is then a signal.
constexpr std::uint32_t kPlatformLinux = 0x8201;
// Set in MiscInfo::flags1 to mark processId as valid; the time fields have a flag of their own, so
// they count as absent without it.
constexpr std::uint32_t kMiscProcessId = 1;

#pragma pack(push, 4)
// A size in bytes and a place counted from the start of the file.
struct LocationDescriptor {
  std::uint32_t dataSize;
  std::uint32_t rva;
};
// Ties an address range of the process to the bytes of it stored in the file.
struct MemoryDescriptor {
  std::uint64_t startOfMemoryRange;
  LocationDescriptor memory;
};
struct Header {
  std::uint32_t signature;
  std::uint32_t version;
  std::uint32_t numberOfStreams;
  std::uint32_t streamDirectoryRva;
  std::uint32_t checkSum;
  std::uint32_t timeDateStamp;
  std::uint64_t flags;
};
struct Directory {
  std::uint32_t streamType;
  LocationDescriptor location;
};
struct SystemInfo {
  std::uint16_t processorArchitecture;
  std::uint16_t processorLevel;
  std::uint16_t processorRevision;
  std::uint8_t numberOfProcessors;
  std::uint8_t productType;
  std::uint32_t majorVersion;
  std::uint32_t minorVersion;
  std::uint32_t buildNumber;
  std::uint32_t platformId;
  std::uint32_t csdVersionRva;
  std::uint16_t suiteMask;
  std::uint16_t reserved2;
  std::uint32_t vendorId[3];
  std::uint32_t versionInformation;
  std::uint32_t featureInformation;
  std::uint32_t amdExtendedCpuFeatures;
};
// Readers use sizeOfInfo to tell which version of this record they have, and flags1 to tell which
// fields hold data.
struct MiscInfo {
  std::uint32_t sizeOfInfo;
  std::uint32_t flags1;
  std::uint32_t processId;
  std::uint32_t processCreateTime;
  std::uint32_t processUserTime;
  std::uint32_t processKernelTime;
};
struct Thread {
  std::uint32_t threadId;
  std::uint32_t suspendCount;
  std::uint32_t priorityClass;
  std::uint32_t priority;
  std::uint64_t teb;
  MemoryDescriptor stack;
  LocationDescriptor threadContext;
};
// Only the first numberParameters entries of exceptionInformation mean anything, though all 15 are
// stored.
struct Exception {
  std::uint32_t exceptionCode;
  std::uint32_t exceptionFlags;
  std::uint64_t exceptionRecord;
  std::uint64_t exceptionAddress;
  std::uint32_t numberParameters;
  std::uint32_t unusedAlignment;
  std::uint64_t exceptionInformation[15];
};
struct ExceptionStream {
  std::uint32_t threadId;
  // Filler that puts the exception record at offset 8.
  std::uint32_t alignment;
  Exception exceptionRecord;
  LocationDescriptor threadContext;
};
// The record that needs the packing: reserved0 falls at offset 92, and natural alignment would
// move it to 96 and grow the struct from 108 to 112 bytes.
struct Module {
  std::uint64_t baseOfImage;
  std::uint32_t sizeOfImage;
  std::uint32_t checkSum;
  std::uint32_t timeDateStamp;
  std::uint32_t moduleNameRva;
  std::uint32_t versionInfo[13];
  LocationDescriptor cvRecord;
  LocationDescriptor miscRecord;
  std::uint64_t reserved0;
  std::uint64_t reserved1;
};
#pragma pack(pop)

// Readers step through lists by these sizes, so a changed field has to stop the build rather than
// shift every later entry.
static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(MemoryDescriptor) == 16);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(MiscInfo) == 24);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(Exception) == 152);
static_assert(sizeof(ExceptionStream) == 168);
static_assert(sizeof(Module) == 108);

// Byte offsets in the x86-64 thread context.
namespace ctx {
constexpr std::size_t kContextFlags = 0x30;
constexpr std::size_t kMxCsr = 0x34;
// Selectors are 16 bits wide and packed together: kSegFs, kSegGs and kSegSs lie two bytes apart,
// so a wider write would spill into the next one.
constexpr std::size_t kSegCs = 0x38;
constexpr std::size_t kSegFs = 0x3e;
constexpr std::size_t kSegGs = 0x40;
constexpr std::size_t kSegSs = 0x42;
constexpr std::size_t kEFlags = 0x44;
constexpr std::size_t kRax = 0x78;
constexpr std::size_t kRcx = 0x80;
constexpr std::size_t kRdx = 0x88;
constexpr std::size_t kRbx = 0x90;
constexpr std::size_t kRsp = 0x98;
constexpr std::size_t kRbp = 0xa0;
constexpr std::size_t kRsi = 0xa8;
constexpr std::size_t kRdi = 0xb0;
// R8 to R15 follow one another in steps of 8, so R15 is at 0xb8 + 7 * 8 = 0xf0, right before kRip.
constexpr std::size_t kR8 = 0xb8;
constexpr std::size_t kRip = 0xf8;
// The 512 bytes have the layout of the FXSAVE instruction and end at 0x300.
constexpr std::size_t kFltSave = 0x100;
constexpr std::size_t kFltSaveSize = 512;
constexpr std::uint32_t kAmd64 = 0x00100000;
// Each flag names a group of registers that is filled in; all four together make 0x0010000F.
constexpr std::uint32_t kControl = kAmd64 | 0x1;
constexpr std::uint32_t kInteger = kAmd64 | 0x2;
constexpr std::uint32_t kSegments = kAmd64 | 0x4;
constexpr std::uint32_t kFloatingPoint = kAmd64 | 0x8;
// The user-mode selectors of x86-64 Linux.
constexpr std::uint16_t kUserCodeSelector = 0x33;
constexpr std::uint16_t kUserStackSelector = 0x2b;
}  // namespace ctx

}  // namespace minidump

// After the floating-point area: 26 vector registers and six control words.
static_assert(kThreadContextSize ==
              minidump::ctx::kFltSave + minidump::ctx::kFltSaveSize + 26 * 16 + 6 * 8);
static_assert(offsetof(CrashContext, threadContext) == 0,
              "the capture writes the registers at the start of the context");

// A field of the thread context, at its byte offset.
template <typename Value>
void PutRegister(CrashContext& context, std::size_t offset, Value value) {
  // The type of the value decides how many bytes are written, so it must match the width of the
  // field. Copying bytes also avoids any demand on the alignment of the array.
  std::memcpy(context.threadContext.data() + offset, &value, sizeof value);
}

// The caller names the type: GetRegister<std::uint64_t> with kRsp reads the 8 bytes from 0x98 on.
template <typename Value>
Value GetRegister(const CrashContext& context, std::size_t offset) {
  Value value{};
  std::memcpy(&value, context.threadContext.data() + offset, sizeof value);
  return value;
}

}  // namespace plat::posix
