#include "audio_render.h"

#include "output_file.h"
#include "song/mixer.h"

#include <mikmod.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int FRAME_BYTES = 4;  // 16-bit stereo

// Floor of ms * 44100 / 1000, for negative times too.
int64_t sample_at(int64_t ms)
{
    const int64_t n = ms * AUDIO_RATE;
    return n >= 0 ? n / 1000 : -((-n + 999) / 1000);
}

bool mikmod_ready;

// Sets libmikmod up once per process on its no-sound driver; the mixer is
// then run by VC_WriteBytes. Returns the loaded module or null.
MODULE *load(const char *path, std::string *error)
{
    if (!mikmod_ready) {
        const char *why = "";
        if (!song_open_silent_mixer(&why, AUDIO_RATE, DMODE_16BITS | DMODE_STEREO)) {
            *error = std::string("cannot start libmikmod: ") + why;
            return nullptr;
        }
        mikmod_ready = true;
    }
    const char *why = "";
    MODULE *m = load_module_file(path, &why);
    if (!m)
        *error = std::string(path) + ": " + why;
    return m;
}

void put32(std::vector<uint8_t> &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t> &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> wav_header(uint32_t frames)
{
    std::vector<uint8_t> h;
    const uint32_t data = frames * FRAME_BYTES;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    put32(h, 36 + data);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, 2);
    put32(h, AUDIO_RATE);
    put32(h, AUDIO_RATE * FRAME_BYTES);
    put16(h, FRAME_BYTES);
    put16(h, 16);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put32(h, data);
    return h;
}

}  // namespace

int64_t song_length_ms(const char *module_path, std::string *error)
{
    return measure_song_ms(load(module_path, error));
}

namespace {

// The WAV into f (render_song_wav's and write_song_wav's work); false with
// errno set when writing failed or an interrupt came.
bool write_wav(MODULE *m, int64_t first, int64_t last, FILE *f)
{
    const std::vector<uint8_t> header = wav_header(static_cast<uint32_t>(last - first));
    if (std::fwrite(header.data(), 1, header.size(), f) != header.size())
        return false;
    constexpr int64_t CHUNK = RENDER_CHUNK;
    std::vector<SBYTE> buf(CHUNK * FRAME_BYTES);
    render_begin(m);
    // Song position 0 is sample 0. Skip what lies before the stretch; write
    // silence for what lies before the song (negative times) and after it.
    // Once the song is over there is only silence left to skip.
    for (int64_t skip = std::max<int64_t>(first, 0); skip > 0 && Player_Active();) {
        if (interrupted()) {
            errno = EINTR;
            return false;
        }
        const int64_t n = std::min(CHUNK, skip);
        VC_WriteBytes(buf.data(), static_cast<ULONG>(n * FRAME_BYTES));
        skip -= n;
    }
    for (int64_t pos = first; pos < last;) {
        if (interrupted()) {
            errno = EINTR;
            return false;
        }
        // Up to the song's start, then in chunks of the mix.
        const int64_t n = std::min(pos < 0 ? -pos : CHUNK, std::min(CHUNK, last - pos));
        if (pos >= 0)
            render_chunk(buf.data(), static_cast<int>(n));
        else
            std::memset(buf.data(), 0, n * FRAME_BYTES);
        if (std::fwrite(buf.data(), FRAME_BYTES, n, f) != static_cast<size_t>(n))
            return false;
        pos += n;
    }
    return true;
}

// Loads the song for a stretch that fits a WAV file; null with *error set.
MODULE *load_for(const char *module_path, int64_t first, int64_t last, std::string *error)
{
    if (last - first < 0 || (last - first) * FRAME_BYTES > 0xFFFFFFF0LL - 36) {
        *error = "the stretch is too long for a WAV file";
        return nullptr;
    }
    return load(module_path, error);
}

}  // namespace

bool render_song_wav(const char *module_path, int64_t from_ms, int64_t to_ms, const std::string &wav_path,
                     std::string *error)
{
    // The song is loaded first, so that a song that cannot be had leaves no
    // temporary file behind it; write_song_wav loads it again, which is cheap.
    const int64_t first = sample_at(from_ms), last = sample_at(to_ms);
    MODULE *m = load_for(module_path, first, last, error);
    if (!m)
        return false;
    Player_Free(m);
    std::string why;
    if (write_output(wav_path, [&](FILE *f) { return write_song_wav(module_path, from_ms, to_ms, f, &why); }))
        return true;
    *error = wav_path + ": " + std::strerror(errno);
    return false;
}

bool write_song_wav(const char *module_path, int64_t from_ms, int64_t to_ms, FILE *f, std::string *error)
{
    const int64_t first = sample_at(from_ms), last = sample_at(to_ms);
    MODULE *m = load_for(module_path, first, last, error);
    if (!m)
        return false;
    bool written = write_wav(m, first, last, f);
    written = std::fflush(f) == 0 && written;
    const int write_error = errno;
    Player_Stop();
    Player_Free(m);
    if (!written) {
        *error = std::strerror(write_error);
        errno = write_error;
    }
    return written;
}
