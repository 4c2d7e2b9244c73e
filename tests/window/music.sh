#!/usr/bin/env bash
# The show with its music, in a real window, through one audio output:
#   music.sh SHOW COMPOSE SHIM pulse   a PulseAudio server of its own
#                                          (user mode, one null sink)
#   music.sh SHOW COMPOSE SHIM sdl     SDL's output with SDL's dummy
#                                          driver: real time, no device
# On both: a short song ends the show by itself about when the song ends; a
# quit key ends it at once. Through PulseAudio: the sound reaches the sink; a
# stopped server does not hold the quit key up; a killed server does not cut
# the show short. Through SDL: a missing or unreadable module, or no sound
# device, gives its warning and a silent show.
# Times are measured from the show's first frame or from the key press.
set -u
SHOW=$1 COMPOSE=$2 SHIM=$3 OUTPUT=$4
. "$(dirname "$0")/../lib.sh"
song_folder --patterns 2
on_exit='kill -KILL ${recorder:-} ${pulse:-} 2>/dev/null'
SONG=15.34  # two patterns of 64 rows at speed 6, 125 BPM, the last row a tick short
# How long the end may take after a quit key with the server stopped: 2 s,
# more under ThreadSanitizer, whose own work at exit takes a second.
STOP_LIMIT=${STOP_LIMIT:-2}
# How long a quit key may take to end the show: 1 s, more under
# ThreadSanitizer, whose exit alone takes about a second.
QUIT_LIMIT=${QUIT_LIMIT:-1}
# The latest a song's end may end the show is the plain build's to hold.
# An instrumented build (INSTRUMENTED=1, ThreadSanitizer) is here for its
# races: it must end by itself, with status 0 and no report, no sooner than
# the song, but may take longer on a busy machine.
INSTRUMENTED=${INSTRUMENTED:-0}

case $OUTPUT in
    pulse) start_pulse "$work"; audio=() ;;
    sdl) export PULSE_SERVER=unix:/nonexistent; audio=(SDL_AUDIODRIVER=dummy) ;;
    *) fail "unknown output $OUTPUT" ;;
esac

# ends_between LOW HIGH: the show ends by itself, status 0, between LOW and
# HIGH seconds after its first frame; sets `at` to that time.
ends_between() {
    local high=$2
    [ "$INSTRUMENTED" = 1 ] && high=60
    wait_exit 60
    at=$(since_first_frame)
    [ "$status" = 0 ] || fail "$OUTPUT: status $status at the song's end: $(grep -v ^ALSA "$work/err" | head -n 40)"
    [ "$(echo "$at >= $1 && $at <= $high" | bc)" = 1 ] || fail "$OUTPUT: the show ended $at s after its first frame (song $SONG s)"
}

start_show "$work" "${audio[@]}"
[ "$OUTPUT" = pulse ] && { parec -d quillmoss_null.monitor --raw >"$work/heard.raw" & recorder=$!; }
# A fresh PulseAudio sink takes one or two seconds to start playing: the
# song skips what it missed meanwhile and ends on time all the same.
ends_between 15.0 "$(echo "$SONG + 1" | bc)"
[ -s "$work/err" ] && fail "$OUTPUT: warnings with a playable song: $(cat "$work/err")"
pass "$OUTPUT: the song's end ends the show $at s after its first frame, status 0"
if [ "$OUTPUT" = pulse ]; then
    kill "$recorder"; wait "$recorder" 2>/dev/null; recorder=
    rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/heard.raw" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
    [ -n "$rms" ] && [ "$(echo "$rms > -40" | bc)" = 1 ] || fail "no sound reached the sink (RMS ${rms:-none} dBFS)"
    pass "pulse: the song reached the sink (RMS $rms dBFS)"
fi

start_show "$work" "${audio[@]}"
at_show_time 2
press m
wait_exit 3
[ "$status" = 0 ] || fail "$OUTPUT: status $status"
[ "$(echo "$took < $QUIT_LIMIT" | bc)" = 1 ] || fail "$OUTPUT: 'm' took $took s during the song"
pass "$OUTPUT: 'm' during the song ends it in $took s"

