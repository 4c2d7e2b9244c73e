#!/usr/bin/env bash
# The module file is the show's only input. Whatever lies at its path —
# nothing, an empty file, a folder, a FIFO, an unreadable file, random bytes,
# a real module cut short at many lengths, a huge file — the show prints the
# reason when it cannot load it, runs, and ends on "m" with status 0. Each
# case says whether the file must be refused or must load and play.
set -u
SHOW=$1 COMPOSE=$2
. "$(dirname "$0")/../lib.sh"
scratch_folder
chmod 755 "$work"
res="$work/$SONG_FOLDER"
mod="$work/$SONG_PATH"
mkdir -p "$res"
"$COMPOSE" "$work/song.mod" || fail compose
size=$(stat -c %s "$work/song.mod")

# Deterministic "random" bytes from bash's seeded generator.
random_bytes() {  # count
    RANDOM=$2
    local i out=""
    for ((i = 0; i < $1; i++)); do out+=$(printf '\\x%02x' $((RANDOM & 255))); done
    printf "$out"
}

tried=0 loaded=0 refused=0
run_case() {  # name, refuse|load
    local name=$1 must=$2; shift 2
    start_show "$work" SDL_AUDIODRIVER=dummy HOME="$work" "$@"
    still_running || fail "$name: the show stopped: $(cat "$work/err")"
    press m
    wait_exit 3
    [ "$status" = 0 ] || fail "$name: status $status: $(cat "$work/err")"
    tried=$((tried + 1))
    if grep -q '^Warning: Could not load module (.\+)$' "$work/err"; then
        [ "$must" = refuse ] || fail "$name: refused: $(cat "$work/err")"
        refused=$((refused + 1))
        echo "ok: $name: $(grep Warning "$work/err")"
    else
        [ "$must" = load ] || fail "$name: no load warning: $(cat "$work/err")"
        [ -s "$work/err" ] && fail "$name: warnings while playing: $(cat "$work/err")"
        loaded=$((loaded + 1))
        echo "ok: $name: loaded and played"
    fi
}

rm -f "$mod"; run_case "missing" refuse
: >"$mod"; run_case "empty" refuse
rm "$mod"; mkdir "$mod"; run_case "a folder" refuse; rmdir "$mod"
# A FIFO with no writer, and one whose writer sends a few bytes and stalls:
# the show must not wait on either.
mkfifo "$mod"; run_case "a FIFO with no writer" refuse
{ head -c 100 "$work/song.mod"; sleep 30; } >"$mod" & writer=$!
run_case "a FIFO whose writer stalls" refuse
kill $writer 2>/dev/null; rm -f "$mod"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    cp "$work/song.mod" "$mod"; chmod 000 "$mod"; chmod -R a+rX "$work/$SONG_TOP"; chmod 000 "$mod"
    SHOW=$(copy_for_others "$SHOW") SHIM=$(copy_for_others "$SHIM") \
        RUNNER="setpriv --reuid=65534 --regid=65534 --clear-groups" run_case "unreadable (as nobody)" refuse
    chmod 644 "$mod"
else
    cp "$work/song.mod" "$mod"; chmod 000 "$mod"; run_case "unreadable" refuse; chmod 644 "$mod"
fi
random_bytes 3000 7 >"$mod"; run_case "random bytes" refuse
# Random bytes behind a real header, so the ProTracker loader reads them.
{ head -c 1084 "$work/song.mod"; random_bytes 3000 11; } >"$mod"; run_case "real header, random patterns" refuse
{ head -c 950 "$work/song.mod"; random_bytes 130 13; printf 'M.K.'; random_bytes 2000 17; } >"$mod"
run_case "random order table" refuse
for len in 1 20 600 951 1083 1084 1085 2108 5000 $((size / 2)); do
    head -c "$len" "$work/song.mod" >"$mod"
    run_case "cut to $len of $size bytes" refuse
done
# One byte short: the last sample is one byte shorter, and libmikmod plays it.
head -c $((size - 1)) "$work/song.mod" >"$mod"; run_case "cut to $((size - 1)) of $size bytes" load
rm -f "$mod"; truncate -s 2G "$mod"; run_case "2 GiB of zeros" refuse
cp "$work/song.mod" "$mod"; truncate -s 1G "$mod"; run_case "the song padded to 1 GiB" load
# The crafted modules that reach libmikmod's own faults (tests/song/fixtures/,
# README "Known limits"): the library as Debian ships it reads out of bounds
# but does not crash, and the show plays them.
fixtures="$(dirname "$0")/../song/fixtures"
# The jump past the end ends the song in its first row: the show ends with it.
cp "$fixtures/jump_break.mod" "$mod"
start_show "$work" SDL_AUDIODRIVER=dummy HOME="$work"
wait_exit 5
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "jump past the end: status $status: $(cat "$work/err")"
echo "ok: a jump past the end and a break (read past a heap buffer): the song ends at once, and the show with it, status 0"
cp "$fixtures/mtm_finetune.mtm" "$mod"; run_case "an MTM finetune of 200 (read past a 16-entry table)" load
cp "$fixtures/tiny.mod" "$mod"; run_case "a 59-byte header" refuse
# What the fuzzer found inside the library (tests/song/fixtures/found/).
cp "$fixtures/found/pt_notes.mod" "$mod"; run_case "an order past the patterns (read past a heap buffer)" load
cp "$fixtures/found/s404_readmem.bin" "$mod"; run_case "an S404 packing cut short (read past a heap buffer)" refuse
cp "$fixtures/found/asy_index.bin" "$mod"; run_case "an ASYLUM note past its table" refuse
rm -f "$mod"
[ "$refused" = 23 ] && [ "$loaded" = 4 ] || fail "$refused refused and $loaded loaded, not 23 and 4"
echo "ok: $tried inputs: $refused refused with a warning, $loaded loaded; no crash, every run ended on 'm' with status 0"
