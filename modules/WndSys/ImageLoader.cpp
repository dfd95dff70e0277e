#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/WindowSystem.h"
#include "modules/Canvas/BitmapObject.h"
#include "platform/Files.h"

namespace {

// No picture of the game comes near this; a larger file is not read.
constexpr long kMaxImageFileSize = 64L * 1024 * 1024;

std::vector<std::uint8_t> ReadWholeFile(const char* path) {
  const plat::FilePtr file = plat::OpenFile(path, "rb");
  if (file == nullptr || std::fseek(file.get(), 0, SEEK_END) != 0) return {};
  const long size = std::ftell(file.get());
  if (size <= 0 || size > kMaxImageFileSize || std::fseek(file.get(), 0, SEEK_SET) != 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return {};
  return bytes;
}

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
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  auto image = std::make_unique<CBitmap>();
  if (bytes.empty() ||
      !image->LoadFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
    return nullptr;
  }
  return m_state->images.emplace(key, std::move(image)).first->second.get();
}
