// compose: writes the show's soundtrack, a 4-channel ProTracker "M.K."
// module whose 8-bit samples it synthesises itself.
//
//   compose OUT.mod            the whole song: 21 patterns, 161.08 s
//   compose --patterns N OUT   only the first N orders (a short song for tests)
//
// samples.cpp makes the instruments, score.cpp the notes, articulation.cpp
// how they end, modfile.cpp the file. The output is the same bytes on every
// run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modfile.h"
#include "samples.h"
#include "score.h"
#include "output_file.h"

int main(int argc, char *argv[])
{
    int orders = ORDERS;
    const char *path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--patterns") == 0 && i + 1 < argc) {
            orders = std::atoi(argv[++i]);
            if (orders < 1 || orders > ORDERS) {
                std::fprintf(stderr, "compose: --patterns takes 1..%d\n", ORDERS);
                return 2;
            }
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: compose [--patterns N] OUT.mod\n");
            return 2;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: compose [--patterns N] OUT.mod\n");
        return 2;
    }

    Module song;
    song.title = "quillmoss";
    song.samples = make_samples();
    const std::vector<ModPattern> patterns = make_patterns(song.samples);
    song.patterns.assign(patterns.begin(), patterns.begin() + orders);
    for (int k = 0; k < orders; k++)
        song.orders.push_back(k);
    const std::vector<uint8_t> bytes = write_mod(song);
    if (!write_output(path, [&](FILE *f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); })) {
        std::perror(path);
        return 1;
    }
    return 0;
}
