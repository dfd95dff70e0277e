#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"

// Writes the canvas last presented to "<working directory>\Screenshots\screen_MMDDhhmmss.jpg"
// and tells the player where it went through the chat's system channel.
void TakeScreenshot();

// The screenshot's file name for the working directory and the local time.
std::string ScreenshotPath(const char* workingDirectory, const plat::LocalTime& time);

// 5-6-5 pixels, rows top to bottom, as packed blue-green-red bytes: each channel moves to the
// top of its byte and repeats its own low bits below.
std::vector<std::uint8_t> WidenToBlueGreenRed(const std::uint16_t* pixels, int width, int height);
