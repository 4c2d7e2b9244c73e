// Quillmoss in a web page: the desktop's start-up and loop (main.cpp), cut
// where a browser needs it cut. The page (page.js beside this file) calls in:
//
//   web_prepare()     at load: the scene init steps, the display, the music
//                     (loaded, not started); then the page shows its start
//                     screen, since a browser plays sound only after a gesture.
//   web_start()       in the gesture's handler: Player_Start and the clock's
//                     zero, then one pass of the loop per display refresh
//                     (requestAnimationFrame), on the wall clock.
//   web_draw_at(MS)   instead of both: the single frame at MS, as
//                     quillmoss-capture --at MS draws it; nothing else runs.
//
// The loop ends as the desktop's does: on "m" or "," (the page forwards them
// to the display) or when the song has been heard to its end.
#include <emscripten.h>

#include "platform/display.h"
#include "platform/music.h"
#include "core/number.h"
#include "core/timeline.h"
#include "platform/show.h"
#include "platform/web/page.h"
#include "song/song.h"

namespace {

MusicState music;
double start_ms;  // emscripten_get_now() at the gesture: the clock's zero

void loop_pass()
{
    const int64_t us = static_cast<int64_t>((emscripten_get_now() - start_ms) * 1000.0);
    const int32_t elapsed_ms = elapsed_ms_from(us / 1000000, us % 1000000);
    page_clock(elapsed_ms);
    music_web_clock(elapsed_ms);
    if (!show_pass(elapsed_ms, &music)) {
        emscripten_cancel_main_loop();
        show_close(&music);
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_prepare()
{
    show_open(&music);
}

EMSCRIPTEN_KEEPALIVE void web_start()
{
    music_start(&music);
    start_ms = emscripten_get_now();
    emscripten_set_main_loop(loop_pass, 0, 0);
}

// The clock's zero, in the page's performance.now() milliseconds.
EMSCRIPTEN_KEEPALIVE double web_clock_zero()
{
    return start_ms;
}

// Where the show reads its song; the page puts the soundtrack it carries there.
EMSCRIPTEN_KEEPALIVE const char *web_module_path()
{
    return MODULE_PATH;
}

// 0 when the frame was drawn; 1 when text is not a whole number, 2 when it
// lies outside the signed 32-bit range the capture tool takes.
EMSCRIPTEN_KEEPALIVE int web_draw_at(const char *text)
{
    long long ms = 0;
    switch (read_whole_number(text, INT32_MIN, INT32_MAX, &ms)) {
    case NumberText::not_a_number:
        return 1;
    case NumberText::out_of_range:
        return 2;
    case NumberText::ok:
        break;
    }
    run_scene_inits();
    init_display();
    timeline_draw(static_cast<int32_t>(ms));
    return 0;
}

}  // extern "C"
