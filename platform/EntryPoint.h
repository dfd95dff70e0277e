#pragma once

#include "platform/Handles.h"

// The program's entry, defined by the executable and called by the platform's own entry
// with the Windows arguments: the instance, the previous instance (always null), the
// command line without the program's name, and the show command.
int GameMain(plat::InstanceHandle instance, plat::InstanceHandle previousInstance,
             char* commandLine, int showCommand);
