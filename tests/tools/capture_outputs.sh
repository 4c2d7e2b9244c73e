#!/usr/bin/env bash
# Where quillmoss-capture writes, and what it leaves: devices, FIFOs, links
# and "-" are written straight to and stay what they are; interrupted runs,
# failed runs and refused runs leave nothing half-done; two runs into one
# folder do not mix; a run that cannot fit is refused before it starts.
# Device nodes are made here, in a private folder (mknod, as root), never
# in the real /dev.
set -u
CAPTURE=$1 COMPOSE=$2
. "$(dirname "$0")/../lib.sh"
song_folder
on_exit='kill -KILL ${bg:-} 2>/dev/null'
cd "$work"
short=(--fps 10 --from 30000 --to 30500)
mkfifo fifo
if [ "$(id -u)" = 0 ]; then
    mknod null c 1 3 && mknod full c 1 7 || fail "mknod"
else
    ln -s /dev/null null && ln -s /dev/full full
fi
ln -s fifo fifo-link
echo keep >kept.wav && ln -s kept.wav link.wav

# leftovers: any temporary file of a run.
leftovers() { find . -name '*.part*' -o -name '.quillmoss-capture-*'; }

# case | arguments | status | the file that must stay what it was (type)
while IFS='|' read -r name args want keep type; do
    [ -z "$name" ] && continue
    case $args in *fifo*) cat fifo >fifo.out & reader=$! ;; esac
    # shellcheck disable=SC2086
    eval "timeout -k 1 60 \"\$CAPTURE\" $args" >out 2>err
    got=$?
    wait ${reader:-} 2>/dev/null; reader=
    [ "$got" = "$want" ] || fail "$name: status $got, not $want: $(cat err)"
    if [ -n "$keep" ]; then
        case $type in
            char) [ -c "$keep" ] ;; fifo) [ -p "$keep" ] ;; link) [ -L "$keep" ] ;;
        esac || fail "$name: $keep is no longer a $type"
    fi
    [ -z "$(leftovers)" ] || fail "$name: left $(leftovers)"
    rm -rf d
    echo "ok: $name"
done <<'CASES'
WAV to a device|${short[@]} --audio null -o d|0|null|char
sheet to a device|--sheet null|0|null|char
frames to a full device|${short[@]} --audio full -o d|1|full|char
Y4M to a full device|${short[@]} --y4m full|1|full|char
WAV into a FIFO|${short[@]} --audio fifo -o d|0|fifo|fifo
WAV through a link to a FIFO|${short[@]} --audio fifo-link -o d|0|fifo-link|link
WAV through a link to a file|${short[@]} --audio link.wav -o d|0|link.wav|link
one frame named after a device|--at 0 -o null|2|null|char
CASES
[ "$(head -c 4 kept.wav)" = RIFF ] || fail "the link's target did not get the WAV"

# "-" is standard output; a reader that goes away ends the run with status 1.
"$CAPTURE" "${short[@]}" --audio - -o d 2>err | head -c 4 >riff
[ "$(cat riff)" = RIFF ] || fail "--audio - did not write the WAV to standard output"
rm -rf d
start=$(date +%s.%N)
timeout -k 1 30 "$CAPTURE" --fps 60 --y4m - 2>err | head -c 100000 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 1 ] || fail "a closed pipe: status $status: $(cat err)"
grep -q 'Broken pipe' err || fail "a closed pipe: $(cat err)"
echo "ok: standard output with '-'; a reader that closes the pipe ends the run, status 1"

