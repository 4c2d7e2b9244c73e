#!/usr/bin/env bash
# --fullscreen on screens of every shape, each a private Xvfb of that size,
# the show under valgrind (any write outside the screen's surface is an
# error it reports). A screen the picture fits gets it centred at the
# largest whole scale, black around it; a smaller one gets a clear line and
# the 160 x 128 window instead. "m" ends every run with status 0.
set -u
SHOW=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
on_exit='kill -KILL ${server:-} 2>/dev/null'

# screen | scale (0: too small, a window instead)
while read -r screen scale; do
    start_xvfb "$work/display-$screen" -screen 0 "${screen}x24"
    w=${screen%x*} h=${screen#*x}
    if [ "$scale" = 0 ]; then size=160x128; else size=$screen; fi
    RUNNER="valgrind --error-exitcode=99 --log-file=$work/valgrind.txt" FIRST_FRAME_WAIT=60 WINDOW_SIZE=$size \
        start_show "$work" SDL_AUDIODRIVER=dummy -- --fullscreen
    if [ "$scale" = 0 ]; then
        grep -q "the screen ($screen) is smaller than the picture (160x128): showing it in a window" "$work/err" ||
            fail "$screen: no message: $(cat "$work/err")"
    else
        left=$(((w - 160 * scale) / 2)) top=$(((h - 128 * scale) / 2))
        at_show_time 1  # frames on screen, not just handed over
        shot "$work/full.png" "${screen}+0+0"
        convert "$work/full.png" -crop "$((160 * scale))x$((128 * scale))+$left+$top" +repage "$work/picture.png"
        only_greys "$work/picture.png"
        [ "$(colours "$work/picture.png" | wc -l)" -ge 3 ] || fail "$screen: no picture at +$left+$top"
        # Everything outside the picture is black.
        convert "$work/full.png" -fill black -draw "rectangle $left,$top $((left + 160 * scale - 1)),$((top + 128 * scale - 1))" \
            "$work/around.png"
        [ "$(colours "$work/around.png")" = '#000000' ] || fail "$screen: not black around the picture"
    fi
    press m
    wait_exit 30
    [ "$status" = 0 ] || fail "$screen: status $status: $(grep -A5 'Invalid' "$work/valgrind.txt" | head -20)"
    grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind.txt" || fail "$screen: $(grep 'ERROR SUMMARY' "$work/valgrind.txt")"
    kill -KILL "$server"; wait "$server" 2>/dev/null; server=
    if [ "$scale" = 0 ]; then pass "$screen: one line, the window instead; no memory error"
    else pass "$screen: scale $scale, centred at +$left+$top, black around; no memory error"; fi
done <<'SCREENS'
150x100 0
1280x100 0
100x1024 0
160x300 1
160x128 1
1024x768 6
SCREENS
