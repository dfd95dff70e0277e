#pragma once

class IBitmap;

// Loads a picture file (BMP or TGA) into a new bitmap of Canvas.dll; null when the bitmap
// cannot be made, the file cannot be read or it holds no picture. The caller releases it.
IBitmap* LoadImageFile(const char* path);
