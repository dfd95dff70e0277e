#pragma once

#include "platform/Window.h"

class ICanvas;
class IGlobal;
class ITTFont;

// Draws the things of the thing table of the world that g points to over the part of the map
// in view (map pixels): each thing that has a place is a small figure standing on it, with
// its name, or "#" and its uid when it has none, above its head. The player's own thing (the
// one the server sent a private context) has its own colours and a ring at its feet. Things
// lower on the map are drawn later, so that they stand in front. Nothing without g or a world.
void DrawThingFigures(ICanvas* canvas, ITTFont* font, IGlobal* global, const plat::Rect& view);
