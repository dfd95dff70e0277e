#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/Canvas.h"
#include "platform/Api.h"
#include "platform/Window.h"

// WndSys.dll, the window-system library: the desktop with its windows, the cursor, fonts and
// image loading. The executable links it by import; its classes are exported as they stand.
// ITTFont, the font object, is declared in interfaces/Canvas.h because Canvas.dll draws with
// it. CreateFontA, LoadImageA and DrawText keep their names: nothing here depends on the
// headers that define macros of those names.

#if defined(WNDSYS_BUILD)
#define WNDSYS_API VELMORA_DLL_EXPORT
#else
#define WNDSYS_API VELMORA_DLL_IMPORT
#endif

class XDesktop;

struct WndPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A window of the in-game user interface: a rectangle in the coordinates of the canvas it is
// drawn into, an id, visibility, an opacity for its background and a set of traits. Made by
// the modules (or by the desktop, for the tooltip); the maker owns it. A window that is
// destroyed leaves the desktop by itself.
class WNDSYS_API XWindow {
 public:
  // The trait that moves a window onto the chat canvas while the independent chat style is
  // on (XDesktop::SetIndependentStyle).
  static constexpr std::uint32_t kTraitChatArea = 0x400;

  XWindow(int id, const plat::Rect& rect, const char* title);
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  virtual void SetRect(const plat::Rect& rect);
  virtual void GetRect(plat::Rect& rect);
  // Draws the window: its background at its opacity, a border and its title.
  virtual void Draw(ICanvas* canvas);
  virtual ~XWindow();

  // Non-zero when shown.
  int IsVisible() const;
  // Opacity of the background, 0 (clear) to 255 (solid); values outside are clamped.
  void SetAlpha(int alpha);
  // Sets (on) or clears (off) the trait bits of the mask.
  void SetWndTraits(std::uint32_t traits, bool on);

  void Show(bool visible);
  int GetID() const;
  int GetAlpha() const;
  std::uint32_t GetWndTraits() const;
  void SetTitle(const char* title);
  const char* GetTitle() const;

 private:
  friend class XDesktop;

  const int m_id;
  plat::Rect m_rect;
  std::string m_title;
  bool m_visible = false;
  int m_alpha = 255;
  std::uint32_t m_traits = 0;
  XDesktop* m_desktop = nullptr;  // while added to a desktop
};

// The mouse cursor image. The position is the mouse position in client coordinates. The image
// is drawn centred on the position and then moved by minus the hot spot, so a hot spot of
// (-(w / 2), -(h / 2)) puts the image's top-left pixel under the mouse.
class WNDSYS_API XCursor {
 public:
  XCursor();
  XCursor(const XCursor&) = delete;
  XCursor& operator=(const XCursor&) = delete;

  // (x, y, x + w, y + h) for the position (x, y) and an image of w x h pixels; empty at the
  // position without an image.
  virtual void GetRect(plat::Rect& rect);
  // Fills the point with the hot spot and returns it.
  virtual WndPoint GetHotSpot(WndPoint& point);
  // The image, or null for none.
  virtual IBitmap* GetImage();
  // Draws the image onto the canvas (draw_mode::Transparent).
  virtual void DrawOn(ICanvas* canvas);
  virtual void SetPosition(int x, int y);
  virtual ~XCursor();

  // The image stays owned by the caller and must outlive its use here.
  void SetImage(IBitmap* image, WndPoint hotSpot);

 private:
  IBitmap* m_image = nullptr;
  WndPoint m_hotSpot;
  WndPoint m_position;
};

// The one desktop: the windows (drawn in the order they were added, the last on top), the
// canvas they are drawn into, the chat canvas, the system tooltip and the current cursor.
class WNDSYS_API XDesktop {
 public:
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Adds a window on top (a window that is already there moves to the top). False for null.
  virtual bool AddWindow(XWindow* window);
  // False when the window is not on the desktop.
  virtual bool RemoveWindow(XWindow* window);
  // The first window added with that id, or null.
  virtual XWindow* GetWindowByID(int id);
  virtual void SetChatCanvas(ICanvas* canvas);
  // Draws every visible window, then the tooltip when visible: windows with
  // XWindow::kTraitChatArea into the chat canvas while the independent style is on, all
  // others into the canvas. The user-interface root calls this when it paints.
  virtual void DrawWindows();

  // The one desktop; null while the window system is closed.
  static XDesktop* GetInstance();
  // Closes the window system (the desktop lets go of its windows and canvases) until Open:
  // what the real library answers before it starts and after it ends.
  static void Close();
  static void Open();
  void SetCanvas(ICanvas* canvas);
  // The arrow cursor unless another one was set; null only after SetCurrentCursor(null).
  XCursor* GetCurrentCursor();
  // A hidden window until someone shows it; never null.
  XWindow* GetSysToolTip();
  void SetInIndependentChat(bool inChat);
  void SetIndependentStyle(bool on);

  ICanvas* GetCanvas() const;
  ICanvas* GetChatCanvas() const;
  bool IsInIndependentChat() const;
  bool IsIndependentStyle() const;
  void SetCurrentCursor(XCursor* cursor);

 private:
  struct State;

  XDesktop();
  ~XDesktop();

  std::unique_ptr<State> m_state;
};

// Makes the fonts of the user interface. Every face name gives the same Chinese TrueType
// face; fonts with the same arguments are one object, owned by this maker.
class WNDSYS_API XFontCreate {
 public:
  XFontCreate(const XFontCreate&) = delete;
  XFontCreate& operator=(const XFontCreate&) = delete;

  static XFontCreate* GetInstance();
  // face: accepted, not used. height: pixel height of a line (8 to 64; others become 12).
  // weight: 600 and above draws bold. italic: accepted, not used. underline: non-zero draws a
  // line under the text. outline: non-zero draws a one-pixel black border around every glyph
  // (for text over the map). cacheSize: how many rendered glyphs are kept (at least 64).
  // Null when the font file cannot be read.
  ITTFont* CreateFontA(const char* face, int height, int weight, int italic, int underline,
                       int outline, int cacheSize);

 private:
  struct State;

  XFontCreate();
  ~XFontCreate();

  std::unique_ptr<State> m_state;
};

// Loads pictures from files. A picture is loaded once per path and kept by the loader for the
// whole process: callers draw it but never release it.
class WNDSYS_API CImageLoader {
 public:
  CImageLoader(const CImageLoader&) = delete;
  CImageLoader& operator=(const CImageLoader&) = delete;

  static CImageLoader* GetInstance();
  // A ".bmp" or ".tga" file (recognised by its content); null when the file cannot be read or
  // is not a picture IBitmap::LoadFromMemory accepts.
  IBitmap* LoadImageA(const char* path);

 private:
  struct State;

  CImageLoader();
  ~CImageLoader();

  std::unique_ptr<State> m_state;
};
