/*
 * Stores window classes, window states, stacking order, active window and capture behind one
 * mutex. Apart from With, lookups return copies, so callers can walk a list or send messages
 * without holding the lock. The registry only records: it sends no messages itself, which is left
 * to the window functions. WindowState's own methods take no lock and rely on the caller for it.
 */
#include "platform/posix/WindowRegistry.h"

#include <algorithm>

namespace plat::posix {
namespace {

// Class names are matched without regard to case, as Windows does.
std::string FoldCase(const char* name) {
  // A null name becomes the empty string. Only ASCII letters are folded, whatever the locale.
  std::string folded = name != nullptr ? name : "";
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

Rect Bounding(const Rect& a, const Rect& b) {
  // An empty rectangle must not count, or its corner would stretch the result: joining an empty
  // {0, 0, 0, 0} with {50, 50, 60, 60} has to stay {50, 50, 60, 60}.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

void WindowState::MarkDirty(const Rect& area) {
  // The area is cut to the window first, so dirty never reaches outside the picture.
  dirty = Bounding(dirty, IntersectRects(area, Rect{0, 0, Width(), Height()}));
}

void WindowState::FitPicture() {
  const std::int32_t width = std::max(0, Width());
  const std::int32_t height = std::max(0, Height());
  // With the size unchanged, both the picture and its dirty part stay as they are.
  if (width == pictureWidth && height == pictureHeight) return;
  // What stays inside is kept; new parts start black, as a window whose class brush is black.
  std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const std::int32_t keptWidth = std::min(width, pictureWidth);
  for (std::int32_t y = 0; y < std::min(height, pictureHeight); ++y) {
    // Goes row by row because the row lengths differ: growing from 100 to 150 wide, row 2 moves
    // from offset 200 to 300.
    std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * pictureWidth, keptWidth,
                resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  picture.swap(resized);
  pictureWidth = width;
  pictureHeight = height;
  dirty = Rect{0, 0, width, height};
}

namespace {

// Made when the library loads: windows are still destroyed by static objects of the program.
WindowRegistry g_registry;

}  // namespace

WindowRegistry& WindowRegistry::Get() { return g_registry; }

bool WindowRegistry::RegisterClass(const WindowClass& windowClass) {
  std::lock_guard lock(mutex_);
  const std::string name = FoldCase(windowClass.className);
  // Checked and inserted under one lock, so two registrations of a name can't both succeed.
  if (classes_.contains(name)) {
    SetLastError(error::ClassAlreadyExists);
    return false;
  }
  classes_[name] = ClassInfo{windowClass.procedure, windowClass.classStyle, windowClass.icon,
                             windowClass.cursor, windowClass.background};
  return true;
}

std::optional<ClassInfo> WindowRegistry::FindClass(const char* className) {
  std::lock_guard lock(mutex_);
  const auto found = classes_.find(FoldCase(className));
  if (found == classes_.end()) return std::nullopt;
  return found->second;
}

WindowHandle WindowRegistry::Add(WindowState state) {
  std::lock_guard lock(mutex_);
  // The first handle is 0x10004, and the counter only goes up, so a removed window's handle isn't
  // given to the next one.
  nextId_ += 4;
  windows_[nextId_] = std::move(state);
  const auto window = reinterpret_cast<WindowHandle>(nextId_);
  stacking_.insert(stacking_.begin(), window);
  return window;
}

void WindowRegistry::Remove(WindowHandle window) {
  std::lock_guard lock(mutex_);
  windows_.erase(Id(window));
  std::erase(stacking_, window);
  // Neither field may keep the handle of a window that is gone.
  if (active_ == window) active_ = nullptr;
  if (capture_ == window) capture_ = nullptr;
}

bool WindowRegistry::Exists(WindowHandle window) {
  std::lock_guard lock(mutex_);
  return windows_.contains(Id(window));
}

std::vector<WindowHandle> WindowRegistry::StackingOrder() {
  std::lock_guard lock(mutex_);
  return stacking_;
}

void WindowRegistry::Raise(WindowHandle window) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(stacking_.begin(), stacking_.end(), window);
  if (found == stacking_.end()) return;
  // Moves the window to the front and keeps the others in order: raising C in A, B, C gives C, A,
  // B. If C owns B, the partition below makes it B, C, A.
  std::rotate(stacking_.begin(), found, found + 1);
  // The owned windows in their order, above the window.
  std::stable_partition(stacking_.begin(), stacking_.end(), [this, window](WindowHandle other) {
    // Searches the map directly, since With would lock the mutex again.
    const auto state = windows_.find(Id(other));
    return state != windows_.end() && state->second.owner == window;
  });
}

WindowHandle WindowRegistry::Active() {
  std::lock_guard lock(mutex_);
  return active_;
}

void WindowRegistry::SetActive(WindowHandle window) {
  std::lock_guard lock(mutex_);
  active_ = window;
}

WindowHandle WindowRegistry::Capture() {
  std::lock_guard lock(mutex_);
  return capture_;
}

void WindowRegistry::SetCapture(WindowHandle window) {
  std::lock_guard lock(mutex_);
  capture_ = window;
}

}  // namespace plat::posix
