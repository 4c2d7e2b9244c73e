#!/usr/bin/env bash
# The sound against the picture through PulseAudio, over a whole show: a
# private server with a null sink that is already playing (another stream
# plays silence into it, as on a desktop), its monitor recorded by
# sink_recorder while the show runs, then matched against a render of the
# song.
#   bench/av_sync.sh [BUILD] [SECONDS [SONG_MS ...]]
# SECONDS (default: the whole show) ends the show early with "m"; SONG_MS
# are the moments to match (default: every 5 s), for av_offset.
set -eu
BUILD=$(readlink -f "${1:-build}")
SECONDS_TO_RUN=${2:-}
shift $(($# < 2 ? $# : 2))
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
SHOW="$BUILD/quillmoss"
. "$here/../tests/lib.sh"
trap '{ kill -KILL ${keep:-} ${recorder:-} ${pulse:-}; wait; } 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/$SONG_FOLDER"
cp "$BUILD/$SONG_PATH" "$work/$SONG_FOLDER/"
( cd "$work" && "$BUILD/quillmoss-capture" --fps 1 --audio "$work/ref.wav" -o "$work/frames" >/dev/null 2>&1 )

start_pulse "$work"
pacat --raw /dev/zero & keep=$!
sleep 1
"$BUILD/sink_recorder" quillmoss_null "$work/heard.raw" "$work/heard.times" & recorder=$!
sleep 0.5

"$here/../tests/with-xvfb.sh" bash -c "
    cd '$work' && LD_PRELOAD='$BUILD/libflipcount.so' FLIPCOUNT_FIRST='$work/first' '$SHOW' >/dev/null 2>&1 &
    pid=\$!
    if [ -n '$SECONDS_TO_RUN' ]; then sleep $SECONDS_TO_RUN; xdotool mousemove 80 64 key m; fi
    wait \$pid
"
kill -INT "$recorder"; wait "$recorder" 2>/dev/null || true; recorder=
"$BUILD/av_offset" "$work/heard.raw" "$work/heard.times" "$work/ref.wav" "$(cat "$work/first")" "$@" || true
