#!/usr/bin/env bash
# Frames per second of the show in a real window under Xvfb, per scene, with
# the real present_frame: silent (no module in the working folder) and with
# the soundtrack through a PulseAudio server of the script's own (a null
# sink), measured in one run, beside the ceiling of a loop that only sleeps
# 1 ms and flips.
#   bench/window_fps.sh [BUILD] [SECONDS] [SHOW OPTIONS...]
# SECONDS (default: the whole show) ends each run early with "m".
set -eu
BUILD=$(readlink -f "${1:-build}")
SECONDS_TO_RUN=${2:-165}
shift $(($# < 2 ? $# : 2))
here=$(dirname "$(readlink -f "$0")")
. "$here/../tests/lib.sh"
work=$(mktemp -d)
trap '{ kill -KILL ${pulse:-}; wait; } 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/silent" "$work/pulse/$SONG_FOLDER"
cp "$BUILD/$SONG_PATH" "$work/pulse/$SONG_FOLDER/"
start_pulse "$work"

run() {  # folder [show options...]
    local folder=$1; shift
    FLIPCOUNT_OUT="$work/$folder.flips" "$here/../tests/with-xvfb.sh" bash -c "
        cd '$work/$folder' && LD_PRELOAD='$BUILD/libflipcount.so' '$BUILD/quillmoss' $* >/dev/null 2>&1 &
        pid=\$!
        for _ in \$(seq $((SECONDS_TO_RUN * 10))); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
        xdotool mousemove 80 64 key m 2>/dev/null
        wait \$pid"
}
run silent "$@"
run pulse "$@"
"$here/../tests/with-xvfb.sh" "$BUILD/flip_ceiling" 5 >"$work/ceiling"

# The scenes' names and starts, from the timeline itself.
"$BUILD/quillmoss-capture" --scenes >"$work/scenes"
awk -v ceiling="$(grep -o '[0-9.]* fps' "$work/ceiling")" '
    FILENAME ~ /scenes$/ { n_scenes++; name[n_scenes] = $1; start[n_scenes] = $2; start[n_scenes + 1] = 1e12; next }
    FNR == 1 { run++ }
    /^startup/ { startup[run] = $2 }
    /^flip/ {
        t = $2
        if (t < 1000) second[run]++
        for (i = 1; i <= n_scenes; i++) if (t >= start[i] && t < start[i + 1]) { n[run, i]++; last[run, i] = t; if (!((run, i) in first)) first[run, i] = t }
    }
    function fps(r, i) { return n[r, i] > 1 ? (n[r, i] - 1) * 1000 / (last[r, i] - first[r, i]) : 0 }
    END {
        print "| scene | silent (fps) | with music through PulseAudio (fps) | ratio |"
        print "|---|---|---|---|"
        for (i = 1; i <= n_scenes; i++) if (n[1, i] > 1 && n[2, i] > 1)
            printf "| %s | %.0f | %.0f | %.0f %% |\n", name[i], fps(1, i), fps(2, i), 100 * fps(2, i) / fps(1, i)
        printf "| ceiling: sleep 1 ms and flip only | %s | | |\n", ceiling
        printf "\nFrames in the first second: %d silent, %d with music\n", second[1], second[2]
        printf "Start-up to the first presented frame: %.0f ms silent, %.0f ms with music\n", startup[1], startup[2]
    }' "$work/scenes" "$work/silent.flips" "$work/pulse.flips"
