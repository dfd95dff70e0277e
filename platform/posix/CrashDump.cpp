#include "platform/CrashDump.h"

#include <cpuid.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/posix/ErrnoMapping.h"
#include "platform/posix/RegularFile.h"

#if !defined(__x86_64__)
#error "The minidump writer stores x86-64 thread contexts only."
#endif

// Everything that runs at a fatal signal here keeps to system calls and the stack: the
// faulting thread may hold the allocator's lock or any other lock of the process.

namespace plat {
namespace {

// The minidump format as Microsoft documents it (MINIDUMP_HEADER and the streams).
namespace md {

constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr std::uint32_t kVersion = 42899;
constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kMemoryListStream = 5;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kMiscInfoStream = 15;
constexpr std::uint16_t kArchitectureAmd64 = 9;
// The platform id that dump readers take for Linux; the exception code is then a signal.
constexpr std::uint32_t kPlatformLinux = 0x8201;
constexpr std::uint32_t kMiscProcessId = 1;

#pragma pack(push, 4)
struct LocationDescriptor {
  std::uint32_t dataSize;
  std::uint32_t rva;
};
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
  std::uint32_t alignment;
  Exception exceptionRecord;
  LocationDescriptor threadContext;
};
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
constexpr std::size_t kR8 = 0xb8;
constexpr std::size_t kRip = 0xf8;
constexpr std::size_t kFltSave = 0x100;
constexpr std::size_t kFltSaveSize = 512;
constexpr std::uint32_t kAmd64 = 0x00100000;
constexpr std::uint32_t kControl = kAmd64 | 0x1;
constexpr std::uint32_t kInteger = kAmd64 | 0x2;
constexpr std::uint32_t kSegments = kAmd64 | 0x4;
constexpr std::uint32_t kFloatingPoint = kAmd64 | 0x8;
// The user-mode selectors of x86-64 Linux.
constexpr std::uint16_t kUserCodeSelector = 0x33;
constexpr std::uint16_t kUserStackSelector = 0x2b;
}  // namespace ctx

}  // namespace md

// After the floating-point area: 26 vector registers and six control words.
static_assert(kThreadContextSize == md::ctx::kFltSave + md::ctx::kFltSaveSize + 26 * 16 + 6 * 8);
static_assert(offsetof(CrashContext, threadContext) == 0,
              "the capture writes the registers at the start of the context");

template <typename Value>
void PutRegister(CrashContext& context, std::size_t offset, Value value) {
  std::memcpy(context.threadContext.data() + offset, &value, sizeof value);
}

template <typename Value>
Value GetRegister(const CrashContext& context, std::size_t offset) {
  Value value{};
  std::memcpy(&value, context.threadContext.data() + offset, sizeof value);
  return value;
}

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

// ---- /proc/self/maps, read without allocating ----

struct Mapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t offset = 0;
  bool readable = false;
  // Valid until the next line is read; empty for anonymous memory.
  std::string_view path;
};

class MapsReader {
 public:
  MapsReader() : descriptor_(open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
  ~MapsReader() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  MapsReader(const MapsReader&) = delete;
  MapsReader& operator=(const MapsReader&) = delete;

  bool Next(Mapping& mapping) {
    std::string_view line;
    while (ReadLine(line)) {
      if (Parse(line, mapping)) return true;
    }
    return false;
  }

 private:
  bool ReadLine(std::string_view& line) {
    for (;;) {
      const char* newline =
          static_cast<const char*>(std::memchr(buffer_ + begin_, '\n', end_ - begin_));
      if (newline != nullptr) {
        line = std::string_view(buffer_ + begin_,
                                static_cast<std::size_t>(newline - buffer_) - begin_);
        begin_ = static_cast<std::size_t>(newline - buffer_) + 1;
        return true;
      }
      std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      // A line longer than the buffer is cut; paths never come near that.
      if (end_ == sizeof buffer_ || descriptor_ < 0 || atEnd_) {
        if (end_ == 0) return false;
        line = std::string_view(buffer_, end_);
        begin_ = end_;
        return true;
      }
      const ssize_t count = read(descriptor_, buffer_ + end_, sizeof buffer_ - end_);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        atEnd_ = true;
      } else {
        end_ += static_cast<std::size_t>(count);
      }
    }
  }

