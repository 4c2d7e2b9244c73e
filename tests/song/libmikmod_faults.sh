#!/usr/bin/env bash
# libmikmod 3.3.11's own faults, seen from inside: each crafted module of
# tests/song/fixtures/ is loaded and played by mikmod_fixtures, linked against an
# instrumented build of Debian's libmikmod, in a process of its own. A known
# fault must be reported where it lies (so that a newer libmikmod that fixes
# it shows up here); the control must run clean.
#   libmikmod_faults.sh MIKMOD_FIXTURES FIXTURES_DIR
set -u
PROBE=$1 FIXTURES=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$FIXTURES/make_modules.py" "$work" || fail "make_modules.py"
for f in "$work"/*; do cmp -s "$f" "$FIXTURES/$(basename "$f")" || fail "$(basename "$f") differs from its script"; done
# (found/ holds what the fuzzer found, as it found it: see the README.)

# fixture | what the sanitizers must say, in pieces split by ";"; "loads" or
# "refused": no finding, and that outcome
while IFS='|' read -r fixture want; do
    # Names with a folder are the fuzzer's finds, kept as they were found.
    case $fixture in */*) path="$FIXTURES/$fixture" ;; *) path="$work/$fixture" ;; esac
    ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$PROBE" "$path" >"$work/out" 2>"$work/err"
    status=$?
    if [ "$want" = loads ] || [ "$want" = refused ]; then
        outcome=loaded; [ "$want" = refused ] && outcome=refused
        [ "$status" = 0 ] && grep -q ": $outcome" "$work/out" || fail "$fixture: status $status: $(cat "$work/out" "$work/err" | head -20)"
        echo "ok: $fixture: $(cut -d' ' -f2- "$work/out"), no finding"
    else
        [ "$status" != 0 ] || fail "$fixture: no finding (a fixed libmikmod? then move it to the clean cases)"
        IFS=';' read -ra words <<<"$want"
        for word in "${words[@]}"; do
            grep -qF -- "$word" "$work/err" || fail "$fixture: '$word' not in the report: $(head -20 "$work/err")"
        done
        echo "ok: $fixture: $(grep -m1 -o 'ERROR: AddressSanitizer: [a-z-]*\|runtime error: .*' "$work/err")"
    fi
done <<'CASES'
jump_break.mod|heap-buffer-overflow;in DoPTEffectD
mtm_finetune.mtm|index 200 out of bounds for type 'UWORD [16]';in MTM_Load
tiny.mod|refused
clean.mod|loads
found/pt_notes.mod|heap-buffer-overflow;in pt_Notes
found/s404_readmem.bin|heap-buffer-overflow;in readmem16b
found/asy_index.bin|out of bounds for type 'UWORD [96]';in ConvertNote
CASES
