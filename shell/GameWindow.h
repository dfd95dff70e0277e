#pragma once

#include <string>

#include "platform/Handles.h"

// Creates the game window, hidden, in the layout that the client type of g selects; null when
// the window class or the window cannot be created.
plat::WindowHandle CreateGameWindow(plat::InstanceHandle instance);

// A fresh window class name: 25 to 39 characters, capital letters and digits, drawn from the
// process's pseudo-random generator.
std::string MakeRandomClassName();
