#include "platform/Resources.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/LastError.h"
#include "platform/Modules.h"
#include "platform/Settings.h"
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

// A BMP file of any depth SDL reads, as 32-bit pixels.
std::optional<Picture> LoadPicture(const std::string& path) {
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr) return std::nullopt;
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
  const auto picture = LoadPicture(ResourcePath("bitmap_" + std::to_string(id) + ".bmp"));
  if (!picture) {
    SetLastError(error::ResourceNotFound);
    return nullptr;
  }
  return CreateBitmap32(picture->width, picture->height, picture->pixels.data());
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
