#include "world/ImageFile.h"

#include <cstdio>
#include <vector>

#include "diag/TraceLine.h"
#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "platform/Files.h"

namespace {

// The whole file in one block; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& block) {
  const plat::FilePtr file = plat::OpenFile(path, "rb");
  if (file == nullptr) {
    TraceLine("Error : CGlobal::OnEvent() : can not open file : %s", path);
    return false;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  block.resize(static_cast<std::size_t>(size));
  return std::fread(block.data(), 1, block.size(), file.get()) == block.size();
}

}  // namespace

IBitmap* LoadImageFile(const char* path) {
  if (path == nullptr) return nullptr;
  IBitmap* bitmap = nullptr;
  if (!g.m_CanvasHelper.CreateBitmap(&bitmap) || bitmap == nullptr) return nullptr;
  std::vector<std::uint8_t> block;
  if (!ReadWholeFile(path, block) ||
      !bitmap->LoadFromMemory(block.data(), static_cast<std::uint32_t>(block.size()))) {
    bitmap->Release();
    return nullptr;
  }
  return bitmap;
}
