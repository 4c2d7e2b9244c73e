#include "platform/desktop/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "song/song.h"

#ifndef QUILLMOSS_VERSION
#define QUILLMOSS_VERSION "unknown"
#endif

namespace {

void print_usage(FILE *to)
{
    std::fprintf(to,
                 "usage: quillmoss [--scale K|auto] [--fullscreen] [--help] [--version]\n"
                 "\n"
                 "Plays the Quillmoss demo: procedural effects in four greys, with its own music.\n"
                 "\n"
                 "  --scale K      a window K times the 160 x 128 picture, K = 1..%d; auto: the\n"
                 "                 largest that fits in half the screen's height (default 1;\n"
                 "                 auto when the installed quillmoss launcher starts it)\n"
                 "  --fullscreen   the whole screen, the largest scale that fits, on black\n"
                 "                 (a --scale given with it is not used)\n"
                 "  --help         this text\n"
                 "  --version      the version\n"
                 "\n"
                 "The \"m\" key or the \",\" key ends the show, in a window and in fullscreen;\n"
                 "nothing else does (not closing the window, not Ctrl-C). It also ends with\n"
                 "its song, read from %s\n"
                 "relative to the working folder (the installed launcher starts the show in\n"
                 "the folder where the song was installed). Without the song the show plays\n"
                 "silently and, after the credits, stays white until one of the two keys is\n"
                 "pressed.\n",
                 MAX_WINDOW_SCALE, MODULE_PATH);
}

// Status 0 once the text has reached standard output; 1, with the reason,
// when it could not be written (a full disk, a closed pipe).
[[noreturn]] void exit_after_writing(const char *what)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quillmoss: cannot write %s: %s\n", what, std::strerror(errno));
        std::exit(1);
    }
    std::exit(0);
}

[[noreturn]] void usage_error(const std::string &why)
{
    std::fprintf(stderr, "quillmoss: %s\n", why.c_str());
    print_usage(stderr);
    std::exit(2);
}

// "auto", or a plain decimal 1..MAX_WINDOW_SCALE.
int parse_scale(const char *text)
{
    if (std::strcmp(text, "auto") == 0)
        return SCALE_AUTO;
    if (std::strlen(text) == 1 && text[0] >= '1' && text[0] <= '0' + MAX_WINDOW_SCALE)
        return text[0] - '0';
    usage_error(std::string("bad value for --scale: '") + text + "' (1.." + std::to_string(MAX_WINDOW_SCALE) +
                " or auto)");
}

}  // namespace

DisplayOptions parse_options(int argc, char *argv[])
{
    DisplayOptions options;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            print_usage(stdout);
            exit_after_writing("the help");
        } else if (arg == "--version") {
            std::printf("quillmoss %s\n", QUILLMOSS_VERSION);
            exit_after_writing("the version");
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--scale") {
            if (i + 1 >= argc)
                usage_error("--scale needs a value");
            options.scale = parse_scale(argv[++i]);
        } else if (arg.rfind("--scale=", 0) == 0) {
            options.scale = parse_scale(argv[i] + 8);
        } else {
            usage_error("unknown option '" + arg + "'");
        }
    }
    if (options.fullscreen && options.scale != SCALE_AUTO && options.scale != 1)
        std::fprintf(stderr, "quillmoss: --fullscreen takes the largest scale that fits the screen; "
                             "--scale %d is not used\n", options.scale);
    if (options.fullscreen)
        options.scale = 1;
    return options;
}
