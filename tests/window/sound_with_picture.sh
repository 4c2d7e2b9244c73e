#!/usr/bin/env bash
# What the audience hears against what it sees: the show with its song
# through a PulseAudio server of its own, whose sink is recorded (as a
# desktop's sound card plays, at a latency of 10 ms) while the show runs;
# at the first notes of the second, third and fourth scenes, the recording
# is matched against the capture tool's render of the song and dated by the
# recorder, and set against the moment the show's clock shows that scene.
#   sound_with_picture.sh SHOW CAPTURE SINK_RECORDER AV_OFFSET
# The sound may come up to EARLY_MS before its picture or LATE_MS after it:
# the window a busy machine and a sound server's own buffering still meet,
# and a song put 0.4 s ahead of the clock does not.
set -u
SHOW=$1 CAPTURE=$2 RECORDER=$3 AV_OFFSET=$4
EARLY_MS=100 LATE_MS=200
. "$(dirname "$0")/../lib.sh"
scratch_folder
on_exit='kill -KILL ${recorder:-} ${other:-} ${pulse:-} 2>/dev/null'
mkdir -p "$work/$SONG_FOLDER"
cp "$(dirname "$SHOW")/$SONG_PATH" "$work/$SONG_PATH" || fail "no song beside $SHOW"

# The second to fourth scenes' starts, and the song rendered up to just past them.
mapfile -t starts < <("$CAPTURE" --scenes | sed -n '2,4s/.* //p')
[ "${#starts[@]}" = 3 ] || fail "the timeline: $("$CAPTURE" --scenes)"
until_ms=$((starts[2] + 3000))
( cd "$work" && "$CAPTURE" --fps 1 --to "$until_ms" --audio "$work/song.wav" -o "$work/frames" >"$work/capture.log" 2>&1 ) ||
    fail "rendering the song: $(cat "$work/capture.log")"

start_pulse "$work"
# Another program already playing, as on a desktop.
pacat --raw /dev/zero & other=$!
"$RECORDER" quillmoss_null "$work/heard.raw" "$work/heard.times" & recorder=$!
wait_for -s "$work/heard.times" || fail "the recorder did not start"
start_show "$work"
at_show_time "$(echo "$until_ms / 1000" | bc)"
press m
wait_exit 5
kill -INT "$recorder"; wait "$recorder" || fail "the recorder failed"; recorder=

"$AV_OFFSET" "$work/heard.raw" "$work/heard.times" "$work/song.wav" "$(cat "$first_frame")" "${starts[@]}" \
    >"$work/offsets" || fail "a scene's first notes were not heard: $(cat "$work/offsets")"
cat "$work/offsets"
while IFS='|' read -r _ at offset _; do
    offset=${offset// /}
    [ "$offset" -ge -"$EARLY_MS" ] && [ "$offset" -le "$LATE_MS" ] ||
        fail "the sound came ${offset} ms after its picture at ${at// /} s (allowed: -$EARLY_MS to $LATE_MS)"
done < <(grep '^| [0-9]' "$work/offsets")
pass "the scenes' first notes heard within -$EARLY_MS..$LATE_MS ms of their pictures"
