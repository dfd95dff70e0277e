/*
 * Loads bitmaps from files and keeps them by resolved path, so later requests get the same object
 * without reading the file again. The loader owns the bitmaps; callers must not delete them.
 */
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "interfaces/WindowSystem.h"
#include "modules/Canvas/BitmapObject.h"
#include "platform/Files.h"

namespace {

// No picture of the game comes near this; a larger file is not read.
constexpr std::uint64_t kMaxImageFileBytes = 64 * 1024 * 1024;

}  // namespace

struct CImageLoader::State {
  std::map<std::string, std::unique_ptr<CBitmap>> images;  // by resolved path
};

CImageLoader::CImageLoader() : m_state(std::make_unique<State>()) {}

CImageLoader::~CImageLoader() = default;

CImageLoader* CImageLoader::GetInstance() {
  static CImageLoader loader;
  return &loader;
}

IBitmap* CImageLoader::LoadImageA(const char* path) {
  if (path == nullptr) return nullptr;
  const std::string key = plat::ResolvePath(path);
  if (const auto found = m_state->images.find(key); found != m_state->images.end()) {
    return found->second.get();
  }
  std::string bytes;
  auto image = std::make_unique<CBitmap>();
  // A failure is not cached, so the next call tries the file again. The size limit also keeps the
  // byte count within the 32-bit cast.
  if (!plat::ReadWholeFile(path, kMaxImageFileBytes, bytes) || bytes.empty() ||
      !image->LoadFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
    return nullptr;
  }
  return m_state->images.emplace(key, std::move(image)).first->second.get();
}
