#include "modules/MapView/ThingFigures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "interfaces/Canvas.h"
#include "interfaces/ClientWorld.h"
#include "interfaces/Global.h"
#include "interfaces/ThingFactory.h"

namespace {

// The figure's parts relative to the point under its feet.
constexpr plat::Rect kHead{-4, -26, 5, -18};
constexpr plat::Rect kBody{-5, -18, 6, -2};
constexpr plat::Rect kOutline{-6, -27, 7, -1};
constexpr plat::Rect kFeet{-9, -3, 10, 3};
constexpr int kLabelRise = 42;
// A text drawn without a font to measure it is taken as this wide per byte.
constexpr int kByteWidth = 6;
// How far past the view a place may lie and still show part of its figure or label.
constexpr int kMargin = 80;

constexpr std::uint16_t kOutlineColour = Rgb565(20, 20, 20);
constexpr std::uint16_t kHeadColour = Rgb565(240, 200, 160);
constexpr std::uint16_t kPlayerBody = Rgb565(40, 120, 240);
constexpr std::uint16_t kPlayerRing = Rgb565(255, 230, 80);
constexpr std::uint16_t kPlayerLabel = Rgb565(255, 230, 80);
constexpr std::uint16_t kOtherLabel = Rgb565(255, 255, 255);
constexpr std::uint16_t kShadow = Rgb565(0, 0, 0);
constexpr int kShadowAlpha = 96;
constexpr int kRingAlpha = 160;
// The others' bodies, by thing class.
constexpr std::array<std::uint16_t, 4> kOtherBodies = {
    Rgb565(200, 60, 50), Rgb565(150, 80, 190), Rgb565(230, 140, 40), Rgb565(60, 170, 160)};

struct Figure {
  int x = 0;  // the feet, in the view
  int y = 0;
  bool player = false;
  std::uint16_t thingClass = 0;
  std::string label;
};

plat::Rect At(const plat::Rect& part, int x, int y) {
  return {x + part.left, y + part.top, x + part.right, y + part.bottom};
}

std::string LabelOf(IThing* thing) {
  const char* const name = thing->GetName();
  if (name != nullptr && name[0] != '\0') return name;
  char uid[24];
  std::snprintf(uid, sizeof uid, "#%llX", static_cast<unsigned long long>(thing->GetUid()));
  return uid;
}

std::vector<Figure> FiguresInView(IGlobal* global, const plat::Rect& view) {
  std::vector<Figure> figures;
  // The world is reached through g's fields, as the module contract allows.
  IClientWorld* const world = GlobalFieldsOf(*global).m_pWorld;
  if (world == nullptr) return figures;
  for (IThing* const thing : world->GetThingTable()->ListAll()) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (thing == nullptr || thing->GetMapPosition(&x, &y) == 0) continue;
    if (x < view.left - kMargin || x >= view.right + kMargin || y < view.top - kMargin ||
        y >= view.bottom + kMargin) {
      continue;
    }
    std::uint32_t length = 0;
    figures.push_back({x - view.left, y - view.top, thing->GetPrivateContext(&length) != nullptr,
                       thing->GetThingClassID(), LabelOf(thing)});
  }
  std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) {
    return std::tie(a.y, a.x, a.label) < std::tie(b.y, b.x, b.label);
  });
  return figures;
}

void DrawFigure(ICanvas* canvas, ITTFont* font, const Figure& figure) {
  const int x = figure.x;
  const int y = figure.y;
  if (figure.player) {
    canvas->FillRect(At(kFeet, x, y), kPlayerRing, draw_mode::Blend, kRingAlpha);
  } else {
    canvas->FillRect(At(kFeet, x, y), kShadow, draw_mode::Blend, kShadowAlpha);
  }
  const std::uint16_t body =
      figure.player ? kPlayerBody : kOtherBodies[figure.thingClass % kOtherBodies.size()];
  canvas->FillRect(At(kOutline, x, y), kOutlineColour, draw_mode::Copy, 255);
  canvas->FillRect(At(kHead, x, y), kHeadColour, draw_mode::Copy, 255);
  canvas->FillRect(At(kBody, x, y), body, draw_mode::Copy, 255);

  const char* const text = figure.label.c_str();
  const int width = font != nullptr ? font->GetTextWidth(text)
                                    : kByteWidth * static_cast<int>(std::strlen(text));
  const int left = x - width / 2;
  const int top = y - kLabelRise;
  canvas->DrawText(left + 1, top + 1, text, kShadow);
  canvas->DrawText(left, top, text, figure.player ? kPlayerLabel : kOtherLabel);
}

}  // namespace

void DrawThingFigures(ICanvas* canvas, ITTFont* font, IGlobal* global, const plat::Rect& view) {
  if (canvas == nullptr || global == nullptr) return;
  for (const Figure& figure : FiguresInView(global, view)) DrawFigure(canvas, font, figure);
}
