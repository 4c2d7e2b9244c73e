// make_icon OUT.png [SIZE]: the desktop icon, the show's shaded ball at
// SIZE x SIZE (64 by default; a multiple of its 16 pixels, each a block).
#include <cstdio>
#include <cstdlib>

#include "data/ball_image.h"
#include "image_io.h"

int main(int argc, char *argv[])
{
    const int size = argc == 3 ? std::atoi(argv[2]) : 64;
    if ((argc != 2 && argc != 3) || size < 16 || size > 512 || size % 16 != 0) {
        std::fprintf(stderr, "usage: make_icon OUT.png [SIZE: 16, 32, ... 512]\n");
        return 2;
    }
    if (!write_png_image(argv[1], ball_texture, 16, 16, size / 16)) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
