/*
 * Mirrors registered windows onto borderless SDL windows. Add creates the SDL window and finishes
 * through Update, which copies the registry's state, compares it with what was last applied and
 * makes SDL calls only for the differences. Flush then copies the dirty part of the picture to the
 * screen. HandleEvent runs the other way, passing outside moves, iconifying and close requests
 * back to the program. natives_ and byId_ have to change together, because events name a window by
 * its SDL id.
 */
#include "platform/posix/SdlWindows.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/Text.h"
#include "platform/posix/RectangleSet.h"
#include "platform/posix/WindowRegistry.h"
#include "platform/posix/X11WindowShape.h"

// SDL and X11 last: X11's macros would break the headers above.
#include <SDL.h>
#include <X11/Xutil.h>

#include "platform/posix/SdlX11Window.h"
#include "platform/posix/X11ErrorTrap.h"

namespace plat::posix {
namespace {

// Pushing a seventeenth position drops the oldest, whose late echo would then count as a move from
// outside.
constexpr std::size_t kRememberedPositions = 16;

void MarkAllDirty(WindowHandle window) {
  WindowRegistry::Get().With(window, [](WindowState& state) {
    state.MarkDirty({0, 0, state.Width(), state.Height()});
  });
}

}  // namespace

SdlWindows::~SdlWindows() {
  for (auto& [window, native] : natives_) SDL_DestroyWindow(native.sdl);
}

// Null does not always mean failure: off X11 the window is still created and entered in both maps.
_XDisplay* SdlWindows::Add(WindowHandle window) {
  Rect rect;
  std::string title;
  std::string className;
  WindowHandle owner = nullptr;
  if (!WindowRegistry::Get().With(window, [&](WindowState& state) {
        rect = state.rect;
        title = state.title;
        className = state.className;
        owner = state.owner;
      })) {
    return nullptr;
  }
  // X refuses windows of zero size, so an empty rectangle becomes 1 x 1.
  SDL_Window* sdl = SDL_CreateWindow(GbkToUtf8(title).c_str(), rect.left, rect.top,
                                     std::max(1, rect.right - rect.left),
                                     std::max(1, rect.bottom - rect.top),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (sdl == nullptr) return nullptr;
  // The framebuffer first: the shape goes on the X window that stays.
  SDL_GetWindowSurface(sdl);
  _XDisplay* display = nullptr;
  if (const auto x11 = X11WindowOf(sdl)) {
    display = x11->display;
    XClassHint hint;
    hint.res_name = className.data();
    hint.res_class = className.data();
    XSetClassHint(x11->display, x11->window, &hint);
    // An owned window: the window manager keeps it above its owner, off the task bar, and
    // iconifies it with the owner.
    if (const auto ownerX11 = X11WindowOf(SdlOf(owner))) {
      XSetTransientForHint(x11->display, x11->window, ownerX11->window);
    }
  }
  // Place and title count as applied already, so the Update below skips them. The shape and icon
  // versions start at 0 and are applied if the registry's have moved on.
  NativeWindow native;
  native.sdl = sdl;
  native.rect = rect;
  native.title = title;
  byId_[SDL_GetWindowID(sdl)] = window;
  // Must come before Update, which finds the window through this map.
  natives_.emplace(window, std::move(native));
  Update(window);
  return display;
}

bool SdlWindows::Remove(WindowHandle window) {
  NativeWindow* native = Find(window);
  if (native == nullptr) return false;
  // The id has to be read while the SDL window still exists.
  byId_.erase(SDL_GetWindowID(native->sdl));
  SDL_DestroyWindow(native->sdl);
  natives_.erase(window);
  return true;
}

SdlWindows::NativeWindow* SdlWindows::Find(WindowHandle window) {
  const auto found = natives_.find(window);
  return found != natives_.end() ? &found->second : nullptr;
}

const SdlWindows::NativeWindow* SdlWindows::Find(WindowHandle window) const {
  const auto found = natives_.find(window);
  return found != natives_.end() ? &found->second : nullptr;
}

WindowHandle SdlWindows::HandleOf(std::uint32_t windowId) const {
  const auto found = byId_.find(windowId);
  return found != byId_.end() ? found->second : nullptr;
}

SDL_Window* SdlWindows::SdlOf(WindowHandle window) const {
  const NativeWindow* native = Find(window);
  return native != nullptr ? native->sdl : nullptr;
}

void SdlWindows::Update(WindowHandle window) {
  NativeWindow* native = Find(window);
  if (native == nullptr) return;
  Rect rect;
  bool visible = false;
  bool minimized = false;
  std::string title;
  std::uint32_t regionVersion = 0;
  std::optional<std::vector<Rect>> region;
  std::uint32_t iconVersion = 0;
  std::int32_t iconWidth = 0;
  std::int32_t iconHeight = 0;
  std::vector<std::uint32_t> icon;
  const bool known = WindowRegistry::Get().With(window, [&](WindowState& state) {
    rect = state.rect;
    visible = state.visible;
    minimized = state.minimized;
    title = state.title;
    regionVersion = state.regionVersion;
    // Shape and icon are copied only when their version changed. A new version without a region
    // leaves this empty, and ApplyWindowShape receives nothing.
    if (regionVersion != native->regionVersion && state.region) region = state.region->Rects();
    iconVersion = state.iconVersion;
    if (iconVersion != native->iconVersion) {
      iconWidth = state.iconWidth;
      iconHeight = state.iconHeight;
      icon = state.icon;
    }
  });
  if (!known) return;

  if (title != native->title) {
    SDL_SetWindowTitle(native->sdl, GbkToUtf8(title).c_str());
    native->title = title;
  }
  const int width = std::max(1, rect.right - rect.left);
  const int height = std::max(1, rect.bottom - rect.top);
  // Clamped sizes are compared, so a width going from 0 to 1 is no change: the SDL window is 1
  // wide in both cases.
  if (width != std::max(1, native->rect.right - native->rect.left) ||
      height != std::max(1, native->rect.bottom - native->rect.top)) {
    SDL_SetWindowSize(native->sdl, width, height);
    // Resizing invalidates SDL's window surface, so the whole picture has to be copied again.
    MarkAllDirty(window);
  }
  if (rect.left != native->rect.left || rect.top != native->rect.top) {
    SDL_SetWindowPosition(native->sdl, rect.left, rect.top);
    native->askedPositions.push_back({rect.left, rect.top});
    if (native->askedPositions.size() > kRememberedPositions) native->askedPositions.pop_front();
  }
  native->rect = rect;
  if (regionVersion != native->regionVersion) {
    ApplyWindowShape(native->sdl, region);
    native->regionVersion = regionVersion;
  }
  if (iconVersion != native->iconVersion) {
    ApplyIcon(*native, iconWidth, iconHeight, icon);
    native->iconVersion = iconVersion;
  }
  // Visibility is settled before Flush, which does nothing for a window that is not mapped. A
  // window that is both hidden and minimised passes false twice and is treated as hidden.
  UpdateVisibility(window, *native, visible && !minimized, visible && minimized);
  Flush(window, *native);
}

void SdlWindows::UpdateVisibility(WindowHandle window, NativeWindow& native, bool shown,
                                  bool minimized) {
  if (shown && (!native.mapped || native.iconified)) {
    if (native.iconified) SDL_RestoreWindow(native.sdl);
    SDL_ShowWindow(native.sdl);
    native.mapped = true;
    native.iconified = false;
    // What the window showed before may be lost while it was off the screen; the Flush that
    // follows in Update redraws it all.
    MarkAllDirty(window);
    return;
  }
  if (shown || !native.mapped || native.iconified) return;
  const auto x11 = X11WindowOf(native.sdl);
  if (minimized && x11 && HasWindowManager(x11->display)) {
    SDL_MinimizeWindow(native.sdl);
    // Set before SDL reports the change, so HandleEvent finds the flag already up and does not
    // note our own minimising as one from outside.
    native.iconified = true;
    return;
  }
  // Without a window manager nobody would iconify it: a minimised window is simply not shown.
  SDL_HideWindow(native.sdl);
  native.mapped = false;
}

void SdlWindows::Flush(WindowHandle window, NativeWindow& native) {
  // Returning before the dirty area is cleared keeps it for the Flush after the window is shown.
  if (!native.mapped || native.iconified) return;
  SDL_Surface* surface = SDL_GetWindowSurface(native.sdl);
  if (surface == nullptr) return;
  SDL_Rect area{};
  WindowRegistry::Get().With(window, [&](WindowState& state) {
    // Clipped to both buffers: a dirty area of 300 x 200 with a 200 x 150 picture and a 250 x 100
    // surface copies 200 x 100.
    const Rect shown = IntersectRects(
        state.dirty, Rect{0, 0, std::min(state.pictureWidth, surface->w),
                          std::min(state.pictureHeight, surface->h)});
    state.dirty = Rect{};
    if (IsEmptyRect(shown)) return;
    area = SDL_Rect{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
    // The picture is counted in pixels and the surface in bytes, whose pitch may include padding.
    // For left 5, top 10 and a picture 200 wide, the source starts at pixel 2005; a surface with
    // 4-byte pixels and pitch 800 starts at byte 8020.
    const std::uint32_t* source =
        state.picture.data() + static_cast<std::size_t>(shown.top) * state.pictureWidth + shown.left;
    auto* target = static_cast<Uint8*>(surface->pixels) + shown.top * surface->pitch +
                   shown.left * surface->format->BytesPerPixel;
    SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, source, state.pictureWidth * 4,
                      surface->format->format, target, surface->pitch);
  });
  // The area stays zero when nothing was copied, and then nothing is sent to the screen.
  if (area.w > 0) SDL_UpdateWindowSurfaceRects(native.sdl, &area, 1);
}

// Requires at least width * height pixels. An empty icon leaves the current one in place.
void SdlWindows::ApplyIcon(const NativeWindow& native, std::int32_t width, std::int32_t height,
                           const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint32_t> opaque(pixels.size());
  // Forces full alpha: 0x00336699 becomes 0xFF336699, which would otherwise be drawn fully
  // transparent.
  std::transform(pixels.begin(), pixels.end(), opaque.begin(),
                 [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
  // The surface borrows the vector's memory, so it has to be freed before the vector goes out of
  // scope.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      opaque.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(native.sdl, surface);
  SDL_FreeSurface(surface);
}

void SdlWindows::Focus(WindowHandle window) {
  NativeWindow* native = Find(window);
  if (native == nullptr || !native->mapped || native->iconified) return;
  SDL_RaiseWindow(native->sdl);
  const auto x11 = X11WindowOf(native->sdl);
  if (!x11) return;
  // Reverting to the pointer root (not to nothing) keeps global hot keys working once the
  // window is hidden on a server without a window manager.
  X11ErrorTrap trap(x11->display);
  // X answers with an error if the window is not viewable yet, and Xlib's default handler would
  // end the process. The outcome is ignored, as focus is only a request.
  XSetInputFocus(x11->display, x11->window, RevertToPointerRoot, CurrentTime);
  trap.Failed();
}

void SdlWindows::HandleEvent(WindowHandle window, const SDL_WindowEvent& event, bool dragged) {
  NativeWindow* native = Find(window);
  if (native == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      RepaintWindow(window);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      const Point at{event.data1, event.data2};
      // Every remembered place is checked, not just the latest: after moves to (10,10) and
      // (20,20), the echo of the first may arrive when both were already asked for.
      const bool ours = std::any_of(native->askedPositions.begin(), native->askedPositions.end(),
                                    [&](const Point& p) { return p.x == at.x && p.y == at.y; });
      if (!ours && !dragged) {
        // The size is kept: {10,10,110,60} moved to (30,40) becomes {30,40,130,90}. Recording it
        // here lets an Update with the same place find no difference and send no move back.
        native->rect = Rect{at.x, at.y, at.x + native->rect.right - native->rect.left,
                            at.y + native->rect.bottom - native->rect.top};
        NoteMoved(window, at.x, at.y);
      }
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!native->iconified) {
        native->iconified = true;
        NoteMinimized(window, true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (native->iconified) {
        native->iconified = false;
        NoteMinimized(window, false);
      }
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // The window manager's close button is the system menu's Close, as on Windows.
      PostWindowMessage(window, msg::SysCommand, system_command::Close, 0);
      break;
    default:
      break;
  }
}

}  // namespace plat::posix
