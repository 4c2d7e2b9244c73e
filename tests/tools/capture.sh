#!/usr/bin/env bash
# quillmoss-capture: sequences and their sound match --from, --to and --fps,
# captures repeat byte for byte, a sequence frame equals the single-frame
# capture at the same time (but for the trails, whose ring follows the call
# count), in PNG files (one or two encoders), in a YUV4MPEG2 stream and in an
# MP4; bad input gets a message, a non-zero status and no files.
# (Where the files go, and what is left when a run fails: capture_outputs.sh.)
set -u
CAPTURE=$1 COMPOSE=$2
. "$(dirname "$0")/../lib.sh"
song_folder
cd "$work"

"$CAPTURE" --help >out 2>err || fail "--help: status $?"
grep -q '^usage: quillmoss-capture' out && grep -q -- '--video FILE.mp4' out && [ ! -s err ] || fail "--help: $(cat out err)"
scenes=$("$CAPTURE" --scenes)
[ "$(echo "$scenes" | wc -l)" = 9 ] && [ "$(echo "$scenes" | head -n1)" = "plasma 0" ] &&
    [ "$(echo "$scenes" | tail -n1)" = "credits 153400" ] || fail "--scenes: $scenes"
echo "ok: --help, --scenes"

# 2000 ms at 60 fps: 120 frames; the sound exactly 2 s.
"$CAPTURE" --fps 60 --from 30000 --to 32000 -o a --audio a.wav 2>log >cmd || fail "capture: $(cat log)"
[ "$(ls a | wc -l)" = 120 ] || fail "$(ls a | wc -l) frames for 2000 ms at 60 fps"
[ -f a/frame-00000.png ] && [ -f a/frame-00119.png ] || fail "frame names"
[ "$(soxi -s a.wav)" = 88200 ] || fail "WAV has $(soxi -s a.wav) samples for 2000 ms"
[ "$(soxi -r a.wav)" = 44100 ] && [ "$(soxi -c a.wav)" = 2 ] || fail "WAV is not 44100 Hz stereo"
grep -q '^ffmpeg .*a/frame-%05d.png.*a.wav' cmd || fail "no ffmpeg command: $(cat cmd)"
[ "$(sox a.wav -n stats 2>&1 | awk '/^RMS lev dB/ {print ($4 > -60)}')" = 1 ] || fail "the WAV is silent"
echo "ok: 120 frames and 88200 sound frames for 2000 ms at 60 fps"

"$CAPTURE" --fps 60 --from 30000 --to 32000 -o b --audio b.wav 2>/dev/null >/dev/null || fail capture
diff -r a b >/dev/null || fail "two captures of the same frames differ"
cmp -s a.wav b.wav || fail "two captures of the same sound differ"
echo "ok: captures repeat byte for byte"

"$CAPTURE" --fps 7 --from -1000 --to 1000 --scale 2 -o c --audio c.wav 2>/dev/null >/dev/null || fail capture
[ "$(ls c | wc -l)" = 14 ] || fail "$(ls c | wc -l) frames for 2000 ms at 7 fps"
[ "$(soxi -s c.wav)" = 88200 ] || fail "negative start: $(soxi -s c.wav) samples"
[ "$(identify -format %wx%h c/frame-00000.png)" = 320x256 ] || fail "scale 2 size"
echo "ok: odd rates, negative times and scaling"

# One encoder or two: the same files.
"$CAPTURE" --fps 60 --from 30000 --to 32000 --threads 1 -o a1 >/dev/null 2>&1 || fail capture
"$CAPTURE" --fps 60 --from 30000 --to 32000 --threads 2 -o a2 >/dev/null 2>&1 || fail capture
diff -r a a1 >/dev/null && diff -r a a2 >/dev/null || fail "one or two PNG encoders give other files"
echo "ok: one and two PNG encoders write the same files"

