#include "gfx/scale.h"

#include <cstring>

namespace {

// One frame row widened K times; K fixed at compile time so the inner store
// becomes a single wide write.
template <int K>
void widen_row(const uint8_t *src, uint8_t *dst)
{
    for (int x = 0; x < SCREEN_WIDTH; x++)
        for (int i = 0; i < K; i++)
            dst[x * K + i] = src[x];
}

using WidenRow = void (*)(const uint8_t *, uint8_t *);
constexpr WidenRow WIDEN[MAX_SCALE + 1] = {
    nullptr,        widen_row<1>,  widen_row<2>,  widen_row<3>,  widen_row<4>,  widen_row<5>,
    widen_row<6>,   widen_row<7>,  widen_row<8>,  widen_row<9>,  widen_row<10>, widen_row<11>,
    widen_row<12>,  widen_row<13>, widen_row<14>, widen_row<15>, widen_row<16>,
};

}  // namespace

void scale_frame(const Frame *frame, uint8_t *dst, int pitch, int k)
{
    const WidenRow widen = WIDEN[k];
    const int width = SCREEN_WIDTH * k;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        uint8_t *first = dst + static_cast<int64_t>(y) * k * pitch;
        widen(frame->pixels + y * SCREEN_WIDTH, first);
        // The other k - 1 rows of the block repeat the first.
        for (int r = 1; r < k; r++)
            std::memcpy(first + static_cast<int64_t>(r) * pitch, first, width);
    }
}