  static bool ParseHex(std::string_view& text, std::uint64_t& value) {
    value = 0;
    std::size_t used = 0;
    for (; used < text.size(); ++used) {
      const char c = text[used];
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        break;
      }
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    text.remove_prefix(used);
    return used > 0;
  }

  static std::string_view NextField(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
  }

  // "start-end perms offset device inode   path"
  static bool Parse(std::string_view line, Mapping& mapping) {
    if (!ParseHex(line, mapping.start) || line.empty() || line.front() != '-') return false;
    line.remove_prefix(1);
    if (!ParseHex(line, mapping.end)) return false;
    const std::string_view permissions = NextField(line);
    std::string_view offset = NextField(line);
    if (permissions.empty() || !ParseHex(offset, mapping.offset)) return false;
    mapping.readable = permissions.front() == 'r';
    NextField(line);  // device
    NextField(line);  // inode
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    mapping.path = line;
    return true;
  }

  int descriptor_;
  char buffer_[8192];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

// Reads memory of this process; false instead of a fault when it is not readable.
bool ReadOwnMemory(std::uint64_t address, void* target, std::size_t size) {
  iovec local{target, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// One loaded ELF file: where its first mapping starts and its last one ends.
struct LoadedModule {
  std::uint64_t base = 0;
  std::uint64_t end = 0;
  char path[4096] = {};
  std::size_t pathLength = 0;

  std::string_view Path() const { return {path, pathLength}; }
};

bool StartsElfFile(const Mapping& mapping) {
  if (mapping.offset != 0 || !mapping.readable || mapping.path.empty() ||
      mapping.path.front() != '/') {
    return false;
  }
  constexpr char kElfMagic[4] = {0x7f, 'E', 'L', 'F'};
  char magic[4] = {};
  return ReadOwnMemory(mapping.start, magic, sizeof magic) &&
         std::memcmp(magic, kElfMagic, sizeof magic) == 0;
}

// Calls visit(const LoadedModule&) for every ELF file mapped into the process, in address
// order; the later mappings of a file extend its module.
template <typename Visit>
void ForEachModule(Visit visit) {
  MapsReader maps;
  Mapping mapping;
  LoadedModule module;
  bool open = false;
  while (maps.Next(mapping)) {
    if (StartsElfFile(mapping)) {
      if (open) visit(static_cast<const LoadedModule&>(module));
      module.base = mapping.start;
      module.end = mapping.end;
      module.pathLength = std::min(mapping.path.size(), sizeof module.path - 1);
      std::memcpy(module.path, mapping.path.data(), module.pathLength);
      module.path[module.pathLength] = '\0';
      open = true;
    } else if (open && mapping.path == module.Path()) {
      module.end = mapping.end;
    }
  }
  if (open) visit(static_cast<const LoadedModule&>(module));
}

// The readable mapping that holds the address, if any.
bool FindReadableMapping(std::uint64_t address, std::uint64_t& start, std::uint64_t& end) {
  MapsReader maps;
  Mapping mapping;
  while (maps.Next(mapping)) {
    if (address >= mapping.start && address < mapping.end) {
      if (!mapping.readable) return false;
      start = mapping.start;
      end = mapping.end;
      return true;
    }
  }
  return false;
}

void FindModuleOfException(CrashContext& context) {
  context.moduleName[0] = '\0';
  context.moduleOffset = 0;
  ForEachModule([&](const LoadedModule& module) {
    if (context.exceptionAddress < module.base || context.exceptionAddress >= module.end) return;
    const std::string_view path = module.Path();
    const std::string_view fileName = path.substr(path.rfind('/') + 1);
    CopyText(context.moduleName, fileName.data(), fileName.size());
    context.moduleOffset = context.exceptionAddress - module.base;
  });
}

void CompleteContext(CrashContext& context, int signalNumber) {
  context.threadId = static_cast<std::uint32_t>(gettid());
  context.exceptionCode = static_cast<std::uint32_t>(signalNumber);
  const char* name = SignalName(signalNumber);
  CopyText(context.exceptionName, name, std::strlen(name));
  context.exceptionAddress = GetRegister<std::uint64_t>(context, md::ctx::kRip);
  FindModuleOfException(context);
}

void FillFromSignal(int signalNumber, const siginfo_t* info, const ucontext_t* machine,
                    CrashContext& context) {
  const greg_t* registers = machine->uc_mcontext.gregs;
  constexpr std::pair<int, std::size_t> kGeneralRegisters[] = {
      {REG_RAX, md::ctx::kRax}, {REG_RCX, md::ctx::kRcx}, {REG_RDX, md::ctx::kRdx},
      {REG_RBX, md::ctx::kRbx}, {REG_RSP, md::ctx::kRsp}, {REG_RBP, md::ctx::kRbp},
      {REG_RSI, md::ctx::kRsi}, {REG_RDI, md::ctx::kRdi}, {REG_RIP, md::ctx::kRip},
  };
  for (const auto& [index, offset] : kGeneralRegisters) {
    PutRegister(context, offset, static_cast<std::uint64_t>(registers[index]));
  }
  // R8 to R15 follow each other in both layouts.
  for (int index = 0; index < 8; ++index) {
    PutRegister(context, md::ctx::kR8 + 8 * static_cast<std::size_t>(index),
                static_cast<std::uint64_t>(registers[REG_R8 + index]));
  }
  PutRegister(context, md::ctx::kEFlags, static_cast<std::uint32_t>(registers[REG_EFL]));
  const auto selectors = static_cast<std::uint64_t>(registers[REG_CSGSFS]);
  PutRegister(context, md::ctx::kSegCs, static_cast<std::uint16_t>(selectors));
  PutRegister(context, md::ctx::kSegGs, static_cast<std::uint16_t>(selectors >> 16));
  PutRegister(context, md::ctx::kSegFs, static_cast<std::uint16_t>(selectors >> 32));
  PutRegister(context, md::ctx::kSegSs, md::ctx::kUserStackSelector);
  std::uint32_t flags = md::ctx::kControl | md::ctx::kInteger | md::ctx::kSegments;
  if (machine->uc_mcontext.fpregs != nullptr) {
    // The kernel saves the floating-point state in the FXSAVE layout the context uses too.
    static_assert(sizeof(*machine->uc_mcontext.fpregs) == md::ctx::kFltSaveSize);
    std::memcpy(context.threadContext.data() + md::ctx::kFltSave, machine->uc_mcontext.fpregs,
                md::ctx::kFltSaveSize);
    PutRegister(context, md::ctx::kMxCsr, machine->uc_mcontext.fpregs->mxcsr);
    flags |= md::ctx::kFloatingPoint;
  }
  PutRegister(context, md::ctx::kContextFlags, flags);

  CompleteContext(context, signalNumber);
  // Only a fault the kernel raised has a meaningful address; a signal sent by a process has
  // none.
  const bool memoryFault = signalNumber == SIGSEGV || signalNumber == SIGBUS;
  context.faultAddress =
      memoryFault && info->si_code > 0 ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
}

// ---- the file ----

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsPlainFileName(const char* path) {
  return std::strpbrk(path, "\\/:") == nullptr && std::strcmp(path, ".") != 0 &&
         std::strcmp(path, "..") != 0 && path[0] != '\0';
}

// The name of an entry of the current directory that equals the name without regard to
// case, as the path resolution finds it, copied into existing.
bool FindInCurrentDirectory(const char* name, char (&existing)[256]) {
  const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  alignas(dirent64) char entries[4096];
  bool found = false;
  for (;;) {
    const ssize_t count = getdents64(directory, entries, sizeof entries);
    if (count <= 0) break;
    for (ssize_t at = 0; at < count && !found;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const char* entryName = entry->d_name;
      std::size_t index = 0;
      while (entryName[index] != '\0' && LowerAscii(entryName[index]) == LowerAscii(name[index])) {
        ++index;
      }
      if (entryName[index] == '\0' && name[index] == '\0') {
        std::memcpy(existing, entryName, std::min(index + 1, sizeof existing));
        existing[sizeof existing - 1] = '\0';
        found = true;
      }
    }
    if (found) break;
  }
  close(directory);
  return found;
}

// Creates or replaces the file, never through a link planted at its name; a plain file name
// needs no allocation.
int CreateCrashFile(const char* path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
  if (IsPlainFileName(path)) {
    char existing[256];
    return posix::OpenRegularFile(FindInCurrentDirectory(path, existing) ? existing : path,
                                  kFlags);
  }
  return posix::OpenRegularFile(ResolvePath(path).c_str(), kFlags);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

bool WriteAll(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Appends the parts of a dump one after the other and tells where each one went.
class DumpWriter {
 public:
  explicit DumpWriter(int descriptor) : descriptor_(descriptor) {}

  bool Succeeded() const { return ok_; }
  std::uint32_t Offset() const { return offset_; }

  std::uint32_t Put(const void* data, std::size_t size) {
    const std::uint32_t rva = offset_;
    ok_ = ok_ && WriteAll(descriptor_, data, size);
    offset_ += static_cast<std::uint32_t>(size);
    return rva;
  }

  template <typename Record>
  std::uint32_t PutRecord(const Record& record) {
    return Put(&record, sizeof record);
  }

  void PutZeros(std::size_t size) {
    static constexpr char kZeros[256] = {};
    while (size > 0) {
      const std::size_t part = std::min(size, sizeof kZeros);
      Put(kZeros, part);
      size -= part;
    }
  }

  void Align(std::uint32_t alignment) { PutZeros((alignment - offset_ % alignment) % alignment); }

  // Copies memory of this process into the dump; pages that cannot be read become zeros.
  std::uint32_t PutMemory(std::uint64_t address, std::size_t size) {
    constexpr std::uint64_t kPage = 4096;
    const std::uint32_t rva = offset_;
    while (size > 0) {
      const std::size_t part =
          std::min<std::size_t>(size, static_cast<std::size_t>(kPage - address % kPage));
      ssize_t written = 0;
      do {
        // The raw call: a sanitized build's write() checks the bytes it sends, and a stack
        // copied whole holds the guard bytes between its variables.
        written = syscall(SYS_write, descriptor_, reinterpret_cast<const void*>(address), part);
      } while (written < 0 && errno == EINTR);
      if (written == static_cast<ssize_t>(part)) {
        offset_ += static_cast<std::uint32_t>(part);
      } else if (written < 0 && errno == EFAULT) {
        PutZeros(part);
      } else {
        ok_ = false;
        return rva;
      }
      address += part;
      size -= part;
    }
    return rva;
  }

  // A MINIDUMP_STRING: its length in bytes, then the text in UTF-16 and a terminator. The
  // text comes as UTF-8; a byte that is not part of valid UTF-8 stands for itself.
  std::uint32_t PutString(std::string_view text) {
    Align(4);
    std::uint32_t units = 0;
    ForEachUtf16Unit(text, [&](char16_t) { ++units; });
    const std::uint32_t rva = PutRecord(static_cast<std::uint32_t>(units * 2));
    char16_t buffer[256];
    std::size_t used = 0;
    ForEachUtf16Unit(text, [&](char16_t unit) {
      buffer[used++] = unit;
      if (used == std::size(buffer)) {
        Put(buffer, sizeof buffer);
        used = 0;
      }
    });
    buffer[used++] = u'\0';
    Put(buffer, used * sizeof(char16_t));
    return rva;
  }

  // Writes a record again at its place.
  void PutAt(std::uint32_t rva, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (ok_ && size > 0) {
      const ssize_t written = pwrite(descriptor_, bytes, size, rva);
      if (written < 0 && errno == EINTR) continue;
      ok_ = written > 0;
      if (!ok_) break;
      bytes += written;
      size -= static_cast<std::size_t>(written);
      rva += static_cast<std::uint32_t>(written);
    }
  }

 private:
  template <typename Emit>
  static void ForEachUtf16Unit(std::string_view text, Emit emit) {
    std::size_t at = 0;
    while (at < text.size()) {
      const auto lead = static_cast<unsigned char>(text[at]);
      const std::size_t length = lead < 0x80    ? 1
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC0 ? 2
                                                : 0;
      char32_t code = 0;
      bool valid = length > 0 && at + length <= text.size();
      if (valid) {
        code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length && valid; ++i) {
          const auto next = static_cast<unsigned char>(text[at + i]);
          valid = (next & 0xC0) == 0x80;
          code = (code << 6) | (next & 0x3F);
        }
      }
      if (!valid) {
        emit(static_cast<char16_t>(lead));
        ++at;
        continue;
      }
      if (code >= 0x10000) {
        code -= 0x10000;
        emit(static_cast<char16_t>(0xD800 + (code >> 10)));
        emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
      } else {
        emit(static_cast<char16_t>(code));
      }
      at += length;
    }
  }

  int descriptor_;
  std::uint32_t offset_ = 0;
  bool ok_ = true;
};

std::uint32_t ParseVersionPart(const char*& text) {
  std::uint32_t value = 0;
  while (*text >= '0' && *text <= '9')
    value = value * 10 + static_cast<std::uint32_t>(*text++ - '0');
  if (*text == '.') ++text;
  return value;
}

md::LocationDescriptor WriteSystemInfo(DumpWriter& writer) {
  md::SystemInfo info{};
  info.processorArchitecture = md::kArchitectureAmd64;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) != 0) {
    info.vendorId[0] = ebx;
    info.vendorId[1] = edx;
    info.vendorId[2] = ecx;
  }
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    const unsigned family = (eax >> 8) & 0xF;
    const unsigned model = (eax >> 4) & 0xF;
    info.processorLevel =
        static_cast<std::uint16_t>(family == 0xF ? family + ((eax >> 20) & 0xFF) : family);
    info.processorRevision =
        static_cast<std::uint16_t>(((model | ((eax >> 12) & 0xF0)) << 8) | (eax & 0xF));
    info.versionInformation = eax;
    info.featureInformation = edx;
  }
  if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0) info.amdExtendedCpuFeatures = edx;
  info.numberOfProcessors =
      static_cast<std::uint8_t>(std::clamp<long>(sysconf(_SC_NPROCESSORS_ONLN), 1, 255));
  info.platformId = md::kPlatformLinux;

