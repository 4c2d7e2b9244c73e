#!/usr/bin/env bash
# The soundtrack: libmikmod reads it as a 4-channel ProTracker song of 21
# positions lasting 161.0..161.6 s; an independent player agrees; the
# composer writes the same bytes every time. Rendered by libmikmod at
# 44100 Hz (the capture tool's rate) and at MIX_RATE with the show's mixer
# (no interpolation), the mix peaks below -1 dBFS, has an integrated
# loudness of -17..-13 LUFS and a loudness range of 5 LU or more (EBU R128,
# ffmpeg's ebur128), and its two channels carry as much (RMS within 1.5 dB).
# At the show's rate:
#   - the top of the band is as clean as an interpolating player makes it:
#     the share of the power from 8 kHz up is within 3 dB of openmpt123's
#     render at the same rate, over the whole song and over the birds'
#     stretch (122.72 to 137.72 s);
#   - the opening is audible: its first 7.68 s are within 8 LU of the whole;
#     and no 3-s window is more than 6 LU louder or softer than the one
#     before it, up to the ending's fall;
#   - the ending rings out: from the credits (153.4 s) the short-term
#     loudness never falls faster than 12 dB in 250 ms before it reaches
#     silence (-70 LUFS, with the silence after the song), and the fall
#     from the credits' level takes 3 s or more.
set -u
COMPOSE=$1 PROBE=$2 MODULE=$3
. "$(dirname "$0")/../lib.sh"
check() { [ "$(echo "$1" | bc -l)" = 1 ]; }
scratch_folder

"$PROBE" "$MODULE" "$work/mikmod.wav" >"$work/info" || fail "libmikmod cannot play it"
grep -qi '^type=protracker' "$work/info" || fail "type: $(cat "$work/info")"
grep -qx 'channels=4' "$work/info" || fail "channels: $(cat "$work/info")"
grep -qx 'positions=21' "$work/info" || fail "positions: $(cat "$work/info")"
len=$(soxi -D "$work/mikmod.wav")
check "$len >= 161.0 && $len <= 161.6" || fail "libmikmod length $len s"
echo "ok: libmikmod: $(tr '\n' ' ' <"$work/info") length $len s"
"$PROBE" "$MODULE" "$work/show.wav" "$MIX_RATE" >/dev/null || fail "libmikmod cannot play it at $MIX_RATE Hz"

timeout 300 xmp --norc --nocmd -d wav -o "$work/xmp.wav" "$MODULE" >"$work/xmp.log" 2>&1 || fail "xmp cannot read it"
xlen=$(soxi -D "$work/xmp.wav")
check "d = $xlen - $len; d < 0.2 && d > -0.2" || fail "xmp length $xlen s vs libmikmod $len s"
echo "ok: xmp agrees: $xlen s"

# The EBU R128 summary at the end of ffmpeg's output (it prints an empty one
# first): integrated loudness and loudness range.
r128() {
    ffmpeg -nostats -hide_banner "$@" -filter_complex ebur128 -f null - 2>&1 | grep -E '^ +(I|LRA):' |
        awk '$1 == "I:" {i = $2} $1 == "LRA:" {lra = $2} END {print i, lra}'
}
for wav in mikmod show; do
    stats=$(sox "$work/$wav.wav" -n stats 2>&1)
    peak=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
    left=$(echo "$stats" | awk '/^RMS lev dB/ {print $5}')
    right=$(echo "$stats" | awk '/^RMS lev dB/ {print $6}')
    check "$peak < -1" || fail "$wav: peak $peak dBFS"
    check "d = $left - $right; d <= 1.5 && d >= -1.5" || fail "$wav: left $left dB, right $right dB"
    read -r lufs lra < <(r128 -i "$work/$wav.wav")
    [ -n "$lufs" ] && [ -n "$lra" ] || fail "$wav: no loudness read"
    check "$lufs >= -17 && $lufs <= -13" || fail "$wav: integrated loudness $lufs LUFS"
    check "$lra >= 5" || fail "$wav: loudness range $lra LU: one level all through"
    echo "ok: $wav.wav: peak $peak dBFS, $lufs LUFS, loudness range $lra LU, left $left dB and right $right dB RMS"
done

