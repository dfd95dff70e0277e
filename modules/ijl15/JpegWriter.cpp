/*
 * Writes a BGR picture in memory to a JPEG file through libjpeg. The caller initialises a record,
 * fills in the picture and file fields, writes as often as needed, and then frees it. The record's
 * state pointer carries one compressor through all these calls. Fatal libjpeg errors come back as
 * long jumps, so each function that may raise one sets its own jump point first.
 */
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "interfaces/JpegLibrary.h"
#include "platform/Files.h"

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the point the write operation set up.
struct ErrorJump {
  // Must stay the first member: JumpOnError casts the manager's address to the whole structure.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Warnings and traces stay quiet: the library has no console.
void IgnoreMessage(j_common_ptr) {}

// What the initialisation makes: a compressor that lives until the release.
struct CompressorState {
  ErrorJump error;
  jpeg_compress_struct compressor;
  bool created = false;
};

// Checks everything the compression relies on, with no scaling: file and picture sizes must match.
// The row length is computed in 64 bits, and padding is known to be non-negative before it is
// subtracted, so neither step overflows.
bool IsSupported(const JpegProperties& p) {
  const long long pictureRow = static_cast<long long>(p.pictureWidth) * p.pictureChannels;
  return p.pictureBytes != nullptr && p.fileName != nullptr && p.pictureWidth > 0 &&
         p.pictureHeight > 0 && p.pictureChannels == 3 && p.picturePadBytes >= 0 &&
         pictureRow <= 0x7FFFFFFF - p.picturePadBytes &&
         p.pictureColour == jpeg_colour::BlueGreenRed && p.fileWidth == p.pictureWidth &&
         p.fileHeight == p.pictureHeight && p.fileChannels == 3 &&
         p.fileColour == jpeg_colour::LuminanceChrominance &&
         (p.fileSubsampling == jpeg_subsampling::FourOneOne ||
          p.fileSubsampling == jpeg_subsampling::None) &&
         p.quality >= 1 && p.quality <= 100 && p.pictureWidth <= JPEG_MAX_DIMENSION &&
         p.pictureHeight <= JPEG_MAX_DIMENSION;
}

// Compresses the picture into the open file. Only plain data lives in this frame, so that
// the jump back from an error skips no destructor.
bool Compress(CompressorState& state, const JpegProperties& p, std::FILE* file) {
  jpeg_compress_struct& c = state.compressor;
  if (setjmp(state.error.jump) != 0) {
    // Resets the compressor but keeps it, so the same record can be used for another write.
    jpeg_abort_compress(&c);
    return false;
  }
  jpeg_stdio_dest(&c, file);
  c.image_width = static_cast<JDIMENSION>(p.pictureWidth);
  c.image_height = static_cast<JDIMENSION>(p.pictureHeight);
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  // Needs the input colour space set above, and must come before the settings below, which it
  // would overwrite.
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_YCbCr);
  // Luma factor 2 against chroma 1 stores one chroma sample for each 2 by 2 block of pixels;
  // factor 1 keeps full chroma. Set after jpeg_set_colorspace, which writes factors of its own.
  const int lumaFactor = p.fileSubsampling == jpeg_subsampling::FourOneOne ? 2 : 1;
  c.comp_info[0].h_samp_factor = lumaFactor;
  c.comp_info[0].v_samp_factor = lumaFactor;
  for (int chroma = 1; chroma < 3; ++chroma) {
    c.comp_info[chroma].h_samp_factor = 1;
    c.comp_info[chroma].v_samp_factor = 1;
  }
  jpeg_set_quality(&c, p.quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  // The distance between row starts, padding included: 3 pixels with 3 pad bytes give 12.
  const std::size_t rowBytes = static_cast<std::size_t>(p.pictureWidth) * 3 +
                               static_cast<std::size_t>(p.picturePadBytes);
  while (c.next_scanline < c.image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(p.pictureBytes + rowBytes * c.next_scanline);
    // Advances next_scanline, which is what ends the loop.
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

CompressorState* StateOf(const JpegProperties* properties) {
  return properties != nullptr ? static_cast<CompressorState*>(properties->state) : nullptr;
}

}  // namespace

// Overwrites the record without looking at its old state, so a record in use has to be freed
// before it is initialised again.
JPEG_LIBRARY_API int JpegOrdinal2_InitProperties(JpegProperties* properties) {
  if (properties == nullptr) return jpeg_result::InvalidRecord;
  *properties = JpegProperties{};
  properties->pictureChannels = 3;
  properties->pictureColour = jpeg_colour::BlueGreenRed;
  properties->fileChannels = 3;
  properties->fileColour = jpeg_colour::LuminanceChrominance;
  properties->fileSubsampling = jpeg_subsampling::FourOneOne;
  properties->quality = 75;

  auto* state = new (std::nothrow) CompressorState{};
  if (state == nullptr) return jpeg_result::OutOfMemory;
  // The error handlers must be in place before the compressor is created, since creation itself
  // can fail through them.
  state->compressor.err = jpeg_std_error(&state->error.manager);
  state->error.manager.error_exit = JumpOnError;
  state->error.manager.output_message = IgnoreMessage;
  if (setjmp(state->error.jump) != 0) {
    delete state;
    return jpeg_result::OutOfMemory;
  }
  jpeg_create_compress(&state->compressor);
  state->created = true;
  properties->state = state;
  return jpeg_result::Ok;
}

JPEG_LIBRARY_API int JpegOrdinal5_Write(JpegProperties* properties, int what) {
  CompressorState* state = StateOf(properties);
  if (state == nullptr) return jpeg_result::InvalidRecord;
  // Checked before the file is opened, because opening with "wb" would already empty an existing
  // one.
  if (what != jpeg_write::WholeImageToFile || !IsSupported(*properties)) {
    return jpeg_result::BadParameter;
  }
  const std::string path = plat::ResolvePath(properties->fileName);
  plat::FilePtr file = plat::OpenFile(path.c_str(), "wb");
  if (!file) return jpeg_result::CannotOpenFile;
  const bool compressed = Compress(*state, *properties, file.get());
  const bool intact = std::ferror(file.get()) == 0;
  // Closing flushes buffered data, so a full disk may show up only here. The release hands over
  // the handle, so it is not closed twice.
  const bool closed = std::fclose(file.release()) == 0;
  if (!compressed || !intact || !closed) {
    // A broken file is worse than none.
    std::error_code ignored;
    // Runs after the close, since Windows normally refuses to delete an open file.
    std::filesystem::remove(path, ignored);
    return jpeg_result::EncodeFailed;
  }
  return jpeg_result::Ok;
}

JPEG_LIBRARY_API int JpegOrdinal3_FreeProperties(JpegProperties* properties) {
  CompressorState* state = StateOf(properties);
  if (state == nullptr) return jpeg_result::InvalidRecord;
  if (state->created) jpeg_destroy_compress(&state->compressor);
  delete state;
  // Makes a second release, or a later write, return InvalidRecord instead of using freed memory.
  properties->state = nullptr;
  return jpeg_result::Ok;
}
