#pragma once

#include "platform/Handles.h"

// Start-up, message loop and shut-down of the game: -1 when the window cannot be created,
// -3 when the game cannot be initialised, otherwise the exit code of the quit message.
int RunGame(plat::InstanceHandle instance, plat::InstanceHandle previousInstance,
            char* commandLine, int showCommand);

// Runs the message loop until the quit message or a failed frame; returns the wParam of the
// last message examined.
int RunMessageLoop();

// Hands the region and world the player chose in the launcher (config.ini, section OPTION) to
// the game application as its server name.
void PassServerName();
