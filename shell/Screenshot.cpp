/*
 * Saves the presented canvas as a JPEG and names the file in the chat. TakeScreenshot settles the
 * path and makes the folder, then the pixels are widened from 16 to 24 bits into a private copy.
 * The cursor lock covers that copy alone; encoding and file writing come after it, so the slow
 * part does not hold up the cursor thread.
 */
#include "shell/Screenshot.h"

#include <cstdio>
#include <mutex>

#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/ChatClient.h"
#include "interfaces/JpegLibrary.h"
#include "platform/Files.h"
#include "shell/ProcessState.h"

namespace {

constexpr int kScreenshotQuality = 90;

// Writes the picture as a JPEG; a failure leaves no file and is not reported.
void WriteJpeg(const char* path, const std::vector<std::uint8_t>& blueGreenRed, int width,
               int height) {
  // The library prepares the structure before any field is set, and it is freed after a write
  // whether or not the write worked.
  JpegProperties properties;
  if (JpegOrdinal2_InitProperties(&properties) != jpeg_result::Ok) return;
  properties.pictureBytes = blueGreenRed.data();
  properties.pictureWidth = width;
  properties.pictureHeight = height;
  properties.pictureChannels = 3;
  properties.pictureColour = jpeg_colour::BlueGreenRed;
  // WidenToBlueGreenRed packs rows without padding: a row of 101 pixels takes 303 bytes and is not
  // rounded up to 304.
  properties.picturePadBytes = 0;
  properties.fileName = path;
  properties.fileWidth = width;
  properties.fileHeight = height;
  properties.fileChannels = 3;
  properties.fileColour = jpeg_colour::LuminanceChrominance;
  properties.fileSubsampling = jpeg_subsampling::FourOneOne;
  properties.quality = kScreenshotQuality;
  JpegOrdinal5_Write(&properties, jpeg_write::WholeImageToFile);
  JpegOrdinal3_FreeProperties(&properties);
}

// The canvas last presented, as a JPEG file.
void WritePresentedCanvas(const char* path) {
  std::vector<std::uint8_t> picture;
  int width = 0;
  int height = 0;
  {
    // The cursor thread draws into the presented canvas: copy it between two of its passes.
    std::lock_guard lock(g_csCursor);
    ICanvas* const canvas = g.m_pCanvas;
    IBitmap* const bitmap = canvas != nullptr ? canvas->GetBitmap() : nullptr;
    const std::uint16_t* const pixels = bitmap != nullptr ? bitmap->GetPixels() : nullptr;
    // A missing canvas, bitmap or pixel pointer all end here, before any file is touched.
    if (pixels == nullptr) return;
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    picture = WidenToBlueGreenRed(pixels, width, height);
  }
  WriteJpeg(path, picture, width, height);
}

}  // namespace

std::string ScreenshotPath(const char* workingDirectory, const plat::LocalTime& time) {
  char path[260] = {};
  // 7 March, 14:05:09 gives screen_0307140509.jpg. The name has no year or fraction of a second,
  // so two shots within one second share it.
  std::snprintf(path, sizeof path, "%s\\Screenshots\\screen_%02d%02d%02d%02d%02d.jpg",
                workingDirectory, time.month, time.day, time.hour, time.minute, time.second);
  return path;
}

std::vector<std::uint8_t> WidenToBlueGreenRed(const std::uint16_t* pixels, int width, int height) {
  // Both factors are widened first, so the product is not computed in int.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t pixel = pixels[i];
    const std::uint32_t red = pixel >> 11;
    const std::uint32_t green = (pixel >> 5) & 0x3F;
    const std::uint32_t blue = pixel & 0x1F;
    // Repeating the low bits lets full intensity reach 255: 31 becomes 248 | 7. Pixel 0x8410
    // splits into red 16, green 32 and blue 16, and each comes out as 128.
    bytes.push_back(static_cast<std::uint8_t>((blue << 3) | (blue & 0x07)));
    bytes.push_back(static_cast<std::uint8_t>((green << 2) | (green & 0x03)));
    bytes.push_back(static_cast<std::uint8_t>((red << 3) | (red & 0x07)));
  }
  return bytes;
}

void TakeScreenshot() {
  const std::string path = ScreenshotPath(g.m_szWorkDir, plat::CurrentLocalTime());

  // The library writes into the folder but does not make it.
  const std::string folder = std::string(g.m_szWorkDir) + "\\Screenshots";
  plat::MakeDirectory(folder.c_str());
  WritePresentedCanvas(path.c_str());

  char text[256] = {};
  std::snprintf(text, sizeof text, "屏幕已保存至%s", path.c_str());
  if (IChatClient* chat = g.GetChatClient()) chat->ShowSystemMessage(chat_channel::System, text);
}
