# Helpers for the end-to-end tests: run the show in a real window under the
# Xvfb that with-xvfb.sh started, press keys, look at the screen.
# The show ignores SIGINT and SIGTERM, so stray runs are ended with KILL.

fail() { echo "FAIL: $*" >&2; [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; exit 1; }
pass() { echo "ok: $*"; }

# start_show DIR [ENV=VALUE ...] [-- OPTION ...]: starts the show in DIR with
# those environment settings and options, waits for its window.
# RUNNER, if set, is a command prefix (say, to run as another user). SHIM, if
# set, is the path of libflipcount.so: it is preloaded and writes the time of
# the first frame to $first_frame, for since_first_frame. WINDOW_SIZE is the
# size of window to wait for (160x128).
start_show() {
    local dir=$1; shift
    local envs=() options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    options=("$@")
    first_frame="$dir/first-frame"
    rm -f "$first_frame"
    [ -n "${SHIM:-}" ] && envs+=(LD_PRELOAD="$SHIM" FLIPCOUNT_FIRST="$first_frame")
    ( cd "$dir" && exec env "${envs[@]}" ${RUNNER:-} "$SHOW" "${options[@]}" >"$dir/out" 2>"$dir/err" ) &
    pid=$!
    started=$(date +%s.%N)
    for _ in $(seq 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q " ${WINDOW_SIZE:-160x128}+"; then
            # Under with-sdl12-compat.sh: the show must really run on it.
            if [ -n "${SDL_EXPECT:-}" ] && ! grep -q "$SDL_EXPECT" "/proc/$pid/maps" 2>/dev/null; then
                fail "the show does not run on $SDL_EXPECT"
            fi
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the show exited before its window appeared: $(cat "$dir/out" "$dir/err")"
        sleep 0.05
    done
    fail "no ${WINDOW_SIZE:-160x128} window appeared"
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

# start_xvfb FILE: starts an X server of the test's own (so that it can be
# killed), sets DISPLAY and `server`; FILE receives the display number.
start_xvfb() {
    Xvfb -displayfd 3 -noreset -nolisten tcp 3>"$1" 2>/dev/null &
    server=$!
    wait_for -s "$1" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$1")"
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

# since_first_frame: seconds from the show's first frame (written by the
# libflipcount.so shim that start_show preloads when SHIM is set) to now.
since_first_frame() {
    wait_for -s "$first_frame" || fail "the show presented no frame"
    echo "$(date +%s.%N) - $(cat "$first_frame")" | bc
}

# scratch_folder: a fresh folder in $work, removed when the test exits, after
# any show still running is killed and after $on_exit, a command the test may
# set (stopping a server of its own, say). It is made writable again first,
# for the tests that lock parts of it.
scratch_folder() {
    work=$(mktemp -d)
    trap 'eval "${on_exit:-}"; [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
}

# song_folder [COMPOSE ARGS...]: makes a temporary working folder, `work`,
# with a song by $COMPOSE where the show and the capture tool look for it.
song_folder() {
    scratch_folder
    mkdir -p "$work/Quillmoss.app/Contents/Resources"
    "$COMPOSE" "$@" "$work/Quillmoss.app/Contents/Resources/fif.mod" || fail "compose"
}
