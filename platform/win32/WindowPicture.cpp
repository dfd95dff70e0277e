/*
 * Keeps an off-screen picture for each window and the bookkeeping for drawing contexts and window
 * regions. Showing and reading a picture take its lock, fit the bitmap to the window's present
 * size and only then touch pixels, so a resize is picked up at the next use. Drawing contexts live
 * in a table of handle values and name their window; DrawingArea turns one into a region in window
 * coordinates, the system the picture uses. Contexts and owned regions have locks of their own,
 * apart from the pictures'.
 */
#include "platform/win32/WindowPicture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

namespace plat::win32 {

// A platform handle is the system handle under another type, so both conversions keep the value.
HWND AsWindow(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle AsHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

namespace {

// A top-down 5-6-5 bitmap: the layout of the program's own pixels.
struct Bitmap565Info {
  BITMAPINFOHEADER header;
  // These must follow the header directly: with BI_BITFIELDS the system reads the red, green and
  // blue masks from there, and the structure is passed as a BITMAPINFO.
  DWORD masks[3];
};

Bitmap565Info Describe565(int width, int height) {
  Bitmap565Info info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height puts the top row first in memory, so row 0 of the bits is the top of the
  // window.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  return info;
}

// The size of the window as its picture needs it; a minimised window keeps the size it had.
bool PictureSize(HWND window, int& width, int& height) {
  if (::IsIconic(window)) return false;
  RECT rect{};
  if (!::GetWindowRect(window, &rect)) return false;
  width = std::max<LONG>(0, rect.right - rect.left);
  height = std::max<LONG>(0, rect.bottom - rect.top);
  return true;
}

}  // namespace

WindowPicture::WindowPicture() : memory_(::CreateCompatibleDC(nullptr)) {}

WindowPicture::~WindowPicture() {
  // The order matters: a bitmap cannot be deleted while it is selected into a context, so the
  // original one goes back in first.
  if (original_ != nullptr) ::SelectObject(memory_, original_);
  if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
  if (memory_ != nullptr) ::DeleteDC(memory_);
}

bool WindowPicture::FitLocked(HWND window) {
  if (memory_ == nullptr) return false;
  int width = width_;
  int height = height_;
  // Without a size to go by, an existing picture stays as it is. A window minimised from the start
  // has none yet and goes on with 0 by 0, which gives a one-pixel bitmap until a real size is
  // known.
  if (!PictureSize(window, width, height) && bitmap_ != nullptr) return true;
  if (bitmap_ != nullptr && width == width_ && height == height_) return true;
  // A bitmap of at least one pixel, so that an empty window still has a picture to read.
  const Bitmap565Info info = Describe565(std::max(width, 1), std::max(height, 1));
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
  // No member has changed yet, so a failure leaves the old picture whole.
  if (bitmap == nullptr) return false;
  std::memset(bits, 0, static_cast<std::size_t>(std::max(width, 1)) * std::max(height, 1) * 2);
  if (bitmap_ != nullptr) {
    const int keptWidth = std::min(width, width_);
    // Rows of a bitmap are padded to a multiple of 4 bytes: 5 pixels take 10 bytes and the row 12.
    // Old and new rows can differ in length, so the copy goes row by row. From 100 by 50 to 80 by
    // 60, it takes 50 rows of 80 pixels; the 10 new rows stay black.
    const int stride = (std::max(width, 1) * 2 + 3) & ~3;
    const int oldStride = (std::max(width_, 1) * 2 + 3) & ~3;
    for (int row = 0; row < std::min(height, height_); ++row) {
      std::memcpy(static_cast<char*>(bits) + row * stride,
                  static_cast<const char*>(bits_) + row * oldStride,
                  static_cast<std::size_t>(keptWidth) * 2);
    }
  }
  const HGDIOBJ previous = ::SelectObject(memory_, bitmap);
  // Kept from the first exchange only, since later ones return a picture bitmap of this class. The
  // old bitmap is deleted after the exchange, when it is no longer selected.
  if (original_ == nullptr) original_ = previous;
  if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
  bitmap_ = bitmap;
  bits_ = bits;
  width_ = width;
  height_ = height;
  return true;
}

void WindowPicture::ShowLocked(HWND window, RECT rect) {
  // Nothing is lost by returning here: the picture holds the drawing and WM_PAINT shows it later.
  if (!::IsWindowVisible(window) || ::IsIconic(window)) return;
  // Cuts the rectangle down to the picture: (-10, 5, 50, 40) on a picture of 40 by 30 becomes (0,
  // 5, 40, 30). An empty rectangle, such as Paint's untouched default, shows nothing.
  rect.left = std::max<LONG>(rect.left, 0);
  rect.top = std::max<LONG>(rect.top, 0);
  rect.right = std::min<LONG>(rect.right, width_);
  rect.bottom = std::min<LONG>(rect.bottom, height_);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The whole window's surface; the system clips it to the window's region.
  const HDC screen = ::GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS);
  if (screen == nullptr) return;
  ::GdiFlush();
  ::BitBlt(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory_,
           rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(window, screen);
}

void WindowPicture::Show(HWND window, const RECT& rect) {
  std::lock_guard lock(mutex_);
  if (FitLocked(window)) ShowLocked(window, rect);
}

bool WindowPicture::Read(HWND window, plat::WindowPicture& picture) {
  std::lock_guard lock(mutex_);
  if (!FitLocked(window)) return false;
  ::GdiFlush();
  picture.width = width_;
  picture.height = height_;
  // The result has no padding between rows, unlike the bitmap, so source and target advance by
  // different amounts. A window of width or height 0 gives no pixels and still succeeds.
  picture.pixels.assign(static_cast<std::size_t>(width_) * height_, 0);
  const int stride = (std::max(width_, 1) * 2 + 3) & ~3;
  for (int row = 0; row < height_; ++row) {
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(row) * width_,
                static_cast<const char*>(bits_) + row * stride, static_cast<std::size_t>(width_) * 2);
  }
  return true;
}

// The user data of a platform window is reserved for this pointer; any other value stored there
// would be taken for a WindowState. A window without one gives null.
WindowState* StateOf(HWND window) {
  if (window == nullptr) return nullptr;
  return reinterpret_cast<WindowState*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool ClientArea(HWND window, RECT& areaInWindow) {
  RECT windowRect{};
  RECT client{};
  POINT origin{0, 0};
  if (!::GetWindowRect(window, &windowRect) || !::GetClientRect(window, &client) ||
      !::ClientToScreen(window, &origin)) {
    return false;
  }
  // The client rectangle starts at 0, 0, so its right and bottom are its size. A window at (100,
  // 100) whose 200 by 80 client area starts at (104, 120) on the screen gives (4, 20, 204, 100).
  areaInWindow = RECT{origin.x - windowRect.left, origin.y - windowRect.top,
                      origin.x - windowRect.left + client.right,
                      origin.y - windowRect.top + client.bottom};
  return true;
}

namespace {

// Open drawing contexts by handle value. Values grow and are never used again, so a released
// context stays invalid instead of naming a later one.
class DrawingContexts {
 public:
  DeviceContextHandle Add(DrawingContext context) {
    std::lock_guard lock(mutex_);
    // The first handle is 4, the next 8; 0 is never given out, so a null handle finds nothing.
    lastValue_ += 4;
    contexts_.emplace(lastValue_, std::make_shared<DrawingContext>(context));
    return reinterpret_cast<DeviceContextHandle>(lastValue_);
  }

  // The shared pointer keeps the context alive for its user even when another thread removes it
  // from the table meanwhile.
  std::shared_ptr<DrawingContext> Find(DeviceContextHandle handle) {
    std::lock_guard lock(mutex_);
    const auto found = contexts_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == contexts_.end() ? nullptr : found->second;
  }

  std::shared_ptr<DrawingContext> Remove(DeviceContextHandle handle) {
    std::lock_guard lock(mutex_);
    const auto found = contexts_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == contexts_.end()) return nullptr;
    auto context = std::move(found->second);
    contexts_.erase(found);
    return context;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<DrawingContext>> contexts_;
  std::uintptr_t lastValue_ = 0;
};

DrawingContexts& Contexts() {
  static DrawingContexts* const contexts = new DrawingContexts;
  return *contexts;
}

// Guards the set and also the region field of the window states, so that the two change together.
std::mutex g_ownedRegionsLock;
std::set<HRGN>& OwnedRegions() {
  static std::set<HRGN>* const regions = new std::set<HRGN>;
  return *regions;
}

}  // namespace

DeviceContextHandle AddDrawingContext(HWND window, bool wholeWindow) {
  // A window of a foreign class has no state and thus no picture to draw into.
  if (!::IsWindow(window) || StateOf(window) == nullptr) {
    ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return Contexts().Add(DrawingContext{window, wholeWindow, nullptr});
}

bool WithDrawingContext(DeviceContextHandle handle,
                        const std::function<bool(DrawingContext&)>& use) {
  const auto context = Contexts().Find(handle);
  if (!context) return Fail(ERROR_INVALID_HANDLE);
  // Runs without the table's lock, so the function may open or release contexts itself. A false
  // result can also be its own.
  return use(*context);
}

bool RemoveDrawingContext(DeviceContextHandle handle) {
  const auto context = Contexts().Remove(handle);
  // A second release ends here, so the clip region is deleted once.
  if (!context) return Fail(ERROR_INVALID_HANDLE);
  if (context->clip != nullptr) ::DeleteObject(context->clip);
  return true;
}

HRGN DrawingArea(const DrawingContext& context, POINT& origin) {
  RECT area{};
  if (context.wholeWindow) {
    RECT windowRect{};
    if (!::GetWindowRect(context.window, &windowRect)) return nullptr;
    area = RECT{0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  } else if (!ClientArea(context.window, area)) {
    return nullptr;
  }
  origin = POINT{area.left, area.top};
  HRGN region = ::CreateRectRgnIndirect(&area);
  if (region != nullptr && context.clip != nullptr) {
    // The clip is in the context's coordinates, so a copy is moved and the original stays as it
    // is. With the client area at (4, 20), a clip of (0, 0, 50, 50) limits drawing to (4, 20, 54,
    // 70). CombineRgn needs an existing target region, hence the empty one.
    HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(clip, context.clip, nullptr, RGN_COPY);
    ::OffsetRgn(clip, origin.x, origin.y);
    ::CombineRgn(region, region, clip, RGN_AND);
    ::DeleteObject(clip);
  }
  return region;
}

bool IsWindowOwnedRegion(HRGN region) {
  std::lock_guard lock(g_ownedRegionsLock);
  return OwnedRegions().contains(region);
}

void SetWindowOwnedRegion(HWND window, HRGN region) {
  WindowState* state = StateOf(window);
  std::lock_guard lock(g_ownedRegionsLock);
  HRGN previous = state != nullptr ? state->region : nullptr;
  if (state != nullptr) state->region = region;
  if (region != nullptr) OwnedRegions().insert(region);
  // Setting the same region again must not delete it. The handle leaves the set before the delete,
  // because the system may give its value to a new region that no window owns.
  if (previous != nullptr && previous != region) {
    OwnedRegions().erase(previous);
    ::DeleteObject(previous);
  }
}

}  // namespace plat::win32
