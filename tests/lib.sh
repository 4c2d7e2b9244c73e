# Helpers for the end-to-end tests: run the show in a real window under the
# Xvfb that with-xvfb.sh started, press keys, look at the screen.
# The show ignores SIGINT and SIGTERM, so stray runs are ended with KILL.

fail() { echo "FAIL: $*" >&2; [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; exit 1; }
pass() { echo "ok: $*"; }

# start_show DIR [ENV=VALUE ...] [-- OPTION ...]: starts the show in DIR with
# those environment settings and options, waits for its window and, when SHIM
# is set, for its first frame: from then on its loop runs, the music has been
# set up (or its warning printed) and the quit keys are read.
# RUNNER, if set, is a command prefix (say, to run as another user). SHIM, if
# set, is the path of libflipcount.so: it is preloaded and writes the time of
# the first frame to $first_frame, for since_first_frame. WINDOW_SIZE is the
# size of window to wait for (160x128). FIRST_FRAME_WAIT is how long the
# first frame may take once the window is there (5 s; more under valgrind).
start_show() {
    local dir=$1; shift
    local envs=() options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    options=("$@")
    first_frame="$dir/first-frame"
    rm -f "$first_frame"
    # Made here, so that a show run as another user (RUNNER) can write it.
    : >"$first_frame" && chmod 666 "$first_frame"
    [ -n "${SHIM:-}" ] && envs+=(LD_PRELOAD="$SHIM" FLIPCOUNT_FIRST="$first_frame")
    ( cd "$dir" && exec env "${envs[@]}" ${RUNNER:-} "$SHOW" "${options[@]}" >"$dir/out" 2>"$dir/err" ) &
    pid=$!
    started=$(date +%s.%N)
    if ! wait_for_window " ${WINDOW_SIZE:-160x128}+" 5; then
        still_running || fail "the show exited before its window appeared: $(cat "$dir/out" "$dir/err")"
        fail "no ${WINDOW_SIZE:-160x128} window appeared"
    fi
    # Under with-sdl12-compat.sh: the show must really run on it.
    if [ -n "${SDL_EXPECT:-}" ] && ! grep -q "$SDL_EXPECT" "/proc/$pid/maps" 2>/dev/null; then
        fail "the show does not run on $SDL_EXPECT"
    fi
    [ -z "${SHIM:-}" ] || wait_for_first_frame "${FIRST_FRAME_WAIT:-5}"
}

# wait_for_window PATTERN SECONDS: waits, while $pid runs, for a window
# whose line in `xwininfo -root -tree` holds PATTERN (grep's basic syntax).
wait_for_window() {
    for _ in $(seq $(($2 * 20))); do
        xwininfo -root -tree 2>/dev/null | grep -q -- "$1" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# wait_exit SECONDS: waits for the show to end; sets status and took.
wait_exit() {
    local limit=$1 t0
    t0=$(date +%s.%N)
    for _ in $(seq $((limit * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; status=$?
            took=$(echo "$(date +%s.%N) - $t0" | bc)
            pid=
            return 0
        fi
        sleep 0.05
    done
    fail "the show did not end within $limit s"
}

still_running() { kill -0 "$pid" 2>/dev/null; }

press() { xdotool mousemove 80 64 key "$1"; }

# wait_for TEST...: waits up to 5 s for `test TEST...` to hold.
wait_for() {
    for _ in $(seq 100); do
        test "$@" && return 0
        sleep 0.05
    done
    return 1
}

# start_xvfb FILE [XVFB OPTION...]: starts an X server of the test's own (so
# that it can be killed), sets DISPLAY and `server`; FILE receives the
# display number.
start_xvfb() {
    local file=$1; shift
    Xvfb -displayfd 3 -noreset -nolisten tcp "$@" 3>"$file" 2>/dev/null &
    server=$!
    wait_for -s "$file" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$file")"
}

# start_pulse DIR: starts a PulseAudio server of the caller's own in user
# mode, with one null sink (quillmoss_null) and no other device; sets
# PULSE_SERVER and `pulse` (its pid). DIR holds its socket and its log.
start_pulse() {
    local dir=$1
    mkdir -p -m 700 "$dir/xdg"
    XDG_RUNTIME_DIR="$dir/xdg" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no -L module-native-protocol-unix -L "module-null-sink sink_name=quillmoss_null" \
        --log-target=file:"$dir/pulse.log" &
    pulse=$!
    wait_for -S "$dir/xdg/pulse/native" || fail "PulseAudio did not start: $(cat "$dir/pulse.log")"
    export PULSE_SERVER="unix:$dir/xdg/pulse/native"
}

# wait_for_first_frame SECONDS: waits for the libflipcount.so shim (preloaded
# by start_show when SHIM is set) to write the time of the show's first frame.
wait_for_first_frame() {
    for _ in $(seq $(($1 * 20))); do
        [ -s "$first_frame" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the show exited before its first frame: $(cat "$dir/out" "$dir/err" 2>/dev/null)"
        sleep 0.05
    done
    fail "the show presented no frame within $1 s of its window"
}

# since_first_frame: seconds from the show's first frame to now.
since_first_frame() {
    [ -s "$first_frame" ] || wait_for -s "$first_frame" || fail "the show presented no frame"
    echo "$(date +%s.%N) - $(cat "$first_frame")" | bc
}

# at_show_time SECONDS: waits until the show has run that long since its
# first frame (a moment of the show, not a guess at how long something takes).
at_show_time() {
    while [ "$(echo "$(since_first_frame) < $1" | bc)" = 1 ]; do
        still_running || fail "the show ended $(since_first_frame) s after its first frame, before $1 s"
        sleep 0.02
    done
}

# copy_for_others PROGRAM: a copy of PROGRAM that another user (the tests
# run programs as nobody) can reach, in a folder of $work open to all; its
# path on stdout. The build folder itself may lie in a folder only its owner
# may enter (Debian makes home folders 0700), and the other user is given
# what it needs rather than the contributor's folders.
copy_for_others() {
    mkdir -p "$work/for-others"
    chmod 755 "$work" "$work/for-others"
    cp "$1" "$work/for-others/" && chmod 755 "$work/for-others/$(basename "$1")" || fail "copying $1"
    echo "$work/for-others/$(basename "$1")"
}

# scratch_folder: a fresh folder in $work, removed when the test exits, after
# any show still running is killed and after $on_exit, a command the test may
# set (stopping a server of its own, say). It is made writable again first,
# for the tests that lock parts of it.
scratch_folder() {
    work=$(mktemp -d)
    trap 'eval "${on_exit:-}"; [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
}

# The song's facts, read from the show's own header (src/song/song.h):
# SONG_PATH, where the show and the capture tool look for the song, relative
# to the folder they start in; SONG_FOLDER, its folder; SONG_TOP, that path's
# first folder; MIX_RATE, the rate the show mixes it at.
song_fact() { "$(dirname "${BASH_SOURCE[0]}")/../scripts/song-fact" "$1"; }
SONG_PATH=$(song_fact MODULE_PATH)
SONG_FOLDER=$(dirname "$SONG_PATH")
SONG_TOP=${SONG_PATH%%/*}
MIX_RATE=$(song_fact MIX_RATE)

# song_folder [COMPOSE ARGS...]: makes a temporary working folder, `work`,
# with a song by $COMPOSE where the show and the capture tool look for it.
song_folder() {
    scratch_folder
    mkdir -p "$work/$SONG_FOLDER"
    "$COMPOSE" "$@" "$work/$SONG_PATH" || fail "compose"
}

# shot FILE GEOMETRY: a screenshot of that part of the screen.
shot() { import -window root -crop "$2" +repage "$1" || fail "screenshot"; }

# only_greys FILE: every pixel is one of the palette's four greys.
only_greys() {
    local c
    for c in $(colours "$1"); do
        case $c in '#FFFFFF'|'#C0C0C0'|'#808080'|'#000000') ;; *) fail "$1: colour $c" ;; esac
    done
}

# colours FILE: the distinct colours in a picture, one a line.
colours() { convert "$1" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort -u; }

# The capture tool's --video against tests/tools/ffmpeg_standin.c, a stand-in
# for ffmpeg that records the arguments it receives.
#   ffmpeg_standin CC OUTPUT: builds it with the C compiler CC.
#   video_args_whole RECORD VIDEO SEP: what it recorded in RECORD names VIDEO
#   (as given to --video, its folders split by SEP) whole: the video goes to
#   file:VIDEO.part-N.mp4, the sound comes from a .quillmoss-capture-N-N.wav
#   in VIDEO's folder, and no argument came in pieces.
ffmpeg_standin() { "$1" -O2 -o "$2" "$(dirname "${BASH_SOURCE[0]}")/tools/ffmpeg_standin.c" || fail "building the ffmpeg stand-in"; }
video_args_whole() {
    python3 - "$@" <<'PY'
import re, sys
record, video, sep = sys.argv[1:]
args = open(record, "rb").read().decode("utf-8").split("\0")[:-1]
folder = video.rsplit(sep, 1)[0] if sep in video else "."
files = [a for a in args if a.startswith("file:")]
whole = (len(files) == 2
         and re.fullmatch(re.escape("file:" + folder + sep) + r"\.quillmoss-capture-\d+-\d+\.wav", files[0])
         and re.fullmatch(re.escape("file:" + video) + r"\.part-\d+\.mp4", files[1]))
sys.exit(0 if whole else print("ffmpeg received:", args) or 1)
PY
}