  utsname system{};
  uname(&system);
  const char* release = system.release;
  info.majorVersion = ParseVersionPart(release);
  info.minorVersion = ParseVersionPart(release);
  info.buildNumber = ParseVersionPart(release);

  const std::uint32_t rva = writer.PutRecord(info);
  // The service-pack text carries the whole system description.
  char description[sizeof system.sysname + sizeof system.release + sizeof system.version +
                   sizeof system.machine + 4];
  std::size_t length = 0;
  for (const char* part : {system.sysname, system.release, system.version, system.machine}) {
    if (length > 0) description[length++] = ' ';
    const std::size_t partLength = strnlen(part, 65);
    std::memcpy(description + length, part, partLength);
    length += partLength;
  }
  info.csdVersionRva = writer.PutString({description, length});
  writer.PutAt(rva, &info, sizeof info);
  return {sizeof info, rva};
}

md::LocationDescriptor WriteMiscInfo(DumpWriter& writer) {
  md::MiscInfo info{};
  info.sizeOfInfo = sizeof info;
  info.flags1 = md::kMiscProcessId;
  info.processId = static_cast<std::uint32_t>(getpid());
  return {sizeof info, writer.PutRecord(info)};
}

// Memory that the dump copies: [start, end).
struct MemoryRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t rva = 0;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(end - start); }
};

