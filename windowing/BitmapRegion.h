#pragma once

#include <cstdint>

#include "platform/Gdi.h"

// The region covered by the pixels of a bitmap that are not transparent, as one rectangle per
// maximal run of such pixels in each row. A pixel is transparent when each of its red, green
// and blue values lies between the transparent colour's value and that value plus the
// tolerance's value for the channel (at most 255). Colours are 0x00RRGGBB. Null when the
// bitmap cannot be read or every pixel is transparent; the caller owns the region.
plat::RegionHandle BitmapToRegion(plat::BitmapHandle bitmap, std::uint32_t transparentColour,
                                  std::uint32_t tolerance);
