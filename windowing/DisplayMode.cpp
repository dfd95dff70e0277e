/*
 * Switches the game between a window and a full-screen display mode. The constructor saves the
 * desktop's mode before any switch, and that copy serves later both as the frequency ceiling when
 * a mode is picked and as the mode to go back to. Display changes pass through IDisplayModes,
 * whereas the window is moved by direct platform calls. The windowed flag changes only after a
 * switch has succeeded, and the destructor relies on it to decide whether to restore.
 */
#include "windowing/DisplayMode.h"

#include "diag/TraceLine.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace {

// The platform's display.
class PlatformDisplayModes final : public IDisplayModes {
 public:
  bool QueryCurrent(plat::DisplayMode& mode) override { return plat::QueryCurrentDisplayMode(mode); }
  bool Enumerate(std::uint32_t number, DisplayModeEntry& entry) override {
    if (!plat::EnumerateDisplayMode(number, entry.mode)) return false;
    entry.number = number;
    return true;
  }
  long ChangeFullScreen(const DisplayModeEntry& entry) override {
    return plat::ChangeDisplayMode(entry.mode);
  }
  long RestoreDesktop() override { return plat::RestoreDisplayMode(); }
};

// The platform's values are unsigned; the requested sizes and the %d of the trace lines are
// signed.
int AsInt(std::uint32_t value) { return static_cast<int>(value); }

// The display's natural orientation.
constexpr std::uint32_t kDefaultOrientation = 0;

}  // namespace

CDisplayMode::CDisplayMode(IDisplayModes& modes) : m_Modes(modes) {
  // Drops whatever a failed query may have filled in; RestoreSavedMode takes a width of 0 to mean
  // that nothing was saved.
  if (!m_Modes.QueryCurrent(m_SavedMode)) m_SavedMode = plat::DisplayMode{};
}

CDisplayMode::~CDisplayMode() {
  if (m_bWindowed == 0) RestoreSavedMode();
}

long CDisplayMode::RestoreSavedMode() {
  // Without a display nothing was saved: the system's own mode is all there is.
  if (m_SavedMode.width == 0) return m_Modes.RestoreDesktop();
  // The entry's number stays 0 here and is no place in the display's list; the platform's
  // implementation passes on only the mode.
  return m_Modes.ChangeFullScreen(DisplayModeEntry{m_SavedMode});
}

CDisplayMode& CDisplayMode::GetInstance() {
  // Must be declared before the instance: statics are destroyed in reverse order, and the
  // instance's destructor may still call it.
  static PlatformDisplayModes platformModes;
  static CDisplayMode instance(platformModes);
  return instance;
}

int CDisplayMode::ToggleFullScreen(plat::WindowHandle window, int width, int height,
                                   int bitsPerPixel, int defaultFrequency) {
  plat::Rect windowRect;
  plat::GetWindowRect(window, windowRect);
  if (m_bWindowed != 0) {
    if (SelectFullScreenMode(width, height, bitsPerPixel, defaultFrequency)) {
      // The client area's corner goes to the screen's origin; the frame lies off-screen.
      plat::Point clientOrigin;
      plat::ClientToScreen(window, clientOrigin);
      // With the window's left edge at 100 and its client area at 108, the new left edge is -8,
      // which puts the client area at 0. NoSize makes the two zero sizes count for nothing.
      plat::SetWindowPosition(window, windowRect.left - clientOrigin.x,
                              windowRect.top - clientOrigin.y, 0, 0,
                              plat::position::NoSize | plat::position::NoZOrder);
      m_bWindowed = 0;
    }
  } else if (RestoreSavedMode() == plat::display_change::Successful) {
    // The centre is worked out only after the desktop mode is back, because it depends on the
    // screen's size: on a screen 1920 wide, a window of 866 goes to x = 527. If restoring fails,
    // the flag stays 0 and the next call tries again.
    const int windowWidth = windowRect.right - windowRect.left;
    const int windowHeight = windowRect.bottom - windowRect.top;
    plat::SetWindowPosition(window, (plat::ScreenWidth() - windowWidth) / 2,
                            (plat::ScreenHeight() - windowHeight) / 2, 0, 0,
                            plat::position::NoSize);
    plat::ShowWindow(window, plat::show::Normal);
    plat::UpdateWindow(window);
    m_bWindowed = 1;
  }
  return m_bWindowed;
}

// Leaves the windowed flag alone; ToggleFullScreen sets it when this returns true.
bool CDisplayMode::SelectFullScreenMode(int width, int height, int bitsPerPixel,
                                        int defaultFrequency) {
  const std::uint32_t frequencyLimit = m_SavedMode.frequency != 0
                                           ? m_SavedMode.frequency
                                           : static_cast<std::uint32_t>(defaultFrequency);
  TraceLine("OriginFreq = %d", AsInt(m_SavedMode.frequency));

  DisplayModeEntry entry;
  // Needed only for the closing trace line: it keeps the last mode listed, whether or not it
  // matched.
  DisplayModeEntry lastReturned;
  DisplayModeEntry choice;
  bool chosen = false;
  for (std::uint32_t number = 0; m_Modes.Enumerate(number, entry); ++number) {
    lastReturned = entry;
    const plat::DisplayMode& mode = entry.mode;
    if (AsInt(mode.width) != width || AsInt(mode.height) != height ||
        AsInt(mode.bitsPerPixel) != bitsPerPixel) {
      continue;
    }
    TraceLine("%d*%d*%d %d", AsInt(mode.width), AsInt(mode.height), AsInt(mode.bitsPerPixel),
              AsInt(mode.frequency));
    // With a limit of 60, modes at 56, 60 and 75 leave the first two, and 60 is chosen.
    if (mode.frequency > frequencyLimit) continue;
    TraceLine("TestMode Ok! %d*%d*%d %d", AsInt(mode.width), AsInt(mode.height),
              AsInt(mode.bitsPerPixel), AsInt(mode.frequency));
    // The highest admissible frequency wins; on a tie the later mode.
    if (!chosen || mode.frequency >= choice.mode.frequency) {
      choice = entry;
      chosen = true;
    }
  }
  if (!chosen) return false;

  // Filled in after the search, so that a mode reporting 0 ranks below those with a known
  // frequency while modes are compared.
  if (choice.mode.frequency == 0) choice.mode.frequency = static_cast<std::uint32_t>(defaultFrequency);
  choice.mode.orientation = kDefaultOrientation;
  choice.mode.orientationValid = true;
  const long result = m_Modes.ChangeFullScreen(choice);
  const plat::DisplayMode& last = lastReturned.mode;
  TraceLine("DEVMODE = %d*%d*%d %d", AsInt(last.width), AsInt(last.height),
            AsInt(last.bitsPerPixel), AsInt(last.frequency));
  return result == plat::display_change::Successful;
}