// The stack from a little below the stack pointer (the red zone that leaf functions use)
// up to the top of its mapping, bounded.
MemoryRange StackRange(std::uint64_t stackPointer) {
  constexpr std::uint64_t kRedZone = 128;
  constexpr std::uint64_t kMaximumStack = 1024 * 1024;
  MemoryRange range;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  if (!FindReadableMapping(stackPointer, start, end)) return range;
  range.start = std::max(start, stackPointer - std::min(stackPointer, kRedZone));
  range.end = std::min(end, stackPointer + kMaximumStack);
  return range;
}

// The code around the instruction pointer, so that it can be shown without the module.
MemoryRange CodeRange(std::uint64_t instructionPointer) {
  constexpr std::uint64_t kAround = 128;
  MemoryRange range;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  if (!FindReadableMapping(instructionPointer, start, end)) return range;
  range.start = std::max(start, instructionPointer - std::min(instructionPointer, kAround));
  range.end = std::min(end, instructionPointer + kAround);
  return range;
}

md::LocationDescriptor WriteModuleList(DumpWriter& writer) {
  // Names first, each where the writer stands; the list refers to them.
  constexpr std::size_t kMaximumModules = 512;
  md::Module modules[kMaximumModules];
  std::uint32_t count = 0;
  ForEachModule([&](const LoadedModule& module) {
    if (count == kMaximumModules) return;
    md::Module& entry = modules[count++];
    entry = md::Module{};
    entry.baseOfImage = module.base;
    entry.sizeOfImage = static_cast<std::uint32_t>(module.end - module.base);
    entry.moduleNameRva = writer.PutString(module.Path());
  });
  writer.Align(4);
  const std::uint32_t rva = writer.PutRecord(count);
  writer.Put(modules, count * sizeof(md::Module));
  return {static_cast<std::uint32_t>(sizeof count + count * sizeof(md::Module)), rva};
}

