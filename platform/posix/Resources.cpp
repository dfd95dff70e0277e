/*
 * Loads bitmaps, window icons and strings by number from the res directory under the executable's:
 * id 7 means bitmap_7.bmp, icon_7.bmp or key 7 in strings.ini. Pictures go through LoadPicture,
 * which checks file size and header before any pixels are read. Plain 24-bit files are then read
 * in slices by ReadBgr24, others are read whole and decoded by SDL. Either way a Picture results,
 * whose pixels are moved into a bitmap object or a window's state.
 */
#include "platform/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Settings.h"
#include "platform/common/BmpHeader.h"
#include "platform/posix/GdiObjects.h"
#include "platform/posix/RegularFile.h"
#include "platform/posix/SdlScreen.h"
#include "platform/posix/WindowRegistry.h"

#include <SDL.h>

namespace plat {
namespace {

std::string ResourcePath(const std::string& fileName) {
  return ExecutableDirectory() + "/res/" + fileName;
}

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// An open file, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    // A failed open hands in -1, which must not reach close.
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  // A copy would close the same descriptor twice, and the number may belong to another file by
  // then.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Exactly size bytes from offset on; false when the file ends before or a read fails.
bool ReadAt(int descriptor, unsigned char* into, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    // pread leaves the file position alone, so a later ReadOpenFile still starts at the first
    // byte.
    const ssize_t got = ::pread(descriptor, into + done, size - done,
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file, a failure here because the caller needs the full size.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// A plain 24-bit picture (every picture of the game's), widened as it is read, a slice of
// rows at a time: no copy of the whole file and no surface of SDL's, whose fresh memory costs
// more than the decoding (the skins are the size of the window).
std::optional<Picture> ReadBgr24(int descriptor, const bmp_header::Layout& layout) {
  constexpr std::size_t kSliceBytes = 64 * 1024;
  const auto height = static_cast<std::size_t>(layout.height);
  const std::size_t rowBytes = bmp_header::Bgr24RowBytes(layout);
  // At least one row, even if a row is longer than the slice size. A picture 800 pixels wide has
  // rows of 2400 bytes, so 27 rows fit.
  const std::size_t rowsPerSlice = std::max<std::size_t>(1, kSliceBytes / rowBytes);
  std::vector<unsigned char> slice(rowsPerSlice * rowBytes);
  Picture picture;
  picture.width = static_cast<std::int32_t>(layout.width);
  picture.height = static_cast<std::int32_t>(height);
  picture.pixels.resize(static_cast<std::size_t>(layout.width) * height);
  for (std::size_t first = 0; first < height; first += rowsPerSlice) {
    // The last slice may be shorter: 600 rows at 27 a slice leave 6 after 22 full slices.
    const std::size_t rows = std::min(rowsPerSlice, height - first);
    if (!ReadAt(descriptor, slice.data(), rows * rowBytes, layout.pixelsAt + first * rowBytes)) {
      return std::nullopt;
    }
    bmp_header::Bgr24RowsToPixels(layout, slice.data(), first, rows, picture.pixels.data());
  }
  return picture;
}

// Any other BMP file SDL reads, as 32-bit pixels.
std::optional<Picture> DecodeWithSdl(const std::string& bytes) {
  // The stream reads straight from bytes, which must stay alive until the load is done. The
  // closing 1 makes SDL free the stream itself, also on failure.
  SDL_Surface* loaded =
      SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (loaded == nullptr) return std::nullopt;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  // Freed before the conversion is checked, so neither outcome leaks the first surface.
  SDL_FreeSurface(loaded);
  if (converted == nullptr) return std::nullopt;
  Picture picture;
  picture.width = converted->w;
  picture.height = converted->h;
  picture.pixels.resize(static_cast<std::size_t>(converted->w) * static_cast<std::size_t>(converted->h));
  for (int row = 0; row < converted->h; ++row) {
    // pitch is the length of a row in bytes and may include padding, so rows are found by it and
    // not by the width.
    const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(converted->pixels) +
                                                              row * converted->pitch);
    for (int column = 0; column < converted->w; ++column) {
      // The fourth byte carries no colour in this format; it is cleared to give 0x00RRGGBB.
      picture.pixels[static_cast<std::size_t>(row) * converted->w + column] = line[column] & 0x00FFFFFF;
    }
  }
  SDL_FreeSurface(converted);
  return picture;
}

// A BMP file as 32-bit pixels, refused unread when its header claims more than any picture of
// the program's.
std::optional<Picture> LoadPicture(const std::string& path) {
  struct stat status{};
  const FileDescriptor file(posix::OpenRegularFile(ResolvePath(path).c_str(), O_RDONLY, &status));
  if (file.Get() < 0) return std::nullopt;
  // The size comes from the opened descriptor and not from a second look at the path, so it
  // belongs to the file that is read.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > bmp_header::kMaxFileBytes) {
    SetLastError(error::FileTooLarge);
    return std::nullopt;
  }
  unsigned char start[bmp_header::kHeaderBytes] = {};
  // A file shorter than the header yields a shorter view, and Fits judges it by that length.
  const std::size_t startBytes = std::min<std::uint64_t>(size, sizeof start);
  if (!ReadAt(file.Get(), start, startBytes, 0)) return std::nullopt;
  const std::string_view header(reinterpret_cast<const char*>(start), startBytes);
  if (!bmp_header::Fits(header, size)) return std::nullopt;
  // Dereferenced without a check of its own, so Fits has to come first.
  const bmp_header::Layout layout = *bmp_header::ReadLayout(header);
  if (bmp_header::IsPlainBgr24(layout)) {
    return ReadBgr24(file.Get(), layout);
  }
  std::string bytes;
  if (!posix::ReadOpenFile(file.Get(), static_cast<std::size_t>(size), bytes)) return std::nullopt;
  return DecodeWithSdl(bytes);
}

}  // namespace

BitmapHandle LoadBitmapResource(InstanceHandle, std::uint32_t id) {
  auto picture = LoadPicture(ResourcePath("bitmap_" + std::to_string(id) + ".bmp"));
  if (!picture) {
    // Replaces whatever error LoadPicture left: callers see ResourceNotFound for a missing file
    // and for an undecodable one.
    SetLastError(error::ResourceNotFound);
    return nullptr;
  }
  if (picture->width <= 0 || picture->height <= 0) {
    SetLastError(error::InvalidParameter);
    return nullptr;
  }
  // The picture's pixels become the bitmap's (0x00RRGGBB already): no second copy.
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->width = picture->width;
  bitmap->height = picture->height;
  // Read the size fields before this move or from the bitmap; the pixels are gone from picture
  // afterwards.
  bitmap->pixels = std::make_shared<const std::vector<std::uint32_t>>(std::move(picture->pixels));
  return posix::Bitmaps().Add(std::move(bitmap));
}

std::uint32_t LoadStringResource(InstanceHandle, std::uint32_t id, char* buffer,
                                 std::uint32_t bufferSize) {
  // Without room for even a terminator nothing is written.
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::string path = ResourcePath("strings.ini");
  // The key is the id as decimal text, so id 12 looks up "12" in the section Strings.
  return ReadProfileString("Strings", std::to_string(id).c_str(), "", buffer, bufferSize, path.c_str());
}

bool SetWindowIconResource(WindowHandle window, InstanceHandle, std::uint32_t id) {
  auto picture = LoadPicture(ResourcePath("icon_" + std::to_string(id) + ".bmp"));
  if (!picture) {
    SetLastError(error::ResourceNotFound);
    return false;
  }
  const bool known = posix::WindowRegistry::Get().With(window, [&](posix::WindowState& state) {
    state.iconWidth = picture->width;
    state.iconHeight = picture->height;
    state.icon = std::move(picture->pixels);
    // Counts up even if the new icon has the size of the old one, so a replacement can be told
    // from no change.
    ++state.iconVersion;
  });
  if (known) {
    // Runs after With has returned, not inside its callback. With no screen open the icon is just
    // stored in the window's state.
    if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Update(window);
  }
  return known;
}

}  // namespace plat
