#include "platform/Resources.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Settings.h"
#include "platform/common/BmpHeader.h"
#include "platform/win32/IconResource.h"
#include "platform/win32/WindowsApi.h"

// The resources are files beside the executable (res/), the same files on every system; the
// system reads the pictures.

namespace plat {
namespace {

std::string ResourcePath(const std::string& fileName) {
  return ExecutableDirectory() + "\\res\\" + fileName;
}

// A BMP file of any depth as a bitmap of the platform (32-bit pixels). Plain 24-bit pictures
// (every picture of the game's) are widened from the bytes already read, whichever way up
// their rows are stored; the system decodes the other kinds.
BitmapHandle LoadPicture(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path.c_str(), bmp_header::kMaxFileBytes, bytes) ||
      !bmp_header::Fits(bytes)) {
    return nullptr;
  }
  const bmp_header::Layout layout = *bmp_header::ReadLayout(bytes);
  if (bmp_header::IsPlainBgr24(layout)) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout.width) *
                                      static_cast<std::size_t>(layout.height));
    bmp_header::Bgr24RowsToPixels(
        layout, reinterpret_cast<const unsigned char*>(bytes.data()) + layout.pixelsAt, 0,
        static_cast<std::size_t>(layout.height), pixels.data());
    return CreateBitmap32(static_cast<std::int32_t>(layout.width),
                          static_cast<std::int32_t>(layout.height), pixels.data());
  }
  const auto loaded = static_cast<HBITMAP>(
      ::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (loaded == nullptr) return nullptr;
  const auto system = reinterpret_cast<BitmapHandle>(loaded);
  std::int32_t width = 0;
  std::int32_t height = 0;
  BitmapHandle picture = nullptr;
  if (GetBitmapSize(system, width, height)) {
    const std::vector<std::uint32_t> pixels = GetBitmapPixels32(system);
    if (!pixels.empty()) picture = CreateBitmap32(width, height, pixels.data());
  }
  ::DeleteObject(loaded);
  return picture;
}

}  // namespace

BitmapHandle LoadBitmapResource(InstanceHandle, std::uint32_t id) {
  const BitmapHandle bitmap = LoadPicture(ResourcePath("bitmap_" + std::to_string(id) + ".bmp"));
  if (bitmap == nullptr) ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return bitmap;
}

std::uint32_t LoadStringResource(InstanceHandle, std::uint32_t id, char* buffer,
                                 std::uint32_t bufferSize) {
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::string path = ResourcePath("strings.ini");
  return ReadProfileString("Strings", std::to_string(id).c_str(), "", buffer, bufferSize,
                           path.c_str());
}

HICON win32::LoadIconResource(std::uint32_t id) {
  const BitmapHandle picture = LoadPicture(ResourcePath("icon_" + std::to_string(id) + ".bmp"));
  if (picture == nullptr) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::int32_t width = 0;
  std::int32_t height = 0;
  GetBitmapSize(picture, width, height);
  // Every pixel of the picture shows: a mask without holes.
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
  const HBITMAP mask = ::CreateBitmap(width, height, 1, 1, clear.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = reinterpret_cast<HBITMAP>(picture);
  info.hbmMask = mask;
  const HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(mask);
  DeleteBitmap(picture);
  return icon;
}

bool SetWindowIconResource(WindowHandle window, InstanceHandle, std::uint32_t id) {
  const HICON icon = win32::LoadIconResource(id);
  if (icon == nullptr) return false;
  const auto hwnd = reinterpret_cast<HWND>(window);
  if (!::IsWindow(hwnd)) {
    ::DestroyIcon(icon);
    ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The window keeps the icon for as long as it lives; the one it had before goes.
  std::set<HICON> previous;
  for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
    previous.insert(reinterpret_cast<HICON>(
        ::SendMessageA(hwnd, WM_SETICON, size, reinterpret_cast<LPARAM>(icon))));
  }
  for (const HICON old : previous) {
    if (old != nullptr && old != icon) ::DestroyIcon(old);
  }
  return true;
}

}  // namespace plat
