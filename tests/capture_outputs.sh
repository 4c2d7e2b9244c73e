#!/usr/bin/env bash
# Where quillmoss-capture writes, and what it leaves: devices, FIFOs, links
# and "-" are written straight to and stay what they are; interrupted runs,
# failed runs and refused runs leave nothing half-done; two runs into one
# folder do not mix; a run that cannot fit is refused before it starts.
# Device nodes are made here, in a private folder (mknod, as root), never
# in the real /dev.
set -u
CAPTURE=$1 COMPOSE=$2
. "$(dirname "$0")/lib.sh"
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
echo "ok: a second capture into the same folder fails at once"

# A FIFO at the module path: no wait on it, the reason, status 1.
mv Quillmoss.app/Contents/Resources/fif.mod song.mod
mkfifo Quillmoss.app/Contents/Resources/fif.mod
timeout -k 1 10 "$CAPTURE" "${short[@]}" --audio s.wav -o d >out 2>err
status=$?
[ "$status" = 1 ] && grep -q 'is a FIFO' err || fail "a FIFO module: status $status: $(cat err)"
rm Quillmoss.app/Contents/Resources/fif.mod; mv song.mod Quillmoss.app/Contents/Resources/fif.mod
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
