#!/usr/bin/env bash
# The Windows build (make windows), as its users get it: the zip unpacked,
# each program run under Wine in a private Xvfb with a Wine prefix of the
# test's own.
#   - quillmoss-capture.exe: frames at each scene's first and last
#     millisecond and more, and a 2-s WAV, byte for byte as the Linux build's;
#   - quillmoss.exe: a 160 x 128 window of the four greys, "m" and "," end it
#     with status 0 within 1 s, a short song ends it by itself, --scale 3
#     gives 480 x 384, the music reaches a PulseAudio server of the test's
#     own, a missing or broken module gives the warning and a silent show.
# Under Wine there is no preloaded shim to report the first frame: it is the
# moment the window first shows a picture (more than one colour).
#   windows.sh ZIP LINUX_CAPTURE COMPOSE
set -u
ZIP=$(readlink -f "$1") LINUX_CAPTURE=$(readlink -f "$2") COMPOSE=$(readlink -f "$3")
. "$(dirname "$0")/../lib.sh"
scratch_folder
on_exit='wineserver -k 2>/dev/null; kill -KILL ${recorder:-} ${pulse:-} ${server:-} 2>/dev/null'
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
start_xvfb "$work/display" -screen 0 1024x768x24
start_pulse "$work"
cd "$work" && unzip -q "$ZIP" || fail "unzip"
app="$work/Quillmoss"
for f in quillmoss.exe quillmoss-capture.exe "$SONG_PATH" README.txt; do
    [ -s "$app/$f" ] || fail "the zip has no $f"
done
cmp -s "$app/$SONG_PATH" "$(dirname "$LINUX_CAPTURE")/$SONG_PATH" ||
    fail "the zip's soundtrack is not the Linux build's"
pass "the zip holds both programs, the soundtrack where the show reads it, and README.txt"

# Programs as Windows ships them: stripped, holding no path of the build
# folder, exporting nothing; a README with Windows' line endings.
build_folder=$(dirname "$(dirname "$ZIP")")
for exe in quillmoss.exe quillmoss-capture.exe; do
    x86_64-w64-mingw32-objdump -h "$app/$exe" | grep -q '\.debug' && fail "$exe is not stripped"
    x86_64-w64-mingw32-objdump -p "$app/$exe" | grep -q 'Export Table' && fail "$exe exports: $(x86_64-w64-mingw32-objdump -p "$app/$exe" | grep -c SDL_) SDL_ functions and more"
    grep -qaF "$build_folder" "$app/$exe" && fail "$exe holds the build folder's path $build_folder"
done
[ "$(grep -c $'\r$' "$app/README.txt")" = "$(wc -l <"$app/README.txt")" ] || fail "README.txt has lines without a CR"
# Their resources: the show's icon (a PNG inside) and version information.
for exe in quillmoss.exe quillmoss-capture.exe; do
    x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$app/$exe" "$work/rsrc" || fail "$exe has no resources"
    python3 - "$work/rsrc" "$(dirname "$LINUX_CAPTURE")/quillmoss.png" "${exe%.exe}" <<'PY' || fail "$exe: its icon or version information is missing"
import sys
rsrc, icon, name = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3]
words = lambda *texts: all(t.encode("utf-16-le") in rsrc for t in texts)
sys.exit(0 if icon in rsrc and words("VS_VERSION_INFO", "ProductName", "Quillmoss", "OriginalFilename", name + ".exe")
         else 1)
PY
done
pass "both programs stripped, exporting nothing, holding no build path, with the show's icon and version information; README.txt with CRLF line endings"
wine wineboot -i >/dev/null 2>&1 || fail "wineboot"
# Xvfb runs no window manager, and Wine's X11 driver waits 2 s for one to
# withdraw a closing window unless its windows are left unmanaged.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || fail "wine reg"
cd "$app" || fail "cd"

# ------------------------------------------------------------ the capture tool