# The share of the power from 8 kHz up, in dB: the RMS through a steep
# high-pass against the whole RMS.
top_share() {
    local all top
    all=$(sox "$@" stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
    top=$(sox "$@" sinc -t 20 8000 stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
    echo "$top - $all" | bc -l
}
cp "$MODULE" "$work/song.mod" &&
    (cd "$work" && timeout 300 openmpt123 --render --samplerate "$MIX_RATE" --no-float --force -q song.mod) ||
    fail "openmpt123 cannot render it"
for stretch in "whole song:" "birds' stretch:trim 122.72 15"; do
    name=${stretch%%:*} effects=${stretch#*:}
    # shellcheck disable=SC2086
    ours=$(top_share "$work/show.wav" -n $effects) theirs=$(top_share "$work/song.mod.wav" -n $effects)
    check "$ours - $theirs <= 3" || fail "$name: $ours dB of the power from 8 kHz up against openmpt123's $theirs dB"
    printf 'ok: %s: %.1f dB of the power from 8 kHz up, openmpt123 %.1f dB\n' "$name" "$ours" "$theirs"
done

# Short-term loudness every 100 ms, with 4 s of silence after the song:
# "TIME S" lines, S at -70 (silence) or above.
ffmpeg -v verbose -nostats -hide_banner -i "$work/show.wav" -af "apad=pad_dur=4,ebur128" -f null - 2>&1 |
    sed -nE 's/.* t: *([0-9.]+) .* S: *([-0-9.a-z]+) .*/\1 \2/p' |
    awk '{s = ($2 ~ /^-?[0-9.]+$/) ? $2 : -120; if (s < -70) s = -70; printf "%.1f %s\n", $1, s}' >"$work/short"
[ "$(wc -l <"$work/short")" -gt 1600 ] || fail "no short-term loudness read"
read -r intro _ < <(r128 -t 7.68 -i "$work/show.wav")
read -r whole _ < <(r128 -i "$work/show.wav")
check "$whole - $intro <= 8" || fail "the first 7.68 s at $intro LUFS against the song's $whole"
echo "ok: the first 7.68 s at $intro LUFS, the song at $whole LUFS"
awk -v credits=153.4 '
    { t[NR] = $1; s[NR] = $2; at[sprintf("%.1f", $1)] = NR }
    END {
        # The credits level: the first window wholly inside the credits.
        level = s[at[sprintf("%.1f", credits + 3)]]
        for (i = 1; i <= NR; i++) if (t[i] >= credits + 3 && s[i] >= level - 3) fall = t[i]
        for (i = 1; i <= NR; i++) if (t[i] > fall && s[i] <= -70) { silent = t[i]; break }
        if (!silent) { print "FAIL: the ending never reaches silence"; exit 1 }
        for (i = 1; i <= NR; i++) {
            j = at[sprintf("%.1f", t[i] + 3)]
            if (t[i] >= 3 && t[i] + 3 <= fall && j && (s[j] - s[i] > 6 || s[i] - s[j] > 6)) {
                printf "FAIL: %.1f LU from the 3 s before %.1f s to the 3 s after\n", s[j] - s[i], t[i]; exit 1
            }
            # 250 ms: the larger fall of the two neighbouring readings.
            k = at[sprintf("%.1f", t[i] + 0.2)]; l = at[sprintf("%.1f", t[i] + 0.3)]
            if (t[i] >= credits && t[i] < silent && k && l && s[i] - (s[k] + s[l]) / 2 > 12) {
                printf "FAIL: the ending falls %.1f dB in 250 ms at %.1f s\n", s[i] - (s[k] + s[l]) / 2, t[i]; exit 1
            }
        }
        if (silent - fall < 3) { printf "FAIL: the ending falls to silence in %.1f s\n", silent - fall; exit 1 }
        printf "ok: no jump over 6 LU; the ending falls from %.1f LUFS at %.1f s to silence at %.1f s\n", level, fall, silent
    }' "$work/short" || exit 1

"$COMPOSE" "$work/a.mod" && "$COMPOSE" "$work/b.mod" || fail "compose"
cmp -s "$work/a.mod" "$work/b.mod" || fail "two runs differ"
cmp -s "$work/a.mod" "$MODULE" || fail "the built soundtrack differs from a fresh composition"
echo "ok: the same bytes on every run"
