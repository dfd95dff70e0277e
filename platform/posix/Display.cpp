/*
 * Answers questions about the screen's size and modes and switches the desktop's mode. Size
 * queries go to the SDL screen, except while a change made here is in force, when ScreenMode
 * reports that mode instead. ChangeDisplayMode decides whether a request needs nothing, a return
 * to the desktop's mode or a real switch, and DisplayModeChanger carries it out over its own X
 * connection, opened at the first switch. One mutex covers that connection, the mode in force and
 * the saved original.
 */
#include "platform/Display.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Environment.h"
#include "platform/posix/SdlScreen.h"

// X11 last: its macros clash with the platform headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/posix/X11ErrorTrap.h"

namespace plat {
namespace {

// The screen a headless run pretends to have.
constexpr std::int32_t kHeadlessWidth = 1024;
constexpr std::int32_t kHeadlessHeight = 768;

// Changes the primary output's mode through XRandR, as ChangeDisplaySettings changes the
// desktop's, and puts the original mode back on Restore and at exit. X keeps its colour
// depth: only the size (and refresh rate) change.
class DisplayModeChanger {
 public:
  // Restore comes first because it still needs the connection; it does nothing when the mode is
  // unchanged or already put back.
  ~DisplayModeChanger() {
    Restore();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  std::optional<DisplayMode> Current() {
    std::lock_guard lock(mutex_);
    return changedTo_;
  }

  long Change(const DisplayMode& mode) {
    std::lock_guard lock(mutex_);
    if (display_ == nullptr) display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return display_change::Failed;
    const ::Window root = DefaultRootWindow(display_);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    if (resources == nullptr) return display_change::Failed;
    // Stays BadMode when no active output or no mode of the wanted size is found.
    long result = display_change::BadMode;
    if (const auto output = PrimaryOutput(resources)) {
      XRROutputInfo* outputInfo = XRRGetOutputInfo(display_, resources, *output);
      XRRCrtcInfo* crtcInfo = outputInfo != nullptr && outputInfo->crtc != 0
                                  ? XRRGetCrtcInfo(display_, resources, outputInfo->crtc)
                                  : nullptr;
      if (crtcInfo != nullptr) {
        if (const auto modeId = FindMode(resources, outputInfo, mode)) {
          // Only the first switch saves: going from the desktop's mode to 1024x768 and then to
          // 800x600 must still lead back to the desktop's, not to 1024x768. The outputs are
          // copied, since crtcInfo is freed below.
          if (!changedTo_) {
            original_ = Saved{outputInfo->crtc, crtcInfo->mode, crtcInfo->x, crtcInfo->y,
                              crtcInfo->rotation,
                              std::vector<RROutput>(crtcInfo->outputs, crtcInfo->outputs + crtcInfo->noutput)};
          }
          posix::X11ErrorTrap trap(display_);
          const Status status =
              XRRSetCrtcConfig(display_, resources, outputInfo->crtc, CurrentTime, crtcInfo->x,
                               crtcInfo->y, *modeId, crtcInfo->rotation, crtcInfo->outputs,
                               crtcInfo->noutput);
          // A failed switch leaves changedTo_ as it was, so after a failed first attempt the next
          // one saves the original again.
          if (status == RRSetConfigSuccess && !trap.Failed()) {
            changedTo_ = mode;
            result = display_change::Successful;
          } else {
            result = display_change::Failed;
          }
        }
        XRRFreeCrtcInfo(crtcInfo);
      }
      if (outputInfo != nullptr) XRRFreeOutputInfo(outputInfo);
    }
    XRRFreeScreenResources(resources);
    return result;
  }

  long Restore() {
    std::lock_guard lock(mutex_);
    if (!changedTo_ || display_ == nullptr) return display_change::Successful;
    const ::Window root = DefaultRootWindow(display_);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    if (resources == nullptr) return display_change::Failed;
    posix::X11ErrorTrap trap(display_);
    const Status status = XRRSetCrtcConfig(
        display_, resources, original_.crtc, CurrentTime, original_.x, original_.y, original_.mode,
        original_.rotation, original_.outputs.data(), static_cast<int>(original_.outputs.size()));
    const bool restored = status == RRSetConfigSuccess && !trap.Failed();
    XRRFreeScreenResources(resources);
    // changedTo_ stays set on failure, so a later call, at the latest the destructor's, tries
    // again.
    if (!restored) return display_change::Failed;
    changedTo_.reset();
    return display_change::Successful;
  }

 private:
  struct Saved {
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int x = 0;
    int y = 0;
    Rotation rotation = 0;
    std::vector<RROutput> outputs;
  };

  // Falls back to the first output that has a CRTC when no primary is set (0). The caller must
  // hold the mutex, as display_ is used here.
  std::optional<RROutput> PrimaryOutput(XRRScreenResources* resources) {
    const RROutput primary = XRRGetOutputPrimary(display_, DefaultRootWindow(display_));
    if (primary != 0) return primary;
    for (int i = 0; i < resources->noutput; ++i) {
      XRROutputInfo* info = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
      const bool active = info != nullptr && info->crtc != 0;
      if (info != nullptr) XRRFreeOutputInfo(info);
      if (active) return resources->outputs[i];
    }
    return std::nullopt;
  }

  // A mode of the output with the size; the refresh rate decides among several (a rate of 0
  // on either side matches any).
  static std::optional<RRMode> FindMode(XRRScreenResources* resources, XRROutputInfo* output,
                                        const DisplayMode& wanted) {
    std::optional<RRMode> sameSize;
    for (int i = 0; i < output->nmode; ++i) {
      for (int j = 0; j < resources->nmode; ++j) {
        const XRRModeInfo& info = resources->modes[j];
        if (info.id != output->modes[i] || info.width != wanted.width || info.height != wanted.height) {
          continue;
        }
        const double lines = static_cast<double>(info.hTotal) * info.vTotal;
        // The refresh rate is the pixel clock over the pixels of a whole frame, blanking included:
        // 148500000 / (2200 * 1125) = 60.
        const long rate = lines > 0 ? std::lround(static_cast<double>(info.dotClock) / lines) : 0;
        // The tolerance of 1 lets a request for 60 take a mode whose rate rounds to 59.
        if (wanted.frequency == 0 || rate == 0 || std::labs(rate - static_cast<long>(wanted.frequency)) <= 1) {
          return info.id;
        }
        // The first mode of the right size is kept as a fallback, so a rate the output lacks does
        // not fail the request.
        if (!sameSize) sameSize = info.id;
      }
    }
    return sameSize;
  }

  std::mutex mutex_;
  ::Display* display_ = nullptr;
  // Set only while a switch made here is in force; original_ has a meaning just then.
  std::optional<DisplayMode> changedTo_;
  Saved original_;
};

// Made when the library loads, so that it restores the desktop's mode after the program's
// own static objects are gone (which may still ask to restore it).
DisplayModeChanger g_changer;

DisplayModeChanger& Changer() { return g_changer; }

bool SameSize(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height;
}

// A rate of 0 matches any. Otherwise the match is exact, so 59 against 60 goes on to a switch,
// although FindMode would accept that difference.
bool RatesMatch(const DisplayMode& a, const DisplayMode& b) {
  return a.frequency == 0 || b.frequency == 0 || a.frequency == b.frequency;
}

std::optional<DisplayMode> ScreenMode() {
  if (const auto changed = Changer().Current()) return changed;
  posix::SdlScreen* screen = posix::SdlScreen::Get();
  return screen != nullptr ? screen->DesktopMode() : std::nullopt;
}

}  // namespace

std::int32_t ScreenWidth() {
  const auto mode = ScreenMode();
  return mode ? static_cast<std::int32_t>(mode->width) : kHeadlessWidth;
}

std::int32_t ScreenHeight() {
  const auto mode = ScreenMode();
  return mode ? static_cast<std::int32_t>(mode->height) : kHeadlessHeight;
}

// The list is fetched anew for each index. An index past the end returns false and leaves mode
// untouched, so a caller can count up from 0 until the call fails.
bool EnumerateDisplayMode(std::uint32_t index, DisplayMode& mode) {
  posix::SdlScreen* screen = posix::SdlScreen::Get();
  if (screen == nullptr) return false;
  const std::vector<DisplayMode> modes = screen->DisplayModes();
  if (index >= modes.size()) return false;
  mode = modes[index];
  return true;
}

long ChangeDisplayMode(const DisplayMode& mode) {
  posix::SdlScreen* screen = posix::SdlScreen::Get();
  const auto desktop = screen != nullptr ? screen->DesktopMode() : std::nullopt;
  if (!desktop) return display_change::Failed;
  const DisplayMode current = Changer().Current().value_or(*desktop);
  if (mode.bitsPerPixel != 0 && mode.bitsPerPixel != current.bitsPerPixel) {
    return display_change::BadMode;
  }
  if (SameSize(mode, current) && RatesMatch(mode, current)) return display_change::Successful;
  // Tested after the current mode, so a request for what is already shown never reaches X. The
  // desktop's own mode goes through Restore, which brings back the saved CRTC settings and clears
  // changedTo_, where Change would record yet another switch.
  if (SameSize(mode, *desktop) && RatesMatch(mode, *desktop)) return Changer().Restore();
  return Changer().Change(mode);
}

long RestoreDisplayMode() { return Changer().Restore(); }

}  // namespace plat
