#!/usr/bin/env bash
# The soundtrack: libmikmod reads it as a 4-channel ProTracker song of 21
# positions lasting 161.0..161.6 s; an independent player agrees; the mix
# peaks below -1 dBFS, has an integrated loudness of -17..-11 LUFS and a
# loudness range of 5 LU or more (EBU R128, ffmpeg's ebur128), and its two
# channels carry as much (RMS within 1.5 dB); the composer writes the same
# bytes every time.
set -u
COMPOSE=$1 PROBE=$2 MODULE=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$PROBE" "$MODULE" "$work/mikmod.wav" >"$work/info" || fail "libmikmod cannot play it"
grep -qi '^type=protracker' "$work/info" || fail "type: $(cat "$work/info")"
grep -qx 'channels=4' "$work/info" || fail "channels: $(cat "$work/info")"
grep -qx 'positions=21' "$work/info" || fail "positions: $(cat "$work/info")"
len=$(soxi -D "$work/mikmod.wav")
[ "$(echo "$len >= 161.0 && $len <= 161.6" | bc)" = 1 ] || fail "libmikmod length $len s"
echo "ok: libmikmod: $(tr '\n' ' ' <"$work/info") length $len s"

timeout 300 xmp --norc --nocmd -d wav -o "$work/xmp.wav" "$MODULE" >"$work/xmp.log" 2>&1 || fail "xmp cannot read it"
xlen=$(soxi -D "$work/xmp.wav")
[ "$(echo "d = $xlen - $len; d < 0.2 && d > -0.2" | bc)" = 1 ] || fail "xmp length $xlen s vs libmikmod $len s"
echo "ok: xmp agrees: $xlen s"

stats=$(sox "$work/mikmod.wav" -n stats 2>&1)
peak=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
left=$(echo "$stats" | awk '/^RMS lev dB/ {print $5}')
right=$(echo "$stats" | awk '/^RMS lev dB/ {print $6}')
[ "$(echo "$peak < -1" | bc)" = 1 ] || fail "peak $peak dBFS"
[ "$(echo "d = $left - $right; d <= 1.5 && d >= -1.5" | bc)" = 1 ] || fail "channels: left $left dB, right $right dB"
# The summary at the end (ffmpeg prints an empty one first).
r128=$(ffmpeg -nostats -hide_banner -i "$work/mikmod.wav" -filter_complex ebur128 -f null - 2>&1 | grep -E '^ +(I|LRA):')
lufs=$(echo "$r128" | awk '$1 == "I:" {v = $2} END {print v}')
lra=$(echo "$r128" | awk '$1 == "LRA:" {v = $2} END {print v}')
[ -n "$lufs" ] && [ -n "$lra" ] || fail "no loudness read: $r128"
[ "$(echo "$lufs >= -17 && $lufs <= -11" | bc)" = 1 ] || fail "integrated loudness $lufs LUFS"
[ "$(echo "$lra >= 5" | bc)" = 1 ] || fail "loudness range $lra LU: one level all through"
echo "ok: peak $peak dBFS, $lufs LUFS, loudness range $lra LU, left $left dB and right $right dB RMS"

"$COMPOSE" "$work/a.mod" && "$COMPOSE" "$work/b.mod" || fail "compose"
cmp -s "$work/a.mod" "$work/b.mod" || fail "two runs differ"
cmp -s "$work/a.mod" "$MODULE" || fail "the built soundtrack differs from a fresh composition"
echo "ok: the same bytes on every run"
