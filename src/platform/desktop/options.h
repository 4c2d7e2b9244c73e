// The show's command line. With no options the show is its own 160 x 128
// window; the options only make the picture bigger.
//
//   quillmoss [--scale K|auto] [--fullscreen] [--help] [--version]
//
// --help and --version print and exit 0; an unknown option or a bad value
// prints one line and the usage on stderr and exits 2, before any window.
#pragma once
#include "platform/display.h"

DisplayOptions parse_options(int argc, char *argv[]);
