// The one thing a scene asks of the platform it runs on: each draw step
// renders into a Frame of its own and hands it here. Every platform's display
// fills it (the SDL window, the web page's canvas, the offscreen copy that
// tests and tools read); the kit and the scenes include nothing else of
// theirs.
#pragma once
#include "gfx/frame.h"

// Shows the frame (or, offscreen, keeps a copy of it), once per draw step.
void present_frame(const Frame *frame);
