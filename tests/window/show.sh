#!/usr/bin/env bash
# The show in a real window: loading line first, only the four greys on
# screen, quit keys end it with status 0, signals do not, and without a
# display the video-mode message and status 1.
set -u
SHOW=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
quiet="SDL_AUDIODRIVER=dummy"

for key in m comma; do
    start_show "$work" $quiet
    [ "$(head -n1 "$work/out")" = "*** Loading... ***" ] || fail "loading line is not first: $(cat "$work/out")"

    if [ "$key" = m ]; then
        geometry=$(xwininfo -root -tree | grep ' 160x128+' | head -n1 | grep -o '160x128+[0-9]*+[0-9]*')
        shot "$work/shot.png" "$geometry"
        only_greys "$work/shot.png"
        greys=$(colours "$work/shot.png" | wc -l)
        [ "$greys" -gt 0 ] || fail "no colours read from the screenshot"
        pass "screen shows only the four greys ($greys of them)"

        # Both signals are delivered before the key reaches the window: had
        # either ended the show, its status would say so.
        kill -INT "$pid"; kill -TERM "$pid"
    fi

    press "$key"
    wait_exit 3
    [ "$status" -lt 128 ] || fail "signal $((status - 128)) ended the show"
    [ "$status" = 0 ] || fail "status $status after '$key'"
    [ "$key" = m ] && pass "SIGINT and SIGTERM are ignored"
    [ "$(echo "$took < 1" | bc)" = 1 ] || fail "'$key' took $took s to end the show"
    pass "'$key' ends the show with status 0 in $took s"
done

# No display, in the default environment (no SDL_VIDEODRIVER): the
# video-mode message with the reason and status 1 at once, never a text-mode
# fallback writing terminal codes; and no music set up.
for display in unset :59999; do
    if [ "$display" = unset ]; then dsp=(-u DISPLAY -u WAYLAND_DISPLAY); else dsp=(DISPLAY=$display); fi
    t0=$(date +%s.%N)
    ( cd "$work" && env -u SDL_VIDEODRIVER "${dsp[@]}" TERM=xterm timeout -k 1 10 "$SHOW" >"$work/out" 2>"$work/err" )
    status=$? took=$(echo "$(date +%s.%N) - $t0" | bc)
    [ "$status" = 1 ] || fail "DISPLAY $display: status $status"
    grep -q '^Could not set 160x128x8 video mode: ..' "$work/out" || fail "DISPLAY $display: no video-mode message: $(head -c 300 "$work/out")"
    [ "$(stat -c %s "$work/out")" -lt 300 ] || fail "DISPLAY $display: $(stat -c %s "$work/out") bytes on stdout"
    [ "$(echo "$took < 5" | bc)" = 1 ] || fail "DISPLAY $display: took $took s"
    grep -q 'Warning' "$work/err" && fail "DISPLAY $display: music was set up after the display failed"
    pass "DISPLAY $display: '$(tail -n1 "$work/out")', status 1 in $took s"
done