# No ffmpeg on PATH: one clear line, status 1, nothing written.
PATH=/nonexistent "$CAPTURE" "${short[@]}" --video v.mp4 >out 2>err
[ $? = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -q 'apt-get install ffmpeg' err || fail "no ffmpeg: $(cat err)"
[ -e v.mp4 ] || [ -n "$(leftovers)" ] && fail "no ffmpeg: files were left"
"$CAPTURE" "${short[@]}" --video missing/v.mp4 >out 2>err
[ $? = 1 ] && [ -z "$(leftovers)" ] && [ ! -e missing ] || fail "unwritable MP4: $(cat err)"
echo "ok: no ffmpeg, or an unwritable MP4: one line, status 1, no files"

# appeared PATTERN: whether a path matching the shell pattern exists.
appeared() { compgen -G "$1" >/dev/null; }

# interrupt SIGNAL PATTERN ARGS...: starts a long capture, waits until a path
# matching PATTERN appears (the step to interrupt has begun: a frame written,
# a temporary file opened), then signals it.
interrupt() {
    local sig=$1 pattern=$2; shift 2
    "$CAPTURE" "$@" >out 2>err & bg=$!
    for _ in $(seq 3000); do
        appeared "$pattern" && break
        kill -0 $bg 2>/dev/null || fail "SIG$sig: the run ended before $pattern appeared: $(cat err)"
        sleep 0.01
    done
    appeared "$pattern" || fail "SIG$sig: no $pattern within 30 s: $(cat err)"
    kill -"$sig" $bg
    wait $bg; status=$?; bg=
    [ "$status" = 130 ] || fail "SIG$sig: status $status: $(cat err)"
    grep -q 'interrupted after' err || fail "SIG$sig: $(cat err)"
    [ -z "$(leftovers)" ] || fail "SIG$sig: left $(leftovers)"
}
interrupt INT 'big/frame-00000.png' --scale 16 --to 20000 -o big
[ "$(ls big | wc -l)" -gt 0 ] || fail "no whole frame before the interrupt"
rm -rf big
# The longest WAV there is (4.2 GB): its writing is the step interrupted.
interrupt TERM 'big.wav.part-*' --fps 1 --to 24000000 --audio big.wav -o big2
[ -e big.wav ] || [ -e big2 ] && fail "an interrupted WAV or an empty folder was left"
interrupt INT 'big.mp4.part-*' --scale 16 --preset ultrafast --video big.mp4
[ -e big.mp4 ] && fail "an interrupted MP4 was left"
echo "ok: SIGINT and SIGTERM leave whole frames only, no WAV or MP4 half-done, no empty folder"

# Two runs into one folder: the second fails at once.
"$CAPTURE" --scale 16 --to 20000 -o shared >/dev/null 2>&1 & bg=$!
wait_for -e shared/frame-00000.png || fail "the first run wrote no frame"
start=$(date +%s)
"$CAPTURE" --scale 16 --to 20000 -o shared >out 2>err
[ $? = 1 ] && grep -q 'another capture is writing into shared' err || fail "second run: $(cat err)"
[ $(( $(date +%s) - start )) -le 3 ] || fail "the second run did not fail at once"
kill -KILL $bg; wait $bg 2>/dev/null; bg=
rm -rf shared  # what a killed run could not clean up
echo "ok: a second capture into the same folder fails at once"

# Paths ffmpeg would read as something else reach it as plain file names;
# outputs that cannot be written are refused before a frame is drawn.
mkdir adir
# path | option | status | the file that must then exist
while IFS='|' read -r path option want made; do
    timeout -k 1 60 "$CAPTURE" "${short[@]}" $option "$path" >out 2>err
    got=$?
    [ "$got" = "$want" ] || fail "$option $path: status $got, not $want: $(cat err)"
    [ -z "$made" ] || [ -s "$made" ] || fail "$option $path: no $made"
    [ -z "$(leftovers)" ] || fail "$option $path: left $(leftovers)"
    [ "$want" = 1 ] && ! grep -q 'is a folder' err && fail "$option $path: $(cat err)"
    rm -f "$made"
done <<'PATHS'
x:y.mp4|--video|0|x:y.mp4
-x.mp4|--video|0|-x.mp4
file:z.mp4|--video|0|file:z.mp4
adir|--video|1|
adir|--y4m|1|
PATHS
"$CAPTURE" "${short[@]}" -o - >out 2>err
[ $? = 2 ] && [ ! -e ./- ] && grep -q -- '--y4m -' err || fail "-o -: $(cat err)"
echo "ok: x:y.mp4, -x.mp4 and file:z.mp4 written as named; a folder for --video or --y4m and -o - refused at once"

# A folder that holds another run's frames is not written into.
"$CAPTURE" --fps 10 --from 30000 --to 30300 -o reused >/dev/null 2>&1 || fail "first run into reused"
"$CAPTURE" --fps 10 --from 30000 --to 30200 -o reused >out 2>err
[ $? = 1 ] && grep -q 'holds frames' err && [ "$(ls reused | wc -l)" = 3 ] || fail "reused folder: $(cat err); $(ls reused)"
echo "ok: a folder holding frames already is refused, its frames untouched"

# Skipping to a far --from passes over the silence after the song at once
# (it took minutes), and the sound there is silence.
timeout -k 1 60 "$CAPTURE" --fps 1 --from 2000000000 --to 2000001000 -o far --audio far.wav >out 2>err ||
    fail "a far --from: status $? $(cat err)"
[ "$(sox far.wav -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')" = -inf ] || fail "a far --from is not silent"
echo "ok: a far --from is skipped to at once"

# A write that fails midway (here at a file size limit) leaves an existing
# file written over exactly as it was, and nothing of the run's own; a
# successful one replaces it whole.
head -c 1000 /dev/urandom >old.wav && cp old.wav kept-old.wav
( trap '' XFSZ; ulimit -f 100; exec "$CAPTURE" --fps 10 --from 30000 --to 31000 -o d --audio old.wav ) >out 2>err
[ $? = 1 ] && cmp -s old.wav kept-old.wav && [ ! -e d ] && [ -z "$(leftovers)" ] ||
    fail "a WAV over an old file failing midway: $(cat err)"
"$CAPTURE" --fps 10 --from 30000 --to 30500 -o d --audio old.wav >out 2>err &&
    [ "$(head -c 4 old.wav)" = RIFF ] && [ "$(soxi -s old.wav)" = 22050 ] || fail "a WAV over an old file: $(cat err)"
rm -rf d
echo "ok: a write failing midway leaves the old file as it was; a successful one replaces it whole"

# A disk that fills up during a run of PNG frames (a small tmpfs, in a mount
# namespace of this test's own, filled once the first frame is there): the
# run fails and removes every frame it wrote.
if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    mkdir small
    CAPTURE="$CAPTURE" unshare -m sh -c '
        mount -t tmpfs -o size=8m tmpfs small || exit 3
        "$CAPTURE" --fps 100 --from 0 --to 3000 --threads 1 -o small/frames >out2 2>err2 & bg=$!
        for _ in $(seq 3000); do [ -e small/frames/frame-00000.png ] && break; sleep 0.01; done
        head -c 8m /dev/zero >small/filler 2>/dev/null
        wait $bg; echo $? >status2
        ls -A small small/frames >list2 2>&1
        umount small'
    [ "$(cat status2)" = 1 ] && grep -q 'frames written were removed' err2 || fail "frames on a filling disk: $(cat status2) $(cat err2)"
    ! grep -q 'frame-' list2 || fail "a failed run left frames: $(cat list2)"
    echo "ok: a disk filling up mid-run: status 1 and every frame written removed ($(grep -o 'the [0-9]* frames' err2))"
else
    echo "skip: a filling disk (needs root for a mount namespace)"
fi

# A FIFO at the module path: no wait on it, the reason, status 1.
mv "$SONG_PATH" song.mod
mkfifo "$SONG_PATH"
timeout -k 1 10 "$CAPTURE" "${short[@]}" --audio s.wav -o d >out 2>err
status=$?
[ "$status" = 1 ] && grep -q 'is a FIFO' err || fail "a FIFO module: status $status: $(cat err)"
rm "$SONG_PATH"; mv song.mod "$SONG_PATH"
echo "ok: a FIFO at the module path: the reason and status 1, no wait"

# Work that cannot fit is refused with the figures before anything starts.
for args in "--to 2147483647 -o huge" "--from -2147483648 --to 2147483647 --fps 1000 -o huge" \
            "--from -2147483648 --to 2147483647 --fps 1000 --y4m huge.y4m"; do
    # shellcheck disable=SC2086
    timeout -k 1 10 "$CAPTURE" $args >out 2>err
    status=$?
    [ "$status" = 1 ] || fail "'$args': status $status: $(cat err)"
    grep -q 'frames (' err && grep -q 'not enough room' err || fail "'$args': $(cat err)"
    [ -e huge ] || [ -e huge.y4m ] && fail "'$args' left files"
done
echo "ok: captures larger than the free space are refused with the plan's figures"

# --at checks its three names before it writes any: a folder at one of them
# costs the other two nothing.
echo old >shot.raw; echo old >shot.pgm; mkdir shot.png
"$CAPTURE" --at 20000 -o shot >out 2>err
status=$?
[ "$status" = 2 ] && grep -q 'shot.png is a folder' err || fail "--at with a folder at shot.png: status $status: $(cat err)"
[ "$(cat shot.raw shot.pgm)" = "old
old" ] || fail "--at with a folder at shot.png wrote over shot.raw or shot.pgm"
rm -rf shot.*
echo "ok: --at with a folder at one of its names: refused, the other two as they were"

# The sound of a video is rendered beside it into a file made new, never
# through a link someone planted at the name (in a folder others can write).
mkdir planted; echo victim >victim.txt
bash -c 'for n in "" -0 -1 -2; do ln -s "$PWD/victim.txt" "planted/.quillmoss-capture-$$$n.wav"; done
    exec "$0" --fps 10 --from 0 --to 200 --video planted/o.mp4' "$CAPTURE" >out 2>err
status=$?
[ "$status" = 0 ] && [ "$(cat victim.txt)" = victim ] || fail "links planted at the sound's names: status $status, victim.txt now $(head -c 8 victim.txt): $(cat err)"
[ -s planted/o.mp4 ] && [ "$(find planted -name '.quillmoss-capture-*' ! -type l)" = "" ] ||
    fail "links planted at the sound's names: no video, or a sound file left: $(ls -a planted)"
rm -rf planted victim.txt
echo "ok: links planted at the sound's temporary names are neither followed nor written through"

# An ffmpeg that fails, under a parent that ignores SIGCHLD (which passes
# through exec, and would hide ffmpeg's status): a failure, the old video kept.
mkdir fakebin
printf '#!/bin/sh\nfor a; do last=$a; done\ncat >/dev/null\necho partial >"${last#file:}"\nexit 1\n' >fakebin/ffmpeg
chmod +x fakebin/ffmpeg
echo old >v.mp4
PATH="$PWD/fakebin:$PATH" python3 -c 'import signal, os, sys
signal.signal(signal.SIGCHLD, signal.SIG_IGN)
os.execvp(sys.argv[1], sys.argv[1:])' "$CAPTURE" "${short[@]}" --video v.mp4 >out 2>err
status=$?
[ "$status" = 1 ] && grep -q 'ffmpeg failed (status 1)' err && [ "$(cat v.mp4)" = old ] && [ -z "$(leftovers)" ] ||
    fail "a failing ffmpeg with SIGCHLD ignored: status $status, v.mp4 $(head -c 8 v.mp4): $(cat err)"
rm -rf fakebin v.mp4
echo "ok: a failing ffmpeg under a parent that ignores SIGCHLD: status 1, the old video kept"

# Ctrl-C while an output FIFO has no reader yet ends the run (the blocking
# open is interrupted), for each kind of output: status 130, nothing left.
mkfifo lonely.y4m lonely.wav lonely.raw
# what | arguments
while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    "$CAPTURE" $args >out 2>err & bg=$!
    # Waits until the run is blocked opening the FIFO, in the kernel's own
    # words (wait_for_partner; fifo_open on older kernels).
    waiting=
    for _ in $(seq 1000); do
        case $(cat /proc/$bg/wchan 2>/dev/null) in wait_for_partner|fifo_open) waiting=1; break ;; esac
        kill -0 $bg 2>/dev/null || break
        sleep 0.01
    done
    [ -n "$waiting" ] || fail "$what: the run is not waiting on the FIFO: $(cat err)"
    kill -INT $bg
    for _ in $(seq 300); do kill -0 $bg 2>/dev/null || break; sleep 0.01; done
    kill -0 $bg 2>/dev/null && fail "$what: still running 3 s after Ctrl-C"
    wait $bg; status=$?; bg=
    [ "$status" = 130 ] && grep -q 'interrupted after' err || fail "$what: status $status: $(cat err)"
    [ -z "$(leftovers)" ] && [ ! -e fr ] || fail "$what: left $(leftovers) $(ls -d fr 2>/dev/null)"
done <<'CASES'
--y4m into a FIFO|--fps 10 --from 0 --to 200 --y4m lonely.y4m
--audio into a FIFO|--fps 10 --from 0 --to 200 --audio lonely.wav -o fr
--at into a FIFO|--at 20000 -o lonely
CASES
rm -f lonely.*
echo "ok: Ctrl-C while a FIFO output has no reader ends the run, status 130, nothing left"

# A failed run removes every folder it made, whatever the spelling of the
# path (a trailing slash, a doubled one, nested new folders).
for d in newdir/ newdir a//b/ c/d/e; do
    "$CAPTURE" "${short[@]}" -o "$d" --audio nodir/a.wav >out 2>err
    status=$?
    [ "$status" = 1 ] || fail "-o $d with an unwritable WAV: status $status: $(cat err)"
    [ -e newdir ] || [ -e a ] || [ -e c ] && fail "-o $d with an unwritable WAV left $(ls -d newdir a c 2>/dev/null)"
done
echo "ok: a failed run removes the folders it made: a/, a//b/, a/b/c"

# A folder the user may not read is said to be one, not another run's.
if [ "$(id -u)" = 0 ]; then
    mkdir noread && chmod 000 noread && chmod a+rx "$work"
    capture_copy=$(copy_for_others "$CAPTURE")
    su nobody -s /bin/sh -c "cd '$work' && '$capture_copy' --fps 10 --to 200 -o noread" >out 2>err
    status=$?
    [ "$status" = 1 ] && grep -q 'cannot use the folder noread: Permission denied' err ||
        fail "an unreadable folder: status $status: $(cat err)"
    rmdir noread
    echo "ok: an unreadable folder: 'Permission denied', not another capture's"
else
    echo "skip: an unreadable folder needs root, to run the tool as another user"
fi
