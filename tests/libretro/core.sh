#!/usr/bin/env bash
# The libretro core, run by the tests' own frontend (retro_frontend) without
# a window, against the capture tool: the same frames at --fps 60 and the
# same sound as --audio, byte for byte.
#   core.sh whole CAPTURE FOLDER             every frame and sample of the show,
#       the keys, the song's end, save states loaded in new processes, a
#       rewind, bad states, a frontend that calls rand()
#   core.sh stretch CAPTURE FOLDER [RUNNER...]   a stretch of each scene,
#       reached through states (made here, from the format), with the core
#       and frontend run by RUNNER (qemu-user for the ARM cores, wine for
#       the dll)
# Both first look at the core file itself: what it needs of the system it
# runs on, what it exports, what it weighs.
#   core.sh packaged CAPTURE FOLDER [RUNNER...]  the stretches alone, for a
#       core a distribution built against its own libraries
# FOLDER holds the core (quillmoss_libretro.so or .dll) and the frontend.
set -euo pipefail
mode=$1 capture=$2 folder=$3
shift 3
runner=("$@")
core=$folder/quillmoss_libretro.so frontend=$folder/retro_frontend
[ -f "$core" ] || core=$folder/quillmoss_libretro.dll frontend=$folder/retro_frontend.exe
[ -f "$core" ] || { echo "FAIL: no core in $folder" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# The reference: the capture tool's frames at 60 fps and its sound, long
# enough for the frame past the song's end (one PNG a second suffices for
# the sound, which does not depend on the frames asked for).
"$capture" --y4m "$work/capture.y4m" 2>/dev/null
"$capture" --to 161200 --fps 1 -o "$work/seconds" --audio "$work/capture.wav" >/dev/null 2>&1
HEADER=40 FRAME=20486 SAMPLES=735
frames_in_song=$(( ($(stat -c %s "$work/capture.y4m") - HEADER) / FRAME ))

# same_frames FILE FIRST COUNT: FILE (a stream the frontend wrote) holds the
# capture's frames FIRST .. FIRST + COUNT - 1, and nothing else.
same_frames() {
    [ "$(stat -c %s "$1")" -eq $((HEADER + $3 * FRAME)) ] ||
        fail "$1: $(( ($(stat -c %s "$1") - HEADER) / FRAME )) pictures where $3 were due"
    cmp -s -i $((HEADER + $2 * FRAME)):$HEADER -n $(($3 * FRAME)) "$work/capture.y4m" "$1" ||
        fail "$1: the pictures from frame $2 differ from the capture tool's"
}
# same_sound FILE FIRST COUNT: FILE holds the sound of frames FIRST ..
# FIRST + COUNT - 1 as the capture tool's --audio has it.
same_sound() {
    [ "$(stat -c %s "$1")" -eq $(($3 * SAMPLES * 4)) ] || fail "$1: $(stat -c %s "$1") bytes of sound"
    cmp -s -i $((44 + $2 * SAMPLES * 4)):0 -n $(($3 * SAMPLES * 4)) "$work/capture.wav" "$1" ||
        fail "$1: the sound from frame $2 differs from the capture tool's"
}
# (Windows programs end their lines with CR LF.)
run() { "${runner[@]}" "$frontend" "$core" "$@" | tr -d '\r'; }

# state_at TEMPLATE FRAME OUT [VERSION]: a state of the core's own format
# for FRAME, written here from the layout (so that the test does not take
# the core's word for it): the template's first 32 bytes (with another
# version of the show's, if given), the frame, the checksum.
state_at() {
    python3 - "$@" <<'EOF'
import struct, sys
head = bytearray(open(sys.argv[1], 'rb').read()[:32])
if len(sys.argv) > 4:
    head[12:28] = sys.argv[4].encode().ljust(16, b'\0')
body = bytes(head) + struct.pack('<QI', int(sys.argv[2]), 0)
h = 2166136261
for b in body:
    h = ((h ^ b) * 16777619) & 0xFFFFFFFF
open(sys.argv[3], 'wb').write(body + struct.pack('<I', h))
EOF
}

# The first frame of each scene: ceil(start * 60 / 1000).
mapfile -t starts < <("$capture" --scenes | awk '{print int(($2 * 60 + 999) / 1000)}')
trails=${starts[4]} twister=${starts[5]}

# The core file: what a handheld's system must have for it, what it shows.
case $mode:$core in
packaged:*) ;;
*.so)
    needed=$(objdump -p "$core" | awk '/NEEDED/ {print $2}' | sort | tr '\n' ' ')
    [ "$needed" = "libc.so.6 libm.so.6 " ] || fail "the core needs $needed"
    newest=$(objdump -T "$core" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n 1)
    [ "$(printf '%s\n2.28\n' "$newest" | sort -V | tail -n 1)" = 2.28 ] || fail "the core needs glibc $newest"
    others=$(objdump -T "$core" | awk '$2 ~ /g/ && $4 != "*UND*" {print $NF}' | grep -v '^retro_' || true)
    [ -z "$others" ] || fail "the core exports more than retro_*: $others"
    pass "$(basename "$folder"): needs only libc and libm, glibc $newest at most, exports only retro_*" ;;
