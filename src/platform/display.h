// The display layer: puts finished frames on screen (present_frame, whose
// contract with the scenes is gfx/present.h's) and reads the quit keys.
//
// One implementation a platform, chosen by the build: desktop/display_sdl.cpp
// (the SDL 1.2 window of the show), web/display.cpp (the page's canvas) and
// offscreen/display.cpp (no screen; keeps the last presented frame for tests
// and tools). Call order: init_display once after the scene init steps,
// present_frame once per draw step, quit_requested once per loop pass,
// shutdown_display once at the end.
#pragma once
#include "gfx/present.h"

// How big the picture is. The defaults give the show's own window: 160 x 128,
// one screen pixel per frame pixel.
struct DisplayOptions {
    int scale = 1;        // 1..MAX_WINDOW_SCALE; SCALE_AUTO: the largest that fits in half the screen's height
    bool fullscreen = false;  // the desktop's size, the largest scale that fits, centred on black
};
constexpr int SCALE_AUTO = 0;
constexpr int MAX_WINDOW_SCALE = 8;

// 0 on success; 1 when the video mode could not be set (the message has been
// printed and the video layer closed: present_frame must not be called).
int init_display(const DisplayOptions &options = DisplayOptions{});

// 1 when "m" or "," was pressed since the last call; every other event is
// consumed and ignored, window close and interrupt signals included.
int quit_requested();

void shutdown_display();
