/* A stand-in for ffmpeg, put first on the PATH by the tests of the capture
 * tool's --video: it records the arguments exactly as it receives them, so a
 * test sees whether a path reached it whole, and plays ffmpeg's part just
 * enough for the capture to finish.
 *
 *   - every argument goes to the file named by FFMPEG_STANDIN_ARGS, in
 *     UTF-8, each ended by a NUL byte (on Windows read from the wide command
 *     line, split the way the C runtime splits it, as ffmpeg itself does);
 *   - the YUV4MPEG2 stream on standard input is read to its end;
 *   - each "file:" argument but the last must name a file it can read (the
 *     sound), the last one is the file it writes (the video): a path that
 *     arrived in pieces fails here, with status 1, as it would in ffmpeg.
 *
 * Built by the tests with the C compiler at hand: cc for Linux,
 * x86_64-w64-mingw32-gcc for the Windows build under Wine. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

static FILE *open_utf8(const char *path, const wchar_t *mode)
{
    wchar_t wide[4096];
    if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4096))
        return NULL;
    return _wfopen(wide, mode);
}
#define OPEN_READ(p) open_utf8(p, L"rb")
#define OPEN_WRITE(p) open_utf8(p, L"wb")
#else
#define OPEN_READ(p) fopen(p, "rb")
#define OPEN_WRITE(p) fopen(p, "wb")
#endif

static int run(int argc, char **argv)
{
    const char *record = getenv("FFMPEG_STANDIN_ARGS");
    FILE *out = record ? OPEN_WRITE(record) : NULL;
    if (!out) {
        fprintf(stderr, "ffmpeg stand-in: set FFMPEG_STANDIN_ARGS to a file it can write\n");
        return 2;
    }
    for (int i = 0; i < argc; i++)
        fwrite(argv[i], 1, strlen(argv[i]) + 1, out);
    fclose(out);

    char head[10] = {0};
    size_t got = fread(head, 1, 9, stdin), total = got;
    char buffer[65536];
    while ((got = fread(buffer, 1, sizeof buffer, stdin)) > 0)
        total += got;
    if (strcmp(head, "YUV4MPEG2") != 0) {
        fprintf(stderr, "ffmpeg stand-in: no YUV4MPEG2 stream on standard input (%zu bytes)\n", total);
        return 1;
    }

    int last = -1;
    for (int i = 1; i < argc; i++)
        if (strncmp(argv[i], "file:", 5) == 0)
            last = i;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "file:", 5) != 0)
            continue;
        FILE *f = i == last ? OPEN_WRITE(argv[i] + 5) : OPEN_READ(argv[i] + 5);
        if (!f) {
            fprintf(stderr, "ffmpeg stand-in: %s: cannot %s it\n", argv[i] + 5, i == last ? "write" : "read");
            return 1;
        }
        if (i == last)
            fprintf(f, "made by the ffmpeg stand-in from %zu bytes of YUV4MPEG2\n", total);
        fclose(f);
    }
    if (last < 0) {
        fprintf(stderr, "ffmpeg stand-in: no output file\n");
        return 1;
    }
    return 0;
}

#ifdef _WIN32
int main(void)
{
    int argc = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    char **argv = calloc((size_t)argc + 1, sizeof *argv);
    for (int i = 0; i < argc; i++) {
        int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
        argv[i] = malloc((size_t)n);
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argv[i], n, NULL, NULL);
    }
    _setmode(_fileno(stdin), _O_BINARY);
    return run(argc, argv);
}
#else
int main(int argc, char **argv)
{
    return run(argc, argv);
}
#endif