*.dll)
    imports=$(x86_64-w64-mingw32-objdump -p "$core" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')
    [ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "the dll imports $imports"
    others=$(x86_64-w64-mingw32-objdump -p "$core" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
             tail -n +2 | awk 'NF {print $NF}' | grep -v '^retro_' || true)
    [ -z "$others" ] || fail "the dll exports more than retro_*: $others"
    pass "the dll imports only Windows' own KERNEL32 and msvcrt, exports only retro_*" ;;
esac
if [ "$mode" != packaged ]; then
    size=$(stat -c %s "$core")
    [ "$size" -lt 700000 ] || fail "the core is $size bytes"
    pass "the core is $size bytes"
fi

if [ "$mode" != whole ]; then
    # Each scene's first second, and three seconds into the trails (whose
    # ring the core replays when a state puts it there), in one process.
    run save "$work/template" run 0 >/dev/null
    script=() firsts=()
    for first in "${starts[@]}" $((trails + 180)); do
        state_at "$work/template" "$first" "$work/at-$first"
        script+=(load "$work/at-$first" y4m "$work/s-$first.y4m" pcm "$work/s-$first.pcm" run 60)
        firsts+=("$first")
    done
    out=$(run "${script[@]}")
    [ "$out" = "passes 600 pictures 600 repeated 0 shutdown -1" ] || fail "the stretches: $out"
    for first in "${firsts[@]}"; do
        same_frames "$work/s-$first.y4m" "$first" 60
        same_sound "$work/s-$first.pcm" "$first" 60
    done
    pass "the first second of each scene and a second inside the trails, through states: pictures and sound"
    exit 0
fi

# The whole show: every frame and every sample, and the first frame past
# the song asks for the end.
out=$(run y4m "$work/all.y4m" pcm "$work/all.pcm" end)
[ "$out" = "passes $((frames_in_song + 1)) pictures $frames_in_song repeated 1 shutdown $frames_in_song" ] ||
    fail "the whole show: $out (the song has $frames_in_song frames)"
same_frames "$work/all.y4m" 0 "$frames_in_song"
same_sound "$work/all.pcm" 0 "$frames_in_song"
pass "all $frames_in_song frames and their sound equal the capture tool's; the end on frame $frames_in_song"

# The same sound from a frontend that calls rand() and srand() between
# frames: with the show's song, and with a song whose sound depends on every
# value libmikmod draws for its random vibrato (the show's song has none).
run rand pcm "$work/rand.pcm" end >/dev/null
cmp -s "$work/rand.pcm" "$work/all.pcm" || fail "a frontend's rand() calls change the sound"
random_song=$folder/random-song/$(basename "$core")
"${runner[@]}" "$frontend" "$random_song" pcm "$work/random.pcm" run 600 >/dev/null
"${runner[@]}" "$frontend" "$random_song" rand pcm "$work/random-rand.pcm" run 600 >/dev/null
cmp -s "$work/random.pcm" "$work/random-rand.pcm" || fail "a frontend's rand() calls change a random vibrato"
pass "rand() between frames changes nothing, random waveforms included"

# Each quit key ends the show on the frame it is first held in.
for key in start m comma; do
    out=$(run run 100 hold "$key" run 1 run 5)
    [ "$out" = "passes 101 pictures 100 repeated 1 shutdown 100" ] || fail "$key: $out"
done
pass "Start, m and , each end the show on the frame they are held in"

# States saved on both sides of every scene's edge, inside the trails and
# at the last frame, each loaded in a new process.
script=() saved=()
for first in "${starts[@]:1}" $((trails + 1)) $((trails + 900)) $((twister - 1)) $((frames_in_song - 1)); do
    for at in $((first - 1)) "$first"; do
        [ "$at" -lt "$frames_in_song" ] || continue
        saved+=("$at")
    done
done
mapfile -t saved < <(printf '%s\n' "${saved[@]}" | sort -n -u)
at=0
for frame in "${saved[@]}"; do
    script+=(run $((frame - at)) save "$work/state-$frame")
    at=$frame
done
run "${script[@]}" >/dev/null
for frame in "${saved[@]}"; do
    [ "$(stat -c %s "$work/state-$frame")" -le 64 ] || fail "a state of $(stat -c %s "$work/state-$frame") bytes"
    out=$(run load "$work/state-$frame" y4m "$work/after.y4m" pcm "$work/after.pcm" run 120)
    count=$((frame + 120 <= frames_in_song ? 120 : frames_in_song - frame))
    same_frames "$work/after.y4m" "$frame" "$count"
    same_sound "$work/after.pcm" "$frame" "$count"
done
pass "states saved at ${#saved[@]} frames (scene edges, the trails, the last) go on with the same pictures and sound in a new process"

# A rewind: from the twister back into the trails, then on.
out=$(run run $((trails + 600)) save "$work/back" run 1500 load "$work/back" y4m "$work/rewound.y4m" run 300)
same_frames "$work/rewound.y4m" $((trails + 600)) 300
pass "a rewind from the twister into the trails shows the trails as they were"

# States that are not this core's: refused, and the show goes on as it was.
head -c 47 "$work/state-$trails" >"$work/short"
{ cat "$work/state-$trails"; printf x; } >"$work/long"
: >"$work/empty"
head -c 48 /dev/urandom >"$work/garbage"
state_at "$work/state-$trails" $((frames_in_song + 1)) "$work/past-end"
state_at "$work/state-$trails" "$trails" "$work/other-version" 0.9
{ head -c 40 "$work/state-$trails"; printf '\1\0\0\0'; tail -c 4 "$work/state-$trails"; } >"$work/bad-sum"
bad=(short long empty garbage past-end other-version bad-sum)
script=(run 3000)
for b in "${bad[@]}"; do script+=(load "$work/$b"); done
out=$(run "${script[@]}" y4m "$work/after-bad.y4m" run 100)
for b in "${bad[@]}"; do
    grep -qx "refused $work/$b" <<<"$out" || fail "the state '$b' was not refused: $out"
done
same_frames "$work/after-bad.y4m" 3000 100
pass "states of the wrong size, another version, garbage, a bad checksum or a frame past the end are refused; the show goes on"
