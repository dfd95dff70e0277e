// Fuzz target: a message archive over a buffer of any size, driven by any sequence of writes,
// reads and moves, checked against what each operation promises.
//
// Input: the capacity (-2 to 64; 0 or less leaves the archive without room) and whether the
// buffer is null, then operations of one byte each with their argument.
//
// An over-long write alarms the monitoring agent and forces a dump. Here the drive C: of the
// agent is an empty directory, so the agent is absent and no process is started, and "log" in
// the working directory is a file, so no dump can be written: the path runs, without effect.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/FuzzWorkDirectory.h"
#include "platform/Environment.h"
#include "world/DataArchive.h"

namespace {

enum class Operation { Write, Read, Seek, SeekTo, WriteNull, ReadNull, kMaxValue = ReadNull };

// A length or offset: mostly near the buffer's size, sometimes anything at all.
int Argument(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeIntegral<int>();
  return input.ConsumeIntegralInRange(-4, 80);
}

// A block for a copy of that length; never larger than the buffer, so that a copy the archive
// should have refused runs past its end.
std::vector<std::uint8_t> BlockFor(int length, int capacity) {
  return std::vector<std::uint8_t>(
      static_cast<std::size_t>(std::max(1, std::min(length, std::max(capacity, 0)))));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static FuzzWorkDirectory workDirectory;
  const std::filesystem::path drive = workDirectory.Path() / "drive-c";
  std::filesystem::create_directory(drive);
  plat::SetEnvironment("VELMORA_DRIVE_C", drive.string().c_str());
  std::ofstream(workDirectory.Path() / "log") << "not a directory\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int length = input.ConsumeIntegralInRange(-2, 64);
  const bool nullBuffer = input.ConsumeBool();
  // Exactly the size given, so that the sanitizer sees a step past its end.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(length, 0)));
  std::uint8_t* const base = nullBuffer ? nullptr : buffer.data();
  CDataArchive archive(base, length);

  const bool room = base != nullptr && length > 0;
  const int capacity = room ? length : 0;
  int position = 0;
  std::uint8_t next = 0;
  while (input.remaining_bytes() > 0) {
    const auto operation = input.ConsumeEnum<Operation>();
    const int argument = Argument(input);
    const bool fits = argument > 0 && static_cast<long long>(position) + argument <= capacity;
    switch (operation) {
      case Operation::Write: {
        std::vector<std::uint8_t> source = BlockFor(argument, capacity);
        for (std::uint8_t& byte : source) byte = next++;
        if (archive.Write(source.data(), argument) != (fits ? 1 : 0)) __builtin_trap();
        if (fits) {
          if (std::memcmp(base + position, source.data(), static_cast<std::size_t>(argument)) !=
              0) {
            __builtin_trap();
          }
          position += argument;
        }
        break;
      }
      case Operation::Read: {
        std::vector<std::uint8_t> destination = BlockFor(argument, capacity);
        if (archive.Read(destination.data(), argument) != (fits ? 1 : 0)) __builtin_trap();
        if (fits) {
          if (std::memcmp(base + position, destination.data(),
                          static_cast<std::size_t>(argument)) != 0) {
            __builtin_trap();
          }
          position += argument;
        }
        break;
      }
      case Operation::Seek: {
        const long long target = static_cast<long long>(position) + argument;
        const bool inside = target >= 0 && target <= capacity;
        if (archive.Seek(argument) != (inside ? position : -1)) __builtin_trap();
        if (inside) position = static_cast<int>(target);
        break;
      }
      case Operation::SeekTo: {
        const bool inside = argument >= 0 && argument <= capacity;
        if (archive.SeekTo(argument) != (inside ? position : -1)) __builtin_trap();
        if (inside) position = argument;
        break;
      }
      case Operation::WriteNull:
        if (archive.Write(nullptr, argument) != 0) __builtin_trap();
        break;
      case Operation::ReadNull:
        if (archive.Read(nullptr, argument) != 0) __builtin_trap();
        break;
    }
    if (archive.GetBufferOffset() != position ||
        archive.GetLeftBufferLen() != capacity - position ||
        archive.GetBuffer() != (room ? base + position : nullptr)) {
      __builtin_trap();
    }
  }
  return 0;
}