if [ "$OUTPUT" = pulse ]; then
    # A server that stops answering holds libmikmod inside its write.
    start_show "$work"
    at_show_time 2
    kill -STOP "$pulse"
    at_show_time 3
    press comma
    wait_exit 4
    kill -CONT "$pulse"
    [ "$status" = 0 ] || fail "stopped server: status $status: $(grep -v ^ALSA "$work/err" | head -n 60)"
    [ "$(echo "$took < $STOP_LIMIT" | bc)" = 1 ] || fail "stopped server: ',' took $took s"
    pass "pulse: with the server stopped, ',' ends the show in $took s, status 0"

    # A server that does not answer from the start: the quit key works as
    # soon as the window is open...
    kill -STOP "$pulse"
    SHIM= start_show "$work"
    press m
    wait_exit 4
    [ "$status" = 0 ] && [ "$(echo "$took < $QUIT_LIMIT" | bc)" = 1 ] ||
        fail "server stopped before the start: 'm' gave status $status in $took s"
    # ...and after 2 s the show goes on without sound, and ends on a key.
    start_show "$work"
    at=$(since_first_frame)
    grep -q '^Warning: Could not initialize sound (the sound output did not answer within 2000 ms)$' "$work/err" ||
        fail "server stopped before the start: $(cat "$work/err")"
    at_show_time 1
    press comma
    wait_exit 4
    kill -CONT "$pulse"
    [ "$status" = 0 ] && [ "$(echo "$took < $STOP_LIMIT" | bc)" = 1 ] || fail "silent show: ',' gave status $status in $took s"
    pass "pulse: with the server stopped before the start, 'm' works at once; after 2 s a silent show, ',' ends it"

    # A server that stops answering mid-song: the song goes on silently and
    # the show ends when the song would have.
    start_show "$work"
    at_show_time 4
    kill -STOP "$pulse"
    ends_between 14.8 17.5
    kill -CONT "$pulse"
    pass "pulse: with the server stopped at 4 s, the show ends $at s after its first frame, status 0"

    # A server that stops answering in the song's last seconds: the show
    # still ends within a second of when the song would have.
    start_show "$work"
    at_show_time "$(echo "$SONG - 1.5" | bc)"
    kill -STOP "$pulse"
    ends_between "$(echo "$SONG - 0.5" | bc)" "$(echo "$SONG + 1" | bc)"
    kill -CONT "$pulse"
    pass "pulse: with the server stopped 1.5 s before the song's end, the show ends $at s after its first frame"

    # A server that dies mid-song: the song goes on silently at its own pace.
    start_show "$work"
    at_show_time 4
    kill -KILL "$pulse"; wait "$pulse" 2>/dev/null; pulse=
    at_show_time 8
    still_running || fail "killed server: the show ended $(since_first_frame) s after its first frame"
    ends_between 14.8 17.5
    pass "pulse: with the server killed at 4 s, the show goes on and ends $at s after its first frame"
    exit 0
fi

check_silent_show() {  # what, SDL audio driver, expected warning
    start_show "$work" SDL_AUDIODRIVER="$2"
    still_running || fail "$1: the show stopped"
    press m
    wait_exit 3
    [ "$status" = 0 ] || fail "$1: status $status"
    grep -q "^$3" "$work/err" || fail "$1: expected '$3', got: $(cat "$work/err")"
}

rm "$work/$SONG_PATH"
check_silent_show "missing module" dummy "Warning: Could not load module ("
pass "missing module: load warning, silent show, 'm' ends it"

mkdir "$work/$SONG_PATH"
check_silent_show "a folder at the module path" dummy "Warning: Could not load module ("
rmdir "$work/$SONG_PATH"
pass "unreadable module (a folder): load warning, silent show"

"$COMPOSE" --patterns 2 "$work/$SONG_PATH"
if [ "${SDL_EXPECT:-}" = sdl12-compat ]; then
    # There libmikmod 3.3.11 reaches its ALSA output, which aborts the
    # process when no ALSA device opens (README, Known limits).
    echo "skip: no sound device on sdl12-compat"
    exit 0
fi
# No usable output: SDL's audio has no such driver, and no sound server.
check_silent_show "no sound device" no-such-driver "Warning: Could not initialize sound ("
grep -q "Could not load module" "$work/err" && fail "a load was attempted after a failed init"
pass "no sound device: init warning, no load attempt"
