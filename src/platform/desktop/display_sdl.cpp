// The show's window: 160 x 128 x 8 bits on SDL 1.2, a palette of four greys
// repeated 64 times so that byte v shows grey v mod 4. Bigger pictures
// (--scale, --fullscreen) blow each pixel up to a block of the same byte, so
// the palette still does all the colouring.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ball_image.h"
#include "gfx/scale.h"
#include "platform/desktop/desktop.h"
#include "platform/display.h"

namespace {

constexpr int BLACK = 3;
constexpr int ICON_SIZE = 32;  // the 16 x 16 ball, doubled

SDL_Surface *screen;
int scale = 1;
int left, top;  // where the picture starts on the surface (fullscreen)

void fill_palette(SDL_Color palette[256])
{
    for (int v = 0; v < 256; v++) {
        const uint8_t level = GREY_LEVELS[v & 3];
        palette[v] = {level, level, level, 0};
    }
}

// The window's title and icon (the shaded ball); set before the video mode,
// as SDL 1.2 asks. Byte 0 (the ball's white surround) is made transparent.
void set_title_and_icon()
{
    SDL_WM_SetCaption("Quillmoss", "Quillmoss");
    SDL_Surface *icon = SDL_CreateRGBSurface(SDL_SWSURFACE, ICON_SIZE, ICON_SIZE, 8, 0, 0, 0, 0);
    if (!icon)
        return;
    SDL_Color palette[256];
    fill_palette(palette);
    SDL_SetColors(icon, palette, 0, 256);
    SDL_LockSurface(icon);
    uint8_t *pixels = static_cast<uint8_t *>(icon->pixels);
    for (int y = 0; y < ICON_SIZE; y++)
        for (int x = 0; x < ICON_SIZE; x++)
            pixels[y * icon->pitch + x] = ball_texture[y / 2 * 16 + x / 2];
    SDL_UnlockSurface(icon);
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, 0);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

// The largest scale whose picture fits in width x height, from 1 to MAX_WINDOW_SCALE.
int fitting_scale(int width, int height)
{
    return std::clamp(std::min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT), 1, MAX_WINDOW_SCALE);
}

std::string video_mode_failure(int width, int height, const char *reason)
{
    return "Could not set " + std::to_string(width) + "x" + std::to_string(height) + "x8 video mode: " + reason;
}

}  // namespace

int init_display(const DisplayOptions &options)
{
    const char *no_display = desktop_video_driver();
    if (*no_display) {
        desktop_failure(video_mode_failure(SCREEN_WIDTH * std::max(options.scale, 1),
                                           SCREEN_HEIGHT * std::max(options.scale, 1), no_display)
                            .c_str());
        return 1;
    }
    SDL_Init(SDL_INIT_VIDEO);
    // The desktop's size, read before any mode is set.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    const int desktop_w = info ? info->current_w : 0, desktop_h = info ? info->current_h : 0;

    int width, height;
    Uint32 flags = 0;
    const bool too_small = desktop_w < SCREEN_WIDTH || desktop_h < SCREEN_HEIGHT;
    if (options.fullscreen && desktop_w > 0 && desktop_h > 0 && too_small)
        std::fprintf(stderr, "quillmoss: the screen (%dx%d) is smaller than the picture (%dx%d): "
                             "showing it in a window instead of fullscreen\n",
                     desktop_w, desktop_h, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (options.fullscreen && desktop_w > 0 && desktop_h > 0 && !too_small) {
        scale = fitting_scale(desktop_w, desktop_h);
        width = desktop_w, height = desktop_h;
        flags = SDL_FULLSCREEN;
    } else {
        scale = options.scale == SCALE_AUTO ? fitting_scale(desktop_w, desktop_h / 2) : options.scale;
        width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
    }

    if (info)  // SDL's video layer is up: it can take a title and an icon
        set_title_and_icon();
    screen = SDL_SetVideoMode(width, height, 8, flags);
    if (!screen) {
        // The reason is read before the video layer closes: sdl12-compat's
        // SDL_Quit clears it (the classic library keeps it either way).
        const std::string reason = SDL_GetError();
        SDL_Quit();
        desktop_failure(video_mode_failure(width, height, reason.c_str()).c_str());
        return 1;
    }

    // The picture is placed on the surface SDL gave, which need not be the
    // size asked for: never past its edges.
    if (screen->w < SCREEN_WIDTH * scale || screen->h < SCREEN_HEIGHT * scale) {
        if (screen->w < SCREEN_WIDTH || screen->h < SCREEN_HEIGHT) {
            SDL_Quit();
            desktop_failure(video_mode_failure(width, height, "the screen is smaller than the picture").c_str());
            return 1;
        }
        scale = fitting_scale(screen->w, screen->h);
    }
    left = (screen->w - SCREEN_WIDTH * scale) / 2;
    top = (screen->h - SCREEN_HEIGHT * scale) / 2;

    SDL_Color palette[256];
    fill_palette(palette);
    SDL_SetColors(screen, palette, 0, 256);
    SDL_ShowCursor(SDL_DISABLE);
    if (flags & SDL_FULLSCREEN)
        SDL_FillRect(screen, nullptr, BLACK);
    return 0;
}

// At scale 1 in a window: one 20480-byte copy into the screen, then a flip;
// otherwise each pixel becomes a block of the scale.
void present_frame(const Frame *frame)
{
    SDL_LockSurface(screen);
    if (scale == 1 && screen->pitch == SCREEN_WIDTH && left == 0 && top == 0) {
        // The show's own window: the frame goes over in one piece.
        std::memcpy(screen->pixels, frame->pixels, FRAME_SIZE);
    } else {
        uint8_t *pixels = static_cast<uint8_t *>(screen->pixels);
        scale_frame(frame, pixels + top * screen->pitch + left, screen->pitch, scale);
    }
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}

int quit_requested()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN &&
            (event.key.keysym.sym == SDLK_m || event.key.keysym.sym == SDLK_COMMA))
            return 1;
    }
    return 0;
}

void shutdown_display()
{
    SDL_Quit();
}
