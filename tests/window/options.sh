#!/usr/bin/env bash
# The show's options, in real windows under Xvfb (a 640 x 480 screen):
# --help and --version; bad options refused before any window; --scale 3 a
# 480 x 384 window titled "Quillmoss" whose picture is the four greys in
# uniform 3 x 3 blocks; --fullscreen the same picture centred on black.
set -u
SHOW=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
quiet="SDL_AUDIODRIVER=dummy"

timeout -k 1 5 "$SHOW" --help >"$work/out" 2>"$work/err"
[ $? = 0 ] || fail "--help: status not 0"
for want in 'usage: quillmoss' '--scale K' '--fullscreen' '"m" key or the "," key' "$SONG_PATH"; do
    grep -qF -- "$want" "$work/out" || fail "--help does not say '$want': $(cat "$work/out")"
done
[ -s "$work/err" ] && fail "--help wrote to stderr"
timeout -k 1 5 "$SHOW" --version >"$work/out" 2>&1 || fail "--version: status not 0"
grep -qx 'quillmoss [0-9][0-9.]*' "$work/out" || fail "--version: $(cat "$work/out")"
pass "--help and --version"

# The options and the scale's bound as --help gives them, in the README's
# table and in the Windows zip's README.txt too.
readme="$(dirname "$0")/../../README.md" readme_txt="$(dirname "$0")/../../packaging/windows/README.txt.in"
timeout -k 1 5 "$SHOW" --help >"$work/help"
options=$(head -n1 "$work/help" | grep -o -- '--[a-z]*' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 4 ] || fail "--help's usage line names no options: $(head -n1 "$work/help")"
max=$(grep -o 'K = 1\.\.[0-9]*' "$work/help" | grep -o '[0-9]*$')
[ -n "$max" ] || fail "--help gives no bound for --scale"
for opt in $options; do
    sed -n '/^| option | what it does |$/,/^$/p' "$readme" | grep -qF -- "\`$opt" || fail "README.md's option table lacks $opt"
    grep -qF -- "quillmoss.exe $opt" "$readme_txt" || fail "README.txt lacks $opt"
done
grep -qF "K = 1 to $max" "$readme" || fail "README.md does not give --scale's bound as 1 to $max"
grep -qF "(1 to $max)" "$readme_txt" || fail "README.txt does not give --scale's bound as 1 to $max"
pass "--help, README.md and README.txt name the same options ($(echo $options)) and bound (1..$max)"

# Output that cannot be written: status 1 and the reason, not a silent 0.
for opt in --help --version; do
    timeout -k 1 5 "$SHOW" $opt >/dev/full 2>"$work/err"
    status=$?
    [ "$status" = 1 ] && grep -q "cannot write the .*: No space left on device" "$work/err" ||
        fail "$opt >/dev/full: status $status: $(cat "$work/err")"
done
pass "--help and --version into a full device: status 1 with the reason"

# The bounds of --scale: the smallest and the largest open their windows
# (one past each is refused in the table below).
for k in 1 8; do
    WINDOW_SIZE=$((160 * k))x$((128 * k)) start_show "$work" $quiet -- --scale $k
    press m
    wait_exit 3
    [ "$status" = 0 ] || fail "--scale $k: status $status"
done
pass "--scale 1 and --scale 8 open 160x128 and 1280x1024 windows"

# option(s) | what the one line says
while IFS='|' read -r args says; do
    # shellcheck disable=SC2086
    timeout -k 1 5 "$SHOW" $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 2 ] || fail "'$args': status $status, not 2"
    [ -s "$work/out" ] && fail "'$args': the show started: $(cat "$work/out")"
    head -n1 "$work/err" | grep -qF "quillmoss: $says" || fail "'$args': first line: $(head -n1 "$work/err")"
    grep -q '^usage: quillmoss' "$work/err" || fail "'$args': no usage on stderr"
done <<'CASES'
--bogus|unknown option '--bogus'
-m|unknown option '-m'
--scale 0|bad value for --scale: '0'
--scale 9|bad value for --scale: '9'
--scale x|bad value for --scale: 'x'
--scale=+2|bad value for --scale: '+2'
--scale 33|bad value for --scale: '33'
--scale|--scale needs a value
--fullscreen extra|unknown option 'extra'
CASES
pass "bad options: one line, the usage, status 2, no window"

# in_blocks FILE K: shrunk by K (nearest neighbour) and blown up again, the
# picture is unchanged, so it is made of uniform K x K blocks; and it is not
# one flat colour.
in_blocks() {
    local w h diff
    w=$(identify -format %w "$1") h=$(identify -format %h "$1")
    convert "$1" -sample "$((w / $2))x$((h / $2))!" -sample "${w}x${h}!" "$work/again.png"
    diff=$(compare -metric AE "$1" "$work/again.png" null: 2>&1)
    [ "$diff" = 0 ] || fail "$1: $diff pixels break the ${2}x$2 blocks"
    [ "$(convert "$1" -format %k info:)" -gt 1 ] || fail "$1: one flat colour"
}

WINDOW_SIZE=480x384 start_show "$work" $quiet -- --scale 3
xwininfo -root -tree | grep -q '"Quillmoss": ("[^"]*" "[^"]*")  480x384+' ||
    xwininfo -root -tree | grep ' 480x384+' | grep -q '"Quillmoss"' || fail "no window titled Quillmoss: $(xwininfo -root -tree | grep 480x384)"
geometry=$(xwininfo -root -tree | grep ' 480x384+' | head -n1 | grep -o '480x384+[0-9]*+[0-9]*')
shot "$work/scaled.png" "$geometry"
only_greys "$work/scaled.png"
in_blocks "$work/scaled.png" 3
press m
wait_exit 3
[ "$status" = 0 ] || fail "--scale 3: status $status after 'm'"
pass "--scale 3: a 480x384 window titled Quillmoss, four greys in 3x3 blocks, 'm' ends it"

WINDOW_SIZE=640x480 start_show "$work" $quiet -- --scale 2 --fullscreen
grep -qx "quillmoss: --fullscreen takes the largest scale that fits the screen; --scale 2 is not used" "$work/err" ||
    fail "--scale 2 --fullscreen: $(cat "$work/err")"
shot "$work/full.png" 640x480+0+0
convert "$work/full.png" -crop 480x384+80+48 +repage "$work/picture.png"
only_greys "$work/picture.png"
in_blocks "$work/picture.png" 3
for border in 640x48+0+0 640x48+0+432 80x480+0+0 80x480+560+0; do
    convert "$work/full.png" -crop "$border" +repage "$work/border.png"
    [ "$(colours "$work/border.png")" = '#000000' ] || fail "--fullscreen: border $border is not black: $(colours "$work/border.png")"
done
press comma
wait_exit 3
[ "$status" = 0 ] || fail "--fullscreen: status $status after ','"
pass "--fullscreen on 640x480 (--scale 2 given too, and said not to be used): the picture at scale 3, centred, black around it; ',' ends it"
