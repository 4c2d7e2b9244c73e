/*
 * Turns drawn frames into grey images and writes them as PNG, PGM or raw bytes. A 256-entry table,
 * built once, maps any pixel byte to one of four GREY_LEVELS by its low two bits; grey_image maps
 * a frame through it and then scales it up, and the PNG writers pass a row-major grey buffer to
 * libpng. Every file is written through write_output with a callback that reports whether its own
 * writes succeeded.
 */
#include "image_io.h"

#include <png.h>

#include <cstdio>

#include "gfx/scale.h"
#include "output_file.h"

namespace {

// The palette as a lookup over every byte value.
struct GreyTable {
    uint8_t of[256];
    GreyTable()
    {
        // Only the low two bits matter: byte 6 maps to GREY_LEVELS[2].
        for (int v = 0; v < 256; v++)
            of[v] = GREY_LEVELS[v & 3];
    }
};
const GreyTable GREYS;

bool png_to(FILE *f, const uint8_t *grey, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error in this function, which then frees both structures
    // and returns false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Four flat greys compress well at the fastest level; this keeps a
    // whole-show capture many times faster than real time.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, grey + static_cast<size_t>(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void grey_image(const Frame *frame, int scale, std::vector<uint8_t> &out)
{
    Frame grey;
    for (int i = 0; i < FRAME_SIZE; i++)
        grey.pixels[i] = GREYS.of[frame->pixels[i]];
    // Each source pixel becomes scale * scale bytes: scale 2 gives four per pixel.
    out.resize(static_cast<size_t>(FRAME_SIZE) * scale * scale);
    scale_frame(&grey, out.data(), SCREEN_WIDTH * scale, scale);
}

bool write_raw(const std::string &path, const Frame *frame)
{
    // The palette indices as they are, with no mapping or scaling.
    return write_output(path, [&](FILE *f) {
        return std::fwrite(frame->pixels, 1, FRAME_SIZE, f) == FRAME_SIZE;
    });
}

bool write_pgm(const std::string &path, const Frame *frame, int scale)
{
    std::vector<uint8_t> grey;
    grey_image(frame, scale, grey);
    return write_output(path, [&](FILE *f) {
        std::fprintf(f, "P5\n%d %d\n255\n", SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
        return std::fwrite(grey.data(), 1, grey.size(), f) == grey.size();
    });
}

bool write_grey_png(const std::string &path, const uint8_t *grey, int width, int height)
{
    return write_output(path, [&](FILE *f) { return png_to(f, grey, width, height); });
}

bool write_png(const std::string &path, const Frame *frame, int scale)
{
    std::vector<uint8_t> grey;
    grey_image(frame, scale, grey);
    return write_grey_png(path, grey.data(), SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
}

bool write_png_image(const std::string &path, const uint8_t *pixels, int width, int height, int scale)
{
    const int w = width * scale, h = height * scale;
    std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            grey[static_cast<size_t>(y) * w + x] = GREYS.of[pixels[static_cast<size_t>(y / scale) * width + x / scale]];
    return write_grey_png(path, grey.data(), w, h);
}
