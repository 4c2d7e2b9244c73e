// quillmoss-capture: renders the show without a window, deterministically.
//
//   quillmoss-capture --at MS -o FILE [--scale K]
//       One frame: the init steps as the show runs them, then one pass of
//       the loop's drawing for elapsed_ms = MS (any signed 32-bit value)
//       through the timeline. Writes FILE.raw (the 20480 grey-index bytes),
//       FILE.pgm and FILE.png (the palette's greys, each pixel K x K).
//
//   quillmoss-capture [SEQUENCE] --video FILE.mp4 [--preset P]
//   quillmoss-capture [SEQUENCE] --y4m FILE|-
//   quillmoss-capture [SEQUENCE] [--threads N] [--audio FILE.wav] -o DIR
//       A sequence, SEQUENCE = [--fps N] [--from MS] [--to MS] [--scale K]:
//       frame n is drawn at elapsed_ms = from + floor(n * 1000 / fps) while
//       that is below `to`, one draw call per frame, in order, as the show's
//       loop makes them. Defaults: 60 fps, from 0, to the end of the song
//       (161070 ms, the end of the credits, when there is no song). The
//       sound is the module the show plays (Quillmoss.app/Contents/Resources/
//       fif.mod in the working directory) rendered for exactly the same
//       stretch, 44100 Hz stereo.
//       --video: one MP4 (H.264 in yuv420p, AAC) made by ffmpeg from the
//       frames as a YUV4MPEG2 stream on a pipe, plus the sound.
//       --y4m: the frames as one YUV4MPEG2 stream (grey, "Cmono").
//       -o: PNG files DIR/frame-00000.png, ... drawn on this thread and
//       encoded by N encoders, this thread among them (default: one per
//       core); --audio adds a WAV.
//
//   quillmoss-capture --sheet FILE.png [--scale K]
//       A contact sheet: the middle of each scene's stretch, three to a row.
//
//   quillmoss-capture --scenes
//       The timeline, for scripts: each scene's name and start, a line each.
//
// Files appear whole or not at all, devices and "-" are written straight
// to (output_file.h), and Ctrl-C removes what was being written.
#include "capture.h"
#include "system.h"

int main(int argc, char *argv[])
{
    keep_allocations_in_heap();
    const Options o = parse(argc, argv);
    catch_interrupts();
    if (!o.sheet.empty())
        return capture_sheet(o);
    if (o.at_given)
        return capture_one(o);
    return capture_sequence(o);
}