md::LocationDescriptor WriteMemoryList(DumpWriter& writer, const MemoryRange* ranges,
                                       std::size_t rangeCount) {
  writer.Align(4);
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < rangeCount; ++i) count += ranges[i].Size() > 0 ? 1 : 0;
  const std::uint32_t rva = writer.PutRecord(count);
  for (std::size_t i = 0; i < rangeCount; ++i) {
    if (ranges[i].Size() == 0) continue;
    writer.PutRecord(md::MemoryDescriptor{ranges[i].start, {ranges[i].Size(), ranges[i].rva}});
  }
  return {static_cast<std::uint32_t>(sizeof count + count * sizeof(md::MemoryDescriptor)), rva};
}

bool WriteDump(int descriptor, const CrashContext& context) {
  DumpWriter writer(descriptor);
  constexpr std::uint32_t kStreamCount = 6;
  md::Header header{};
  header.signature = md::kSignature;
  header.version = md::kVersion;
  header.numberOfStreams = kStreamCount;
  header.streamDirectoryRva = sizeof header;
  header.timeDateStamp = static_cast<std::uint32_t>(std::time(nullptr));
  writer.PutRecord(header);
  md::Directory directory[kStreamCount] = {};
  const std::uint32_t directoryRva = writer.Put(directory, sizeof directory);

  directory[0] = {md::kSystemInfoStream, WriteSystemInfo(writer)};
  directory[1] = {md::kMiscInfoStream, WriteMiscInfo(writer)};

  writer.Align(16);
  const md::LocationDescriptor threadContext{
      static_cast<std::uint32_t>(context.threadContext.size()),
      writer.Put(context.threadContext.data(), context.threadContext.size())};

  MemoryRange ranges[2] = {StackRange(GetRegister<std::uint64_t>(context, md::ctx::kRsp)),
                           CodeRange(context.exceptionAddress)};
  for (MemoryRange& range : ranges) {
    if (range.Size() > 0) range.rva = writer.PutMemory(range.start, range.Size());
  }
  const MemoryRange& stack = ranges[0];

  writer.Align(4);
  md::Thread thread{};
  thread.threadId = context.threadId;
  thread.stack = {stack.start, {stack.Size(), stack.rva}};
  thread.threadContext = threadContext;
  const std::uint32_t threadListRva = writer.PutRecord(std::uint32_t{1});
  writer.PutRecord(thread);
  directory[2] = {md::kThreadListStream, {sizeof(std::uint32_t) + sizeof thread, threadListRva}};

  md::ExceptionStream exception{};
  exception.threadId = context.threadId;
  exception.exceptionRecord.exceptionCode = context.exceptionCode;
  exception.exceptionRecord.exceptionAddress = context.exceptionAddress;
  if (context.exceptionCode == SIGSEGV || context.exceptionCode == SIGBUS) {
    // As for an access violation: the kind of access (unknown here) and the address.
    exception.exceptionRecord.numberParameters = 2;
    exception.exceptionRecord.exceptionInformation[1] = context.faultAddress;
  }
  exception.threadContext = threadContext;
  directory[3] = {md::kExceptionStream, {sizeof exception, writer.PutRecord(exception)}};

  directory[4] = {md::kModuleListStream, WriteModuleList(writer)};
  directory[5] = {md::kMemoryListStream, WriteMemoryList(writer, ranges, std::size(ranges))};

  writer.PutAt(directoryRva, directory, sizeof directory);
  return writer.Succeeded();
}

