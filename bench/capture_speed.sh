#!/usr/bin/env bash
# How fast quillmoss-capture turns the whole show (60 fps) into files, as
# multiples of real time, measured in one run: PNG files with one and two
# encoders, a YUV4MPEG2 stream to /dev/null, and an MP4 through ffmpeg
# (default preset), at scales 1 and 4.
#   bench/capture_speed.sh [BUILD]
set -eu
BUILD=$(readlink -f "${1:-build}")
. "$(dirname "$0")/../tests/lib.sh"
scratch_folder
mkdir -p "$work/$SONG_FOLDER"
cp "$BUILD/$SONG_PATH" "$work/$SONG_FOLDER/"
cd "$work"
SHOW_SECONDS=161.647

# rate ARGS...: the capture's speed as a multiple of real time.
rate() {
    local t0 t1
    rm -rf out out.mp4
    t0=$(date +%s.%N)
    "$BUILD/quillmoss-capture" --fps 60 "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    echo "scale=1; $SHOW_SECONDS / ($t1 - $t0)" | bc
}

echo "| output | scale 1 (x real time) | scale 4 (x real time) |"
echo "|---|---|---|"
for route in "PNG files, 1 encoder|--threads 1 -o out" "PNG files, 2 encoders|--threads 2 -o out" \
             "Y4M to /dev/null|--y4m /dev/null" "MP4 through ffmpeg|--video out.mp4"; do
    name=${route%%|*} args=${route#*|}
    # shellcheck disable=SC2086
    echo "| $name | $(rate --scale 1 $args) | $(rate --scale 4 $args) |"
done
