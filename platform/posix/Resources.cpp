#include "platform/Resources.h"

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

// Rows of 3-byte pixels stored blue, green, red (every picture of the game's) widened
// directly: SDL's general conversion and a second copy cost several times as much, and the
// skins are the size of the window.
bool WidenBgr24(const SDL_Surface& surface, Picture& picture) {
  const SDL_PixelFormat& format = *surface.format;
  if (format.BytesPerPixel != 3 || format.Rmask != 0xFF0000 || format.Gmask != 0xFF00 ||
      format.Bmask != 0xFF) {
    return false;
  }
  picture.width = surface.w;
  picture.height = surface.h;
  picture.pixels.resize(static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h));
  std::uint32_t* out = picture.pixels.data();
  for (int row = 0; row < surface.h; ++row) {
    const Uint8* in = static_cast<const Uint8*>(surface.pixels) + row * surface.pitch;
    for (int column = 0; column < surface.w; ++column, in += 3) {
      *out++ = std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16;
    }
  }
  return true;
}

// A BMP file of any depth SDL reads, as 32-bit pixels.
std::optional<Picture> LoadPicture(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path.c_str(), bmp_header::kMaxFileBytes, bytes) ||
      !bmp_header::Fits(bytes)) {
    return std::nullopt;
  }
  SDL_Surface* loaded =
      SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (loaded == nullptr) return std::nullopt;
  if (Picture picture; WidenBgr24(*loaded, picture)) {
    SDL_FreeSurface(loaded);
    return picture;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) return std::nullopt;
  Picture picture;
  picture.width = converted->w;
  picture.height = converted->h;
  picture.pixels.resize(static_cast<std::size_t>(converted->w) * static_cast<std::size_t>(converted->h));
  for (int row = 0; row < converted->h; ++row) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(converted->pixels) +
                                                              row * converted->pitch);
    for (int column = 0; column < converted->w; ++column) {
      picture.pixels[static_cast<std::size_t>(row) * converted->w + column] = line[column] & 0x00FFFFFF;
    }
  }
  SDL_FreeSurface(converted);
  return picture;
}

}  // namespace

BitmapHandle LoadBitmapResource(InstanceHandle, std::uint32_t id) {
  auto picture = LoadPicture(ResourcePath("bitmap_" + std::to_string(id) + ".bmp"));
  if (!picture) {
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
  bitmap->pixels = std::move(picture->pixels);
  return posix::Bitmaps().Add(std::move(bitmap));
}

std::uint32_t LoadStringResource(InstanceHandle, std::uint32_t id, char* buffer,
                                 std::uint32_t bufferSize) {
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::string path = ResourcePath("strings.ini");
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
    ++state.iconVersion;
  });
  if (known) {
    if (posix::SdlScreen* screen = posix::SdlScreen::IfOpen()) screen->Update(window);
  }
  return known;
}

}  // namespace plat
