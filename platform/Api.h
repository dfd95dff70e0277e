#pragma once

// Marks the functions of the platform library that the host, the modules and the tests call.
#if defined(_WIN32)
#if defined(VELMORA_PLATFORM_BUILD)
#define PLATFORM_API __declspec(dllexport)
#else
#define PLATFORM_API __declspec(dllimport)
#endif
#else
#define PLATFORM_API __attribute__((visibility("default")))
#endif
