#!/usr/bin/env bash
# Every command of the README, as written, in the order written, in a fresh
# copy of the working tree's tracked files (a newcomer's clone: the first
# `make run` builds everything): each line of its ```sh blocks, with a
# scratch HOME (so that ~/.local is the test's own; the caches stay the
# contributor's) and a private 1280 x 1024 Xvfb. A line that starts the show
# is run in the background: its window must have the size the README
# promises (what --scale, --fullscreen and --scale auto make on this screen),
# it must draw, and "m" must end it with status 0, the music playing (a
# PulseAudio server of the test's own). Every other line must end with status 0.
# `make test` is the one line not run: this test is part of it.
#   readme.sh SOURCE_DIR SHIM
set -u
SRC=$1 SHIM=$2
. "$(dirname "$0")/../lib.sh"
scratch_folder
on_exit='kill -KILL ${server:-} ${pulse:-} 2>/dev/null'
SCREEN_W=1280 SCREEN_H=1024
start_xvfb "$work/display" -screen 0 ${SCREEN_W}x${SCREEN_H}x24
start_pulse "$work"   # a desktop's sound server, for the music
# The contributor's caches stay theirs: what a newcomer's second clone
# finds, and what this run's builds already filled (compiled objects, the
# libraries built from Debian's sources for the page, Windows and the cores).
. "$SRC/scripts/dep-cache.sh"
export QUILLMOSS_CACHE=$cache_root
command -v ccache >/dev/null && CCACHE_DIR=$(ccache -k cache_dir) && export CCACHE_DIR
export HOME="$work/home"
mkdir -p "$HOME" "$work/clone"
git -C "$SRC" ls-files -z | (cd "$SRC" && xargs -0 cp --parents -t "$work/clone") || fail "copying the tracked files"
CLONE=$work/clone
# Not the jobserver of the make that may be running this test.
unset MAKEFLAGS MFLAGS MAKELEVEL

# window_for LINE: the window size the line's options give on this screen.
window_for() {
    local k
    if [[ $1 == *--fullscreen* ]]; then echo "${SCREEN_W}x${SCREEN_H}"; return; fi
    if [[ $1 =~ --scale\ ([1-8]) ]]; then k=${BASH_REMATCH[1]}
    else  # --scale auto: the largest that fits in half the screen's height
        k=$((SCREEN_W / 160 < SCREEN_H / 2 / 128 ? SCREEN_W / 160 : SCREEN_H / 2 / 128))
        ((k > 8)) && k=8
    fi
    echo "$((160 * k))x$((128 * k))"
}

# run_show LINE: the line in the background; its window, a frame, "m".
run_show() {
    local size
    size=$(window_for "$1")
    first_frame="$work/first-frame"
    rm -f "$first_frame"
    LD_PRELOAD="$SHIM" FLIPCOUNT_FIRST="$first_frame" bash -c "$1" >"$work/out" 2>"$work/err" &
    pid=$!
    wait_for_window " $size+" 600 || fail "'$1': no $size window: $(tail -n 5 "$work/out" "$work/err")"
    dir=$work wait_for_first_frame 10
    press m
    wait_exit 10
    [ "$status" = 0 ] || fail "'$1': status $status after 'm': $(tail -n 5 "$work/err")"
    grep -q Warning "$work/err" && fail "'$1': $(grep Warning "$work/err")"
    pass "$1: a $size window with the music, 'm' ends it"
}


lines=$(awk '/^```sh$/ {on = 1; print "#block"; next} /^```/ {on = 0} on' "$CLONE/README.md")
[ -n "$lines" ] || fail "no sh blocks in the README"
ran=0
while IFS= read -r line; do
    if [ "$line" = "#block" ]; then cd "$CLONE"; continue; fi   # each block starts at the top of the clone
    cmd=${line%%  #*}                                            # the comment after the command
    cmd=${cmd%"${cmd##*[![:space:]]}"}
    [ -n "$cmd" ] || continue
    case $cmd in
        "make test") echo "skip: $cmd (this test is part of it)"; continue ;;
        cd\ *) eval "$cmd" || fail "'$cmd'"; pass "$cmd"; continue ;;
        export\ *) eval "$cmd"; pass "$cmd"; continue ;;
    esac
    if [[ $cmd =~ ^(make\ run|quillmoss)( |$) ]] && [[ $cmd != *--help* && $cmd != *--version* ]]; then
        run_show "$cmd"
    else
        timeout -k 5 900 bash -c "$cmd" </dev/null >"$work/out" 2>"$work/err"
        status=$?
        [ "$status" = 0 ] || fail "'$cmd': status $status: $(tail -n 5 "$work/out" "$work/err")"
        pass "$cmd: $(tail -n 1 "$work/out" | cut -c1-100)"
    fi
    ran=$((ran + 1))
    # What some lines promise beyond their status.
    case $cmd in
        *--version*) grep -q '^quillmoss [0-9]' "$work/out" || fail "'$cmd': $(cat "$work/out")" ;;
        *--help*) grep -q '^usage: quillmoss' "$work/out" || fail "'$cmd': $(cat "$work/out")" ;;
        "make web"*) [ -s "$CLONE/build-web/quillmoss.html" ] || fail "make web: no build-web/quillmoss.html" ;;
        "make libretro"*) folder=build-libretro; [[ $cmd =~ ARCH=([a-z0-9]+) ]] && folder+=-${BASH_REMATCH[1]}
            [ -s "$CLONE/$folder/quillmoss_libretro.so" ] && [ -s "$CLONE/$folder/quillmoss_libretro.info" ] ||
                fail "$cmd: no $folder/quillmoss_libretro.so and .info" ;;
        "make install"*) [ -x "$HOME/.local/bin/quillmoss" ] || fail "make install: no ~/.local/bin/quillmoss" ;;
        "make uninstall"*)
            left=$(find "$HOME/.local" -type f)
            [ -z "$left" ] || fail "make uninstall left: $left"
            [ -e "$HOME/.local/share/quillmoss" ] && fail "make uninstall left share/quillmoss" ;;
        *--video\ *) f=${cmd##*--video }; f=${f%% *}
            ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$f" | sort | tr '\n' ' ' | grep -q 'audio video' ||
                fail "'$cmd': $f has not both a picture and a sound stream" ;;
    esac
done <<<"$lines"
echo "ok: $ran commands of the README ran as written"
