#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed show from another
# working folder: the launcher finds the music (no load warning), "m" ends it.
set -u
BUILD=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
cmake --install "$BUILD" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
for f in bin/quillmoss bin/quillmoss-capture "share/quillmoss/$SONG_PATH" \
         share/applications/quillmoss.desktop share/icons/hicolor/64x64/apps/quillmoss.png \
         share/icons/hicolor/128x128/apps/quillmoss.png; do
    [ -e "$work/prefix/$f" ] || fail "$f is not installed"
done
grep -qx "Exec=\"$work/prefix/bin/quillmoss\"" "$work/prefix/share/applications/quillmoss.desktop" || fail "desktop entry: $(grep Exec "$work/prefix/share/applications/quillmoss.desktop")"
echo "ok: installed files in place"

SHOW="$work/prefix/bin/quillmoss"
mkdir "$work/elsewhere"
start_show "$work/elsewhere" SDL_AUDIODRIVER=dummy
press m
wait_exit 3
[ "$status" = 0 ] || fail "status $status"
grep -q "Could not load module" "$work/elsewhere/err" && fail "the installed show did not find its music"
grep -q "Warning" "$work/elsewhere/err" && fail "warnings: $(cat "$work/elsewhere/err")"
echo "ok: the installed show plays its music from another folder and 'm' ends it"

# The installed capture tool, started from another folder, finds the
# installed song: its sound is the song's.
(cd "$work/elsewhere" && "$work/prefix/bin/quillmoss-capture" --fps 1 --from 30000 --to 32000 -o f --audio s.wav) \
    >/dev/null 2>"$work/err" || fail "the installed capture tool: $(cat "$work/err")"
rms=$(sox "$work/elsewhere/s.wav" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
[ "$(echo "$rms > -40" | bc)" = 1 ] || fail "the installed capture tool's sound is silent ($rms dBFS)"
echo "ok: the installed capture tool finds the song from another folder (RMS $rms dBFS)"
