#pragma once

#include <cstdint>

#include "platform/Handles.h"
#include "platform/SystemInfo.h"

// One mode as the display lists it, with its number in the list.
struct DisplayModeEntry {
  plat::DisplayMode mode;
  std::uint32_t number = 0;
};

// Where the display modes come from and go to: the platform's display, or a fake list in tests.
class IDisplayModes {
 public:
  // The desktop's mode now; false when there is no display.
  virtual bool QueryCurrent(plat::DisplayMode& mode) = 0;
  // The modes by number from 0; false past the last one.
  virtual bool Enumerate(std::uint32_t number, DisplayModeEntry& entry) = 0;
  // Switches to the mode for the time being (a full-screen change); the platform's
  // display_change result.
  virtual long ChangeFullScreen(const DisplayModeEntry& entry) = 0;
  // Goes back to the mode the system keeps for the desktop; the platform's display_change
  // result.
  virtual long RestoreDesktop() = 0;

 protected:
  ~IDisplayModes() = default;
};

// The switch between the windowed game and the full-screen game, whose desktop mode is the
// game area's size. The desktop mode found at construction is restored at the end when the
// game is still full-screen.
class CDisplayMode {
 public:
  explicit CDisplayMode(IDisplayModes& modes);
  ~CDisplayMode();
  CDisplayMode(const CDisplayMode&) = delete;
  CDisplayMode& operator=(const CDisplayMode&) = delete;

  // The one object of the process, on the platform's display; made on first use.
  static CDisplayMode& GetInstance();

  bool IsFullScreen() const { return m_bWindowed == 0; }
  // Windowed: switches the display to a matching mode and moves the window so that its
  // client area starts at the screen's origin. Full-screen: switches back to the desktop mode
  // saved at construction and centres the window. Returns the windowed flag afterwards (1
  // windowed, 0 full-screen).
  int ToggleFullScreen(plat::WindowHandle window, int width, int height, int bitsPerPixel,
                       int defaultFrequency);
  // Switches to the mode of that size and depth with the highest frequency not above the
  // desktop's (or the default when the desktop reports none); false when there is none or
  // the switch fails.
  bool SelectFullScreenMode(int width, int height, int bitsPerPixel, int defaultFrequency);

 private:
  // The desktop mode saved at construction, as a full-screen change.
  long RestoreSavedMode();

  IDisplayModes& m_Modes;
  plat::DisplayMode m_SavedMode;
  std::int32_t m_bWindowed = 1;
};