# The Y4M stream: header, then frame n is the --at frame at 30000 + n * 1000 / 60,
# the PGM's grey bytes, at scale 1 and 3.
for scale in 1 3; do
    w=$((160 * scale)) h=$((128 * scale))
    "$CAPTURE" --fps 60 --from 30000 --to 32000 --scale $scale --y4m s$scale.y4m 2>/dev/null || fail "--y4m"
    header="YUV4MPEG2 W$w H$h F60:1 Ip A1:1 Cmono"
    [ "$(head -n1 s$scale.y4m)" = "$header" ] || fail "Y4M header: $(head -n1 s$scale.y4m)"
    size=$(( ${#header} + 1 + 120 * (6 + w * h) ))
    [ "$(stat -c %s s$scale.y4m)" = $size ] || fail "Y4M at scale $scale: $(stat -c %s s$scale.y4m) bytes, not $size"
    for n in $(seq 0 119); do
        t=$(( 30000 + n * 1000 / 60 ))
        "$CAPTURE" --at $t --scale $scale -o one >/dev/null 2>&1 || fail "--at $t"
        cmp -s <(tail -c $((w * h)) one.pgm) <(tail -c +$(( ${#header} + 2 + n * (6 + w * h) + 6 )) s$scale.y4m | head -c $((w * h))) ||
            fail "Y4M frame $n at scale $scale differs from --at $t"
    done
done
echo "ok: the Y4M frames of 2 s are the --at frames, byte for byte, at scales 1 and 3"

# One command to an MP4: 2 s at 60 fps, scale 2, with its sound.
"$CAPTURE" --fps 60 --from 30000 --to 32000 --scale 2 --preset ultrafast --video v.mp4 2>log || fail "--video: $(cat log)"
probe() { ffprobe -v error -select_streams "$1" -show_entries "$2" -of csv=p=0 "$3"; }
[ "$(probe v:0 stream=width,height v.mp4)" = 320,256 ] || fail "MP4 size $(probe v:0 stream=width,height v.mp4)"
[ "$(probe v:0 stream=pix_fmt v.mp4)" = yuv420p ] || fail "MP4 pixel format"
[ "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 v.mp4)" = 120 ] ||
    fail "MP4 frames"
adur=$(probe a:0 stream=duration v.mp4)
[ "$(echo "$adur >= 1.95 && $adur <= 2.1" | bc)" = 1 ] || fail "MP4 sound lasts $adur s"
ls | grep -q 'part\|quillmoss-capture-' && fail "temporary files left: $(ls)"
echo "ok: --video: 120 frames of 320x256 in yuv420p and $adur s of sound, nothing else left"

# The paths --video hands ffmpeg arrive whole, whatever their names hold:
# spaces, quotes, backslashes, a leading dash, letters beyond ASCII.
mkdir standin
ffmpeg_standin cc standin/ffmpeg
for video in "with space/v.mp4" "it's \"quoted\"/v.mp4" 'back\slash\/v.mp4' -v.mp4 "-dash/-v.mp4" "Démo 测试/vidéo.mp4"; do
    folder=$(dirname -- "$video")
    mkdir -p -- "$folder"
    PATH="$work/standin:$PATH" FFMPEG_STANDIN_ARGS="$work/args" "$CAPTURE" --from 0 --to 100 --video "$video" 2>log ||
        fail "--video $video through the stand-in: $(cat log)"
    video_args_whole args "$video" / || fail "--video $video: the paths reached ffmpeg in pieces"
    grep -q '^made by the ffmpeg stand-in' -- "$video" || fail "--video $video: not the stand-in's output"
    ls -A -- "$folder" | grep -q 'part\|quillmoss-capture-' && fail "--video $video left $(ls -A -- "$folder")"
done
echo "ok: --video hands ffmpeg its paths whole (spaces, quotes, backslashes, leading dashes, non-ASCII)"

# Frame n of a sequence is the frame that --at draws at from + n * 1000 / fps.
"$CAPTURE" --fps 3 --from 0 --to 161070 -o seq >/dev/null 2>&1 || fail capture
checked=0
for n in 0 1 40 45 70 100 130 150 200 250 300 330 380 420 459 460 470; do
    t=$(( n * 1000 / 3 ))
    "$CAPTURE" --at $t -o one >/dev/null 2>&1 || fail "--at $t"
    printf -v name 'seq/frame-%05d.png' $n
    if [ $t -ge 61360 ] && [ $t -le 92039 ]; then continue; fi  # the trails
    cmp -s one.png "$name" || fail "frame $n differs from --at $t"
    checked=$((checked + 1))
done
echo "ok: $checked sequence frames equal their single captures"

expect_error() {  # status, then the arguments
    local want=$1; shift
    "$CAPTURE" "$@" >out 2>err
    local got=$?
    [ "$got" = "$want" ] || fail "'$*' gave status $got, not $want"
    [ -s err ] || fail "'$*' printed no message"
}
"$CAPTURE" --version >out 2>err && grep -qx 'quillmoss-capture [0-9][0-9.]*' out && [ ! -s err ] || fail "--version: $(cat out err)"
expect_error 2 --version --scale 2
expect_error 2 --bogus -o x
expect_error 2 --fps 0 -o x
expect_error 2 --fps 1001 -o x
expect_error 2 --fps 10x -o x
expect_error 2 --fps ' 5' -o x
expect_error 2 --fps +5 -o x
expect_error 2 --fps '5 ' -o x
expect_error 2 --from 1e3 -o x
expect_error 2 --y4m a.y4m -o x
expect_error 2 --preset fast -o x
expect_error 2 --fps 60
expect_error 2 --from 5000 --to 4000 -o x
expect_error 2 --at 0
expect_error 2 --at 0 -o x --scale 17
expect_error 2 --at 99999999999 -o x
touch plainfile
expect_error 1 --to 100 -o plainfile/sub
mkdir locked && chmod 500 locked
# Root may write anywhere: try the locked folder as nobody.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups) && chmod 755 "$work"
"${as_user[@]}" "$CAPTURE" --to 100 -o locked/sub >out 2>err
[ $? = 1 ] && grep -q "cannot make the folder locked/sub" err || fail "locked folder: $(cat err)"
[ -e locked/sub ] && fail "a folder was made in the locked folder"
expect_error 1 --to 100 -o d --audio missing-dir/s.wav
[ -e missing-dir/s.wav ] || [ -e missing-dir/s.wav.part ] && fail "a half WAV was left"
expect_error 1 --at 0 -o missing-dir/frame
ls missing-dir 2>/dev/null | grep -q . && fail "a partial frame file was left"
echo "ok: bad input gets a message and a non-zero status, and leaves no files"

# Every number option at the smallest and the largest value it takes, and
# one past each: status 0 for the first two, 2 for the others.
# arguments | status
n=0
while IFS='|' read -r args want; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    eval "timeout -k 1 60 \"\$CAPTURE\" $args" >out 2>err
    got=$?
    [ "$got" = "$want" ] || fail "bounds: '$args' gave status $got, not $want: $(head -c 300 err)"
    [ "$want" = 2 ] && ! grep -q 'must be within\|bad value' err && fail "bounds: '$args': $(cat err)"
    rm -rf b$n b$n.*
done <<CASES
--fps 1 --to 1000 -o b1|0
--fps 1000 --to 100 -o b2|0
--fps 0 --to 100 -o b3|2
--fps 1001 --to 100 -o b4|2
--at 0 --scale 1 -o b5|0
--at 0 --scale 16 -o b6|0
--at 0 --scale 0 -o b7|2
--at 0 --scale 17 -o b8|2
--to 100 --threads 1 -o b9|0
--to 100 --threads 64 -o b10|0
--to 100 --threads 0 -o b11|2
--to 100 --threads 65 -o b12|2
--at -2147483648 -o b13|0
--at 2147483647 -o b14|0
--at -2147483649 -o b15|2
--at 2147483648 -o b16|2
--from -2147483648 --to -2147483000 --fps 1 -o b17|0
--from 2147483000 --to 2147483647 --fps 1 -o b18|0
--from -2147483649 --to 0 -o b19|2
--from 0 --to 2147483648 -o b20|2
CASES
echo "ok: every number option at its bounds and one past each"

# Stretches that begin or end at odd times (before 0, off the grid of 44.1
# samples a millisecond, past the song) are cut, sample for sample, from one
# render of the whole song.
"$CAPTURE" --fps 1 --from -5000 --to 172000 -o whole --audio whole.wav >/dev/null 2>&1 || fail "whole render"
floor441() { echo "($1 * 441 - (($1 < 0) * 9)) / 10" | bc; }  # floor(ms * 44.1)
zero=$(floor441 -5000)
for stretch in "-1500 500" "-7 3" "13 27" "1 2" "100000 100001" "160990 161300" "170000 171000" "-3000 -1000"; do
    set -- $stretch
    "$CAPTURE" --fps 1 --from "$1" --to "$2" -o part --audio part.wav >/dev/null 2>&1 || fail "--from $1 --to $2"
    first=$(floor441 "$1") count=$(($(floor441 "$2") - $(floor441 "$1")))
    [ "$(soxi -s part.wav)" = "$count" ] || fail "--from $1 --to $2: $(soxi -s part.wav) samples, not $count"
    cmp -s <(tail -c +45 part.wav) <(tail -c +$((45 + (first - zero) * 4)) whole.wav | head -c $((count * 4))) ||
        fail "--from $1 --to $2 differs from the whole render"
    rm -rf part part.wav
done
echo "ok: 8 odd stretches of sound equal their cut from one whole render, sample for sample"

# The ffmpeg command printed for a folder of frames is one a shell takes
# word for word, whatever the folder's and the WAV's names hold.
"$CAPTURE" --fps 10 --to 200 -o "it's a folder" --audio "it's.wav" >out 2>err || fail "frames into it's a folder: $(cat err)"
words=$(sh -c "set -- $(sed 's/^ffmpeg //' out); printf '%s\n' \"\$@\"")
echo "$words" | grep -qx "it's a folder/frame-%05d.png" && echo "$words" | grep -qx "it's.wav" ||
    fail "the printed ffmpeg command does not give the names back: $(cat out)"
rm -rf "it's a folder" "it's.wav"
echo "ok: the printed ffmpeg command quotes the folder's and the WAV's names for the shell"

# Without the song (none in the working folder, none beside a copy of the
# program), a sequence ends with the credits; sound cannot be had.
mv "$SONG_TOP" away.app
mkdir lone && cp "$CAPTURE" lone/ && CAPTURE=$PWD/lone/$(basename "$CAPTURE")
"$CAPTURE" --fps 1 --from 155000 -o tail >/dev/null 2>&1 || fail capture
[ "$(ls tail | wc -l)" = 7 ] || fail "$(ls tail | wc -l) frames from 155000 to 161070 at 1 fps"
# The advice fits what was asked for: a video may go without sound
# (--silent), a WAV needs the song.
expect_error 1 --to 100 -o e --audio e.wav
[ -e e.wav ] && fail "a WAV without a song"
grep -q 'cannot find the song.*--audio needs it' err && ! grep -q -- '--silent' err || fail "no song: $(cat err)"
expect_error 2 --to 100 --silent -o e --audio e.wav
grep -q -- '--silent goes with --video' err || fail "--silent --audio: $(cat err)"
expect_error 1 --to 100 --video e.mp4
grep -q 'add --silent for a video without sound' err || fail "--video without a song: $(cat err)"
[ -e e.mp4 ] && fail "an MP4 without a song"
"$CAPTURE" --to 100 --silent --video e.mp4 >/dev/null 2>&1 && [ -s e.mp4 ] || fail "--silent --video"
[ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 e.mp4)" = video ] || fail "--silent: not picture alone"
echo "ok: without a song the capture ends at 161070 ms; --audio and --video fail, --silent --video has no sound"

