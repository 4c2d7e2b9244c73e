// Writing frames to files for the tools. Every file appears whole or not at
// all, and devices and "-" are written straight to (output_file.h); each
// writer returns false, with errno telling why, on failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/frame.h"

// The frame in the palette's greys (255, 192, 128, 0 for byte & 3), each
// pixel a scale x scale block: 128 scale rows of 160 scale bytes. One lookup
// per frame pixel, then whole rows copied.
void grey_image(const Frame *frame, int scale, std::vector<uint8_t> &out);

bool write_raw(const std::string &path, const Frame *frame);
bool write_pgm(const std::string &path, const Frame *frame, int scale);

// A grey-index image of any size, shown in the palette's greys, each pixel
// blown up to scale x scale.
bool write_png_image(const std::string &path, const uint8_t *pixels, int width, int height, int scale);
bool write_png(const std::string &path, const Frame *frame, int scale);

// A grey image (already in grey values, as grey_image makes) as PNG.
bool write_grey_png(const std::string &path, const uint8_t *grey, int width, int height);
