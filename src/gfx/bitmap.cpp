#include "gfx/bitmap.h"

#include <algorithm>
#include <cstring>

void blit_bitmap(Frame *frame, const Bitmap *bitmap, int32_t x, int32_t y)
{
    // Clip the visited ranges up front; the result is the same as testing
    // every pixel. 64-bit bounds keep x + width from overflowing.
    const int64_t w = bitmap->width, h = bitmap->height;
    const int64_t i0 = std::max<int64_t>(0, -int64_t{y});
    const int64_t i1 = std::min<int64_t>(h, int64_t{SCREEN_HEIGHT} - y);
    const int64_t j0 = std::max<int64_t>(0, -int64_t{x});
    const int64_t j1 = std::min<int64_t>(w, int64_t{SCREEN_WIDTH} - x);
    if (i0 >= i1 || j0 >= j1)
        return;

    // Within the clipped ranges every index fits 32 bits (WebAssembly's
    // pointers are 32 bits wide, and 64-bit counters cost it a conversion
    // at every step). Eight pixels at a time as one 64-bit word, the same
    // AND and OR on each byte, then the odd ones; the frame and the bitmap
    // never overlap.
    const int32_t row0 = static_cast<int32_t>(i0), rows = static_cast<int32_t>(i1 - i0);
    const int32_t col0 = static_cast<int32_t>(j0), cols = static_cast<int32_t>(j1 - j0);
    const int32_t pitch = bitmap->width;
    uint8_t *__restrict dst = frame->pixels + (y + row0) * SCREEN_WIDTH + (x + col0);
    const uint8_t *__restrict src = bitmap->pixels + row0 * pitch + col0;
    const uint8_t *__restrict msk = bitmap->mask + row0 * pitch + col0;
    for (int32_t i = 0; i < rows; i++, dst += SCREEN_WIDTH, src += pitch, msk += pitch) {
        int32_t j = 0;
        for (; j + 8 <= cols; j += 8) {
            uint64_t d, m, p;
            std::memcpy(&d, dst + j, 8);
            std::memcpy(&m, msk + j, 8);
            std::memcpy(&p, src + j, 8);
            d = (d & m) | p;
            std::memcpy(dst + j, &d, 8);
        }
        for (; j < cols; j++)
            dst[j] = static_cast<uint8_t>((dst[j] & msk[j]) | src[j]);
    }
}

void blit_bitmap_centered(Frame *frame, const Bitmap *bitmap, int32_t x, int32_t y)
{
    blit_bitmap(frame, bitmap, x - bitmap->width / 2, y - bitmap->height / 2);
}