// ---- fatal signals ----

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A report that hangs (a lock held by the faulting thread) must not keep the process alive.
constexpr unsigned kReportTimeLimitSeconds = 20;
constexpr std::size_t kAlternateStackSize = 256 * 1024;

std::atomic<FatalSignalCallback> g_callback{nullptr};
std::atomic<pid_t> g_reportingThread{0};
struct sigaction g_previousActions[std::size(kFatalSignals)];
bool g_installed = false;
bool g_alternateStackSet = false;
alignas(16) char g_alternateStack[kAlternateStackSize];

[[noreturn]] void EndWithSignal(int signalNumber) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signalNumber, &defaultAction, nullptr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* machine) {
  const pid_t self = gettid();
  pid_t reporting = 0;
  if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
    // The report itself failed: end without it. Another thread's report ends the process.
    if (reporting == self) _exit(128 + signalNumber);
    for (;;) pause();
  }
  alarm(kReportTimeLimitSeconds);
  CrashContext context;
  FillFromSignal(signalNumber, info, static_cast<const ucontext_t*>(machine), context);
  if (const FatalSignalCallback callback = g_callback.load()) callback(context);
  EndWithSignal(signalNumber);
}

}  // namespace

// Stores the caller's registers as they are when this call returns (the offsets of md::ctx:
// rbx, rbp, r12 to r15, rsp, rip, the floating-point area and mxcsr), then completes the
// context in VelmoraFinishCrashCapture, leaving the caller's frame as it is.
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
  namespace ctx = plat::md::ctx;
  plat::PutRegister(*context, ctx::kContextFlags,
                    ctx::kControl | ctx::kInteger | ctx::kSegments | ctx::kFloatingPoint);
  plat::PutRegister(*context, ctx::kSegCs, ctx::kUserCodeSelector);
  plat::PutRegister(*context, ctx::kSegSs, ctx::kUserStackSelector);
  // Interrupts enabled, the one flag that is always set in user mode.
  plat::PutRegister(*context, ctx::kEFlags, std::uint32_t{0x202});
  plat::CompleteContext(*context, SIGSEGV);
  context->faultAddress = 0;
}

