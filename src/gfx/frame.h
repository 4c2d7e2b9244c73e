// The picture every scene draws: 160 x 128 grey-index bytes, row-major.
// Byte 160*y + x is pixel (x, y); 0 white, 1 light grey, 2 mid grey, 3 black.
#pragma once
#include <cstdint>

constexpr int32_t SCREEN_WIDTH = 160;
constexpr int32_t SCREEN_HEIGHT = 128;
constexpr int32_t FRAME_SIZE = SCREEN_WIDTH * SCREEN_HEIGHT;  // 20480

// The frame's centre, where the titles, the logo and the credits are placed.
constexpr int32_t SCREEN_CENTRE_X = SCREEN_WIDTH / 2;   // 80
constexpr int32_t SCREEN_CENTRE_Y = SCREEN_HEIGHT / 2;  // 64

struct Frame {
    uint8_t pixels[FRAME_SIZE];
};

// The palette: byte v shows the grey GREY_LEVELS[v & 3] (0..255, as red,
// green and blue alike), in the window, the page and every captured image.
constexpr uint8_t GREY_LEVELS[4] = {255, 192, 128, 0};
