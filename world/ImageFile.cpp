#include "world/ImageFile.h"

#include <cstdint>
#include <string>

#include "diag/TraceLine.h"
#include "interfaces/Canvas.h"
#include "platform/Files.h"
#include "world/WorldHost.h"

namespace {

// The largest picture the bitmaps decode (16M pixels of four bytes) with room for headers;
// a larger file is not read.
constexpr std::uint64_t kMaxPictureFileBytes = 65 * 1024 * 1024;

// The whole file in one block; false when it cannot be opened or read, is not a regular
// file or is too large to be a picture.
bool ReadPictureFile(const char* path, std::string& block) {
  if (!plat::ReadWholeFile(path, kMaxPictureFileBytes, block)) {
    TraceLine("Error : CGlobal::OnEvent() : can not open file : %s", path);
    return false;
  }
  return true;
}

}  // namespace

IBitmap* LoadImageFile(const char* path) {
  if (path == nullptr) return nullptr;
  IBitmap* bitmap = nullptr;
  if (!WorldHost().CanvasLibrary().CreateBitmap(&bitmap) || bitmap == nullptr) return nullptr;
  std::string block;
  if (!ReadPictureFile(path, block) ||
      !bitmap->LoadFromMemory(block.data(), static_cast<std::uint32_t>(block.size()))) {
    bitmap->Release();
    return nullptr;
  }
  return bitmap;
}