times=()
while read -r name start; do times+=("$start"); done < <("$LINUX_CAPTURE" --scenes)
for ((i = 0; i < ${#times[@]}; i++)); do
    if ((i + 1 < ${#times[@]})); then lasts+=($((times[i + 1] - 1))); else lasts+=(161070); fi
done
table=("${times[@]}" "${lasts[@]}" -1 -5000 77777 200000 -2147483648 2147483647)
[ ${#table[@]} -ge 20 ] || fail "only ${#table[@]} times"
mkdir "$work/linux"
for ms in "${table[@]}"; do
    wine ./quillmoss-capture.exe --at "$ms" -o "w$ms" --scale 2 >/dev/null 2>"$work/err" || fail "--at $ms: $(cat "$work/err")"
    (cd "$(dirname "$LINUX_CAPTURE")" && "$LINUX_CAPTURE" --at "$ms" -o "$work/linux/l$ms" --scale 2) || fail "Linux --at $ms"
    for ext in raw pgm png; do
        cmp -s "w$ms.$ext" "$work/linux/l$ms.$ext" || fail "--at $ms: the .$ext differs from the Linux build's"
    done
done
pass "${#table[@]} frames (.raw, .pgm, .png) as the Linux build's, byte for byte"

wine ./quillmoss-capture.exe --from 30000 --to 32000 --fps 5 --audio w.wav -o wframes >/dev/null 2>"$work/err" ||
    fail "--audio: $(cat "$work/err")"
(cd "$(dirname "$LINUX_CAPTURE")" && "$LINUX_CAPTURE" --from 30000 --to 32000 --fps 5 --audio "$work/linux/l.wav" \
    -o "$work/linux/frames" >/dev/null 2>&1) || fail "Linux --audio"
cmp -s w.wav "$work/linux/l.wav" || fail "the 2-s WAV differs from the Linux build's"
for f in "$work"/linux/frames/*.png; do
    cmp -s "$f" "wframes/$(basename "$f")" || fail "$(basename "$f") differs from the Linux build's"
done
pass "a 2-s WAV and its PNG frames as the Linux build's, byte for byte"

# Paths with Windows separators and a drive letter (Wine maps Z: to /).
mkdir sub
wine ./quillmoss-capture.exe --at 15340 -o 'nosuch\frame' >/dev/null 2>&1 && fail "a missing folder was written into"
wine ./quillmoss-capture.exe --at 15340 -o 'sub\frame' >/dev/null 2>"$work/err" || fail "sub\\frame: $(cat "$work/err")"
cmp -s sub/frame.raw w15340.raw || fail "sub\\frame.raw"
wine ./quillmoss-capture.exe --at 15340 -o "Z:${app//\//\\}\\sub\\drive" >/dev/null 2>"$work/err" || fail "Z: path: $(cat "$work/err")"
cmp -s sub/drive.raw w15340.raw || fail "the drive-letter path"
wine ./quillmoss-capture.exe --from 0 --to 1000 --fps 2 -o 'sub\seq' >"$work/out" 2>"$work/err" || fail "sub\\seq"
[ "$(ls sub/seq | grep -c '\.png$')" = 2 ] || fail "sub\\seq: $(ls sub/seq)"
# The ffmpeg command it prints is cmd's: double quotes, one kind of slash.
grep -q '^ffmpeg -framerate 2 -i "sub\\seq\\frame-%05d.png" -c:v' "$work/out" || fail "the ffmpeg command for cmd: $(cat "$work/out")"
wine ./quillmoss-capture.exe --sheet 'sub\sheet.png' >/dev/null 2>&1 && [ -s sub/sheet.png ] || fail "--sheet"
wine ./quillmoss-capture.exe --from 0 --to 500 --y4m 'sub\v.y4m' >/dev/null 2>&1 || fail "--y4m"
"$LINUX_CAPTURE" --from 0 --to 500 --y4m "$work/linux/v.y4m" >/dev/null 2>&1
cmp -s sub/v.y4m "$work/linux/v.y4m" || fail "--y4m differs from the Linux build's"
wine ./quillmoss-capture.exe --from 0 --to 500 --y4m - 2>/dev/null >stdout.y4m || fail "--y4m -"
cmp -s stdout.y4m "$work/linux/v.y4m" || fail "--y4m - differs from the Linux build's ($(stat -c %s stdout.y4m) bytes, not $(stat -c %s "$work/linux/v.y4m"))"
pass "paths with backslashes and a drive letter; --sheet; --y4m, to a file and to standard output, as the Linux build's"

# Folders named with accents, CJK letters and spaces: every output written
# there byte for byte as the Linux build's; the tool started by its full path
# from another folder finds the song beside itself in such a folder.
uni="$work/Démo 测试 ü"
mkdir -p "$uni" && cp -r "$app" "$uni/" || fail "copying the programs"
(cd "$work" && wine "$uni/Quillmoss/quillmoss-capture.exe" --from 30000 --to 32000 --fps 5 --audio "$uni/w.wav" \
    -o "$uni/frames" >/dev/null 2>"$work/err") || fail "--audio and -o into $uni: $(cat "$work/err")"
cmp -s "$uni/w.wav" "$work/linux/l.wav" || fail "the WAV in $uni differs from the Linux build's"
for f in "$work"/linux/frames/*.png; do
    cmp -s "$f" "$uni/frames/$(basename "$f")" || fail "$(basename "$f") in $uni differs from the Linux build's"
done
wine ./quillmoss-capture.exe --at 15340 -o "$uni/shot" >/dev/null 2>"$work/err" || fail "--at into $uni: $(cat "$work/err")"
cmp -s "$uni/shot.raw" w15340.raw || fail "--at into $uni: the frame differs"
wine ./quillmoss-capture.exe --from 0 --to 500 --y4m "$uni/v.y4m" >/dev/null 2>&1 && cmp -s "$uni/v.y4m" "$work/linux/v.y4m" ||
    fail "--y4m into $uni"
wine ./quillmoss-capture.exe --sheet "$uni/sheet.png" >/dev/null 2>&1 && cmp -s "$uni/sheet.png" sub/sheet.png ||
    fail "--sheet into $uni"
wine ./quillmoss-capture.exe --at 15340 -o "$uni/nosuch/shot" >/dev/null 2>"$work/err"
grep -q "Démo 测试 ü" "$work/err" || fail "the message does not name the folder as it is: $(cat "$work/err")"
rm -rf "$uni"
pass "--audio, -o, --at, --y4m and --sheet into 'Démo 测试 ü' as the Linux build's; the song found beside the program there; messages in UTF-8"

# No ffmpeg.exe on the PATH: the same one line as on Linux, status 1, nothing left.
wine ./quillmoss-capture.exe --from 0 --to 500 --video 'sub\v.mp4' >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] && grep -q 'needs ffmpeg, which is not on PATH; put ffmpeg.exe' "$work/err" && ! grep -q apt-get "$work/err" ||
    fail "--video without ffmpeg: $status $(cat "$work/err")"
[ -z "$(ls sub | grep -i 'mp4\|part\|quillmoss-capture')" ] || fail "--video left $(ls sub)"
pass "--video without ffmpeg.exe: one line, status 1, nothing written"

# With a stand-in ffmpeg.exe (tests/tools/ffmpeg_standin.c) on the PATH, the
# paths --video hands it arrive whole, as Windows' C runtime splits a command
# line: spaces, a quote, a leading dash, letters beyond the ANSI code page.
standin="$work/stand in ü"
mkdir "$standin" && ffmpeg_standin x86_64-w64-mingw32-gcc "$standin/ffmpeg.exe"
for video in 'sub dir\v.mp4' "it's\v.mp4" -v.mp4 '-dash\-v.mp4' 'Démo 测试\vidéo.mp4'; do
    folder=${video%\\*}
    [ "$folder" = "$video" ] && folder=.
    mkdir -p -- "$folder"
    WINEPATH="Z:${standin//\//\\}" FFMPEG_STANDIN_ARGS="Z:${work//\//\\}\\args" \
        wine ./quillmoss-capture.exe --from 0 --to 100 --video "$video" >/dev/null 2>"$work/err" ||
        fail "--video $video through the stand-in: $(cat "$work/err")"
    video_args_whole "$work/args" "$video" '\' || fail "--video $video: the paths reached ffmpeg.exe in pieces"
    grep -q '^made by the ffmpeg stand-in' -- "${video//\\//}" || fail "--video $video: not the stand-in's output"
    ls -A -- "$folder" | grep -q 'part\|quillmoss-capture-' && fail "--video $video left $(ls -A -- "$folder")"
done
pass "--video hands ffmpeg.exe its paths whole (spaces, a quote, leading dashes, non-ASCII)"

# A failed run leaves no folder it made (its lock file inside held it).
wine ./quillmoss-capture.exe --from 0 --to 500 --audio '..\nodir\show.wav' -o '..\fw' >/dev/null 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "an unwritable WAV: status $status: $(cat "$work/err")"
[ -e "$work/fw" ] && fail "a failed run left the folder it made"
pass "a failed run leaves no folder it made"

# ------------------------------------------------------------ the show

# start_exe [OPTION...]: the show under Wine; waits for its window, titled
# Quillmoss, and sets `geometry` to where its picture is. Unmanaged, the
# window is framed by Wine itself: 3 pixels each side, a 22-pixel caption
# with the border above, 3 below.
start_exe() {
    local size=${WINDOW_SIZE:-160x128} outer
    outer="$((${size%x*} + 6))x$((${size#*x} + 25))"
    ( cd "${FROM:-.}" && exec wine "${EXE:-./quillmoss.exe}" "$@" >"$work/out" 2>"$work/err" ) &
    pid=$!
    geometry="$size+3+22"
    wait_for_window "\"Quillmoss[^\"]*\": .* $outer+0+0" 20 && return 0
    still_running || fail "the show exited before its window appeared: $(cat "$work/out" "$work/err")"
    fail "no window titled Quillmoss with a $size picture: $(xwininfo -root -tree | grep Quillmoss)"
}

# wait_for_picture: until the window shows a picture; sets `first` (its time).
wait_for_picture() {
    for _ in $(seq 200); do
        import -window root -crop "$geometry" +repage "$work/shot.png" 2>/dev/null &&
            [ "$(colours "$work/shot.png" | wc -l)" -gt 1 ] && { first=$(date +%s.%N); return 0; }
        sleep 0.02
    done
    fail "the window showed no picture"
}

for key in m comma; do
    start_exe
    wait_for_picture
    only_greys "$work/shot.png"
    [ "$(colours "$work/shot.png" | wc -l)" -ge 3 ] || fail "the picture has $(colours "$work/shot.png" | wc -l) greys"
    press "$key"
    wait_exit 5
    [ "$status" = 0 ] || fail "'$key': status $status"
    [ "$(echo "$took < 1" | bc)" = 1 ] || fail "'$key' took $took s"
    grep -q Warning "$work/err" && fail "warnings with the soundtrack: $(cat "$work/err")"
    pass "a 160x128 window of the four greys; '$key' ends it with status 0 in $took s"
done

WINDOW_SIZE=480x384 start_exe --scale 3
wait_for_picture
only_greys "$work/shot.png"
press m
wait_exit 5
[ "$status" = 0 ] || fail "--scale 3: status $status"
pass "--scale 3: a 480x384 window"

# (Lines end in CR LF on Windows.)
wine ./quillmoss.exe --version >"$work/out" 2>&1 && tr -d '\r' <"$work/out" | grep -qx 'quillmoss [0-9][0-9.]*' ||
    fail "--version: $(cat "$work/out")"
wine ./quillmoss-capture.exe --version >"$work/out" 2>&1 && tr -d '\r' <"$work/out" | grep -qx 'quillmoss-capture [0-9][0-9.]*' ||
    fail "quillmoss-capture.exe --version: $(cat "$work/out")"
wine ./quillmoss.exe --scale 0 >"$work/out" 2>"$work/err"
[ $? = 2 ] && grep -q "bad value for --scale" "$work/err" || fail "--scale 0: $(cat "$work/err")"
pass "--version and a bad option print where they were asked from"

# A short song ends the show by itself; its sound reaches the PulseAudio sink.
song="$app/$SONG_PATH"
cp "$song" "$work/song.mod"
"$COMPOSE" --patterns 2 "$song" || fail compose
parec -d quillmoss_null.monitor --raw >"$work/heard.raw" & recorder=$!
start_exe
wait_for_picture
wait_exit 30
at=$(echo "$(date +%s.%N) - $first" | bc)
kill "$recorder"; wait "$recorder" 2>/dev/null; recorder=
[ "$status" = 0 ] || fail "the song's end: status $status"
[ "$(echo "$at >= 15.0 && $at <= 17.5" | bc)" = 1 ] || fail "the show ended $at s after its first picture"
pass "a short song ends the show $at s after its first picture, status 0"
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/heard.raw" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
if [ -n "$rms" ] && [ "$(echo "$rms > -40" | bc)" = 1 ]; then
    pass "the music reached the PulseAudio sink through Wine (RMS $rms dBFS)"
else
    fail "no music reached the PulseAudio sink through Wine (RMS ${rms:-none} dBFS)"
fi

# Unpacked under a folder whose name Windows' old code pages cannot write
# (accents, CJK, spaces) and started by its full path from another folder (a
# shortcut, a prompt elsewhere): the song beside the program plays, and ends
# the show.
far="$work/Téléchargements/Démo 测试 ü"
mkdir -p "$far" && cp -r "$app" "$far/" || fail "copying the programs"
parec -d quillmoss_null.monitor --raw >"$work/heard.raw" & recorder=$!
FROM="$work" EXE="$far/Quillmoss/quillmoss.exe" start_exe
wait_for_picture
wait_exit 30
at=$(echo "$(date +%s.%N) - $first" | bc)
kill "$recorder"; wait "$recorder" 2>/dev/null; recorder=
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/heard.raw" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
[ "$status" = 0 ] && [ "$(echo "$at >= 15.0 && $at <= 17.5" | bc)" = 1 ] && [ -n "$rms" ] && [ "$(echo "$rms > -40" | bc)" = 1 ] ||
    fail "started from another folder: status $status, ended after $at s, RMS ${rms:-none} dBFS: $(cat "$work/err")"
pass "started by its full path from another folder, under '$(basename "$far")': the song beside it plays (RMS $rms dBFS) and ends the show"
rm -rf "$far/Quillmoss"

# Bad modules: the warning, on standard error and in the window's title (a
# double click shows no standard error), a silent show, "m" ends it.
for case in missing broken; do
    if [ "$case" = missing ]; then rm -f "$song"; else head -c 5000 /dev/urandom >"$song"; fi
    start_exe
    wait_for_picture
    wait_for_window '"Quillmoss - no music: Could not load module (' 10 ||
        fail "$case module: the title does not say so: $(xwininfo -root -tree | grep Quillmoss)"
    press m
    wait_exit 5
    [ "$status" = 0 ] || fail "$case module: status $status"
    grep -q '^Warning: Could not load module (.\+)' "$work/err" || fail "$case module: $(cat "$work/err")"
    pass "a $case module: '$(grep Warning "$work/err" | tr -d '\r')', a silent show, 'm' ends it"
done
cp "$work/song.mod" "$song"
