#pragma once

#include <cstdint>

#include "platform/Api.h"
#include "platform/Gdi.h"
#include "platform/Handles.h"

namespace plat {

// The executable's resources: bitmaps, icons and strings by number. They are files beside the
// executable, in the folder "res": "bitmap_<id>.bmp", "icon_<id>.bmp" and "strings.ini"
// (section "Strings", key = the number, GBK text).

// Null with LastError ResourceNotFound when the bitmap is missing or unreadable.
PLATFORM_API BitmapHandle LoadBitmapResource(InstanceHandle instance, std::uint32_t id);
// Copies the string into the buffer (cut to its size) and returns its length; 0 when missing.
PLATFORM_API std::uint32_t LoadStringResource(InstanceHandle instance, std::uint32_t id,
                                              char* buffer, std::uint32_t bufferSize);
// Gives the window the icon; false when the icon is missing. Until then a shown window has
// icon 224, the executable's main icon, when there is one.
PLATFORM_API bool SetWindowIconResource(WindowHandle window, InstanceHandle instance,
                                        std::uint32_t id);

}  // namespace plat
