/*
 * Reports the screen size and lists, changes and restores display modes through Windows. Each
 * function asks IsHeadless first, so a headless run gets fixed answers and leaves the real display
 * alone.
 */
#include "platform/Display.h"

#include "platform/Environment.h"
#include "platform/win32/WindowsApi.h"

namespace plat {
namespace {

// The screen a headless run pretends to have.
constexpr std::int32_t kHeadlessWidth = 1024;
constexpr std::int32_t kHeadlessHeight = 768;

}  // namespace

std::int32_t ScreenWidth() {
  return IsHeadless() ? kHeadlessWidth : ::GetSystemMetrics(SM_CXSCREEN);
}

std::int32_t ScreenHeight() {
  return IsHeadless() ? kHeadlessHeight : ::GetSystemMetrics(SM_CYSCREEN);
}

// Callers count index up from 0 until this returns false; mode is written only on success.
bool EnumerateDisplayMode(std::uint32_t index, DisplayMode& mode) {
  if (IsHeadless()) return false;
  DEVMODEA system{};
  system.dmSize = sizeof system;
  if (!::EnumDisplaySettingsA(nullptr, index, &system)) return false;
  mode = DisplayMode{system.dmPelsWidth, system.dmPelsHeight, system.dmBitsPerPel,
                     system.dmDisplayFrequency};
  return true;
}

long ChangeDisplayMode(const DisplayMode& mode) {
  if (IsHeadless()) return display_change::Failed;
  DEVMODEA system{};
  system.dmSize = sizeof system;
  system.dmPelsWidth = mode.width;
  system.dmPelsHeight = mode.height;
  system.dmBitsPerPel = mode.bitsPerPixel;
  // Windows heeds only the fields flagged here, so the optional ones below add their flag along
  // with their value.
  system.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  // Frequency 0 leaves the refresh rate to the system.
  if (mode.frequency != 0) {
    system.dmDisplayFrequency = mode.frequency;
    system.dmFields |= DM_DISPLAYFREQUENCY;
  }
  if (mode.orientationValid) {
    system.dmDisplayOrientation = mode.orientation;
    system.dmFields |= DM_DISPLAYORIENTATION;
  }
  // A full-screen change: the system gives the desktop its own mode back when the program
  // ends.
  return ::ChangeDisplaySettingsA(&system, CDS_FULLSCREEN);
}

long RestoreDisplayMode() {
  // A headless run cannot have changed the mode, so there is nothing to restore and that counts as
  // success.
  if (IsHeadless()) return display_change::Successful;
  // A null mode with no flags returns to the mode stored in the registry.
  return ::ChangeDisplaySettingsA(nullptr, 0);
}

}  // namespace plat
