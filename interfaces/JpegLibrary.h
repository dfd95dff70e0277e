#pragma once

#include <cstdint>

#include "platform/Api.h"

// The JPEG library ijl15.dll, linked by the executable. The host uses three of its
// operations, which the Windows library exports by ordinal only; each function here is named
// after the ordinal it stands for.
#if defined(JPEG_LIBRARY_BUILD)
#define JPEG_LIBRARY_API extern "C" VELMORA_DLL_EXPORT
#else
#define JPEG_LIBRARY_API extern "C" VELMORA_DLL_IMPORT
#endif

// Results of the operations.
namespace jpeg_result {
inline constexpr int Ok = 0;
inline constexpr int InvalidRecord = -1;  // a null record, or one the library did not initialise
inline constexpr int BadParameter = -2;   // a layout or setting the library does not write
inline constexpr int CannotOpenFile = -3;
inline constexpr int EncodeFailed = -4;   // the file is removed again
inline constexpr int OutOfMemory = -5;
}  // namespace jpeg_result

// Pixel layouts of the picture handed over and colour models of the file.
namespace jpeg_colour {
inline constexpr int BlueGreenRed = 1;
inline constexpr int LuminanceChrominance = 2;
}  // namespace jpeg_colour

// Chroma subsampling of the file: 4:1:1 samples the luminance twice as densely as the two
// chrominance channels in both directions (sampling factors 2x2, 1x1, 1x1).
namespace jpeg_subsampling {
inline constexpr int None = 0;
inline constexpr int FourOneOne = 1;
}  // namespace jpeg_subsampling

// What the write operation does.
namespace jpeg_write {
inline constexpr int WholeImageToFile = 1;
}  // namespace jpeg_write

// The properties record: the caller fills the picture and the file's settings after the
// initialisation; the library keeps its own state behind the last field.
struct JpegProperties {
  // The picture: rows top to bottom, each width * channels bytes followed by padBytes.
  const std::uint8_t* pictureBytes;
  std::int32_t pictureWidth;
  std::int32_t pictureHeight;
  std::int32_t pictureChannels;
  std::int32_t pictureColour;  // jpeg_colour
  std::int32_t picturePadBytes;

  // The file: a Windows-style path, its size, channels, colour model, subsampling and
  // quality (1 to 100).
  const char* fileName;
  std::int32_t fileWidth;
  std::int32_t fileHeight;
  std::int32_t fileChannels;
  std::int32_t fileColour;  // jpeg_colour
  std::int32_t fileSubsampling;  // jpeg_subsampling
  std::int32_t quality;

  // The library's own state, made by the initialisation and freed by the release.
  void* state;
};

// Ordinal 2: clears the record, sets the library's defaults and makes its state.
JPEG_LIBRARY_API int JpegOrdinal2_InitProperties(JpegProperties* properties);
// Ordinal 5: writes (jpeg_write) the picture as the record describes it.
JPEG_LIBRARY_API int JpegOrdinal5_Write(JpegProperties* properties, int what);
// Ordinal 3: frees the library's state; the record may be initialised again afterwards.
JPEG_LIBRARY_API int JpegOrdinal3_FreeProperties(JpegProperties* properties);
