// One drawn frame (draw and present of the 800x600 game area) and one pass of the cursor
// thread, each measured against memcpy of the bytes it moves. The counter "ratio" is the
// host's time over the copy's time in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "host/Global.h"
#include "interfaces/Canvas.h"
#include "interfaces/WindowSystem.h"
#include "modules/Canvas/BitmapObject.h"
#include "modules/Canvas/CanvasObject.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "shell/CursorDrawer.h"
#include "shell/StatusTicker.h"
#include "shell/WindowProcedure.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The game window, the two canvases and the cursor drawer as a running 800x600 game has them.
struct GameScreen {
  GameScreen() {
    plat::SetEnvironment("VELMORA_HEADLESS", "1");
    // Canvas.dll (the cursor's save buffer) is found in the current directory.
    plat::SetCurrentDir(VELMORA_BIN_DIR);
    plat::RegisterWindowClass({"FrameBench", &plat::DefaultWindowProcedure, nullptr, 0});
    g.m_hWnd = plat::CreateTopLevelWindow("FrameBench", "FrameBench", 0, 0, 0, kWidth, kHeight,
                                          nullptr);
    g.m_nClientType = 1;
    bitmap.Create(kWidth, kHeight);
    canvas.SetBitmap(&bitmap);
    for (int y = 0; y < kHeight; ++y) {
      std::uint16_t* row = canvas.GetRow(y);
      for (int x = 0; x < kWidth; ++x) row[x] = static_cast<std::uint16_t>(x * 31 + y * 7);
    }
    cursor.Create(nullptr);
    cursor.SetMouseSource([this] { return mouse; });
    font = XFontCreate::GetInstance()->CreateFontA("宋体", 12, 0, 0, 0, 1, 1024);
    g_bAppActive = 1;
  }

  // Reset, the status line, the cursor and the copy to the window: what a frame costs the host
  // beyond what the modules draw.
  void DrawAndPresentFrame() {
    canvas.Reset();
    texts.localTime = plat::LocalTime{2024, 3, 0, 3, 14, 5, 9, 0};
    const StatusLine line = ticker.Select(0, texts);
    bitmap.DrawText(font, 0, 0, line.text.c_str(), line.colour, 1);
    cursor.SetCanvas(&canvas);
    cursor.DrawInFrame(&canvas);
    cursor.MarkFrameSeen();
    cursor.Present(&canvas);
  }

  CBitmap bitmap;
  CCanvas canvas;
  CCursorDrawer cursor;
  CStatusTicker ticker;
  StatusTexts texts{"", "公测区 公测世界", 0, "", 0, {}};
  ITTFont* font = nullptr;
  plat::Point mouse{400, 300};
};

GameScreen& Screen() {
  static GameScreen screen;
  return screen;
}

// Seconds per iteration of a plain copy of that many bytes.
double CopySeconds(std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 0x5A);
  std::vector<std::uint8_t> to(bytes);
  constexpr int kRounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kRounds;
}

void SetRatio(benchmark::State& state, double hostSeconds, std::size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["ratio"] = hostSeconds / CopySeconds(bytes);
}

void BM_DrawnFrame(benchmark::State& state) {
  GameScreen& screen = Screen();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    screen.DrawAndPresentFrame();
    const double pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(pass);
    seconds += pass;
  }
  SetRatio(state, seconds / static_cast<double>(state.iterations()),
           std::size_t{kWidth} * kHeight * sizeof(std::uint16_t));
}
BENCHMARK(BM_DrawnFrame)->UseManualTime();

void BM_CursorThreadPass(benchmark::State& state) {
  GameScreen& screen = Screen();
  screen.DrawAndPresentFrame();
  double seconds = 0;
  int step = 0;
  for (auto _ : state) {
    // The mouse moves one pixel to and fro, so every pass redraws.
    screen.mouse = {400 + (step++ & 1), 300};
    const auto start = std::chrono::steady_clock::now();
    screen.cursor.ThreadPass();
    const double pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(pass);
    seconds += pass;
  }
  // A pass restores the old rectangle, saves the new one and presents their union.
  XCursor* arrow = XDesktop::GetInstance()->GetCurrentCursor();
  const plat::Rect rect = CursorRectangle(*arrow, screen.mouse, {kWidth, kHeight});
  const std::size_t area =
      static_cast<std::size_t>(rect.right - rect.left) * static_cast<std::size_t>(rect.bottom - rect.top);
  const std::size_t unionArea =
      static_cast<std::size_t>(rect.right - rect.left + 1) * static_cast<std::size_t>(rect.bottom - rect.top);
  SetRatio(state, seconds / static_cast<double>(state.iterations()),
           (2 * area + unionArea) * sizeof(std::uint16_t));
}
BENCHMARK(BM_CursorThreadPass)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
