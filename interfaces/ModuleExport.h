#pragma once

// Marks a module's creation function: exported with C linkage under its plain name, so that
// the host finds it by that name.
#if defined(_WIN32)
#define MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