namespace plat {

bool WriteMinidumpFile(const char* path, const CrashContext& context) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const FileDescriptor file(CreateCrashFile(path));
  if (file.Get() < 0) return false;
  if (!WriteDump(file.Get(), context)) return posix::FailFromErrno();
  return true;
}

bool WriteCrashFile(const char* path, std::string_view bytes) {
  if (path == nullptr) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  const FileDescriptor file(CreateCrashFile(path));
  if (file.Get() < 0) return false;
  if (!WriteAll(file.Get(), bytes.data(), bytes.size())) return posix::FailFromErrno();
  return true;
}

void InstallFatalSignalHandler(FatalSignalCallback callback) {
  g_callback.store(callback);
  if (g_installed) return;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    g_alternateStackSet = sigaltstack(&alternate, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A second fatal signal on the reporting thread waits; a fault there ends the process.
  sigemptyset(&action.sa_mask);
  for (const int signalNumber : kFatalSignals) sigaddset(&action.sa_mask, signalNumber);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &g_previousActions[i]);
  }
  g_installed = true;
}

void RemoveFatalSignalHandler() {
  if (!g_installed) return;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &g_previousActions[i], nullptr);
  }
  if (g_alternateStackSet) {
    stack_t disabled{};
    disabled.ss_flags = SS_DISABLE;
    sigaltstack(&disabled, nullptr);
    g_alternateStackSet = false;
  }
  g_callback.store(nullptr);
  g_installed = false;
}

}  // namespace plat
