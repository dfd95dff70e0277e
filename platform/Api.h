#pragma once

// The one spelling of a shared library's exported symbols: exported while the library itself
// is built, imported by its users (only Windows tells the two apart).
#if defined(_WIN32)
#define VELMORA_DLL_EXPORT __declspec(dllexport)
#define VELMORA_DLL_IMPORT __declspec(dllimport)
#else
#define VELMORA_DLL_EXPORT __attribute__((visibility("default")))
#define VELMORA_DLL_IMPORT __attribute__((visibility("default")))
#endif

// Marks the functions of the platform library that the host, the modules and the tests call.
#if defined(VELMORA_PLATFORM_BUILD)
#define PLATFORM_API VELMORA_DLL_EXPORT
#else
#define PLATFORM_API VELMORA_DLL_IMPORT
#endif
