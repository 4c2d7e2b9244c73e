#!/usr/bin/env bash
# The show keeps its own time when the system clock is stepped (NTP setting
# a Raspberry Pi's clock after boot, a laptop's after a suspend, a user):
# libfaketime steps the show's wall clock by two hours, forward and back,
# 2.5 s into the show, and a second later the window still shows the
# plasma of that moment, one of the capture tool's frames of 2.5..6 s.
#   clock.sh SHOW CAPTURE SHIM
set -u
SHOW=$1 CAPTURE=$2 shim=$3
. "$(dirname "$0")/../lib.sh"
scratch_folder
faketime=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1)
[ -n "$faketime" ] || fail "libfaketime is not installed (scripts/install-deps test)"

"$CAPTURE" --from 2500 --to 6000 --fps 1000 --y4m "$work/moments.y4m" 2>/dev/null || fail "the capture tool"

# showing_a_moment: the window shows one of the frames of moments.y4m (a
# screenshot taken while a frame is being put up may catch it half-drawn:
# three tries).
showing_a_moment() {
    local geometry
    geometry=$(xwininfo -root -tree | grep ' 160x128+' | head -n1 | grep -o '160x128+[0-9]*+[0-9]*')
    for _ in 1 2 3; do
        shot "$work/shot.png" "$geometry"
        convert "$work/shot.png" -depth 8 gray:"$work/shot.gray"
        python3 - "$work/shot.gray" "$work/moments.y4m" <<'EOF' && return 0
import sys
shot = open(sys.argv[1], 'rb').read()
data = open(sys.argv[2], 'rb').read()
first = data.index(b'\n') + 1
frames = {data[at + 6:at + 6 + 20480] for at in range(first, len(data), 20486)}
sys.exit(0 if shot in frames else 1)
EOF
    done
    return 1
}

for step in +7200 -7200; do
    echo +0 >"$work/offset"
    # (start_show's own SHIM would preload the shim alone.)
    first_frame="$work/first-frame"
    start_show "$work" SDL_AUDIODRIVER=dummy LD_PRELOAD="$faketime:$shim" FLIPCOUNT_FIRST="$first_frame" \
        FAKETIME_TIMESTAMP_FILE="$work/offset" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1
    wait_for_first_frame 5
    at_show_time 2.5
    echo "$step" >"$work/offset.new" && mv "$work/offset.new" "$work/offset"
    at_show_time 3.5
    showing_a_moment || fail "the wall clock stepped by $step s: the window no longer shows the show's moment"
    press m
    wait_exit 5
    [ "$status" = 0 ] || fail "status $status after 'm'"
    pass "the wall clock stepped by $step s 2.5 s into the show: the picture goes on from where it was"
done
