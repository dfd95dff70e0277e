#pragma once

#include "platform/Api.h"

// Marks a module's creation function: exported with C linkage under its plain name, so that
// the host finds it by that name.
#define MODULE_EXPORT extern "C" VELMORA_DLL_EXPORT
