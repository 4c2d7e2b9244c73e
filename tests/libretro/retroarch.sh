#!/usr/bin/env bash
# The libretro core in Debian's RetroArch itself: loaded from a cores folder
# with its .info in the info folder (where RetroArch looks), started without
# content, screenshotted after N frames (--max-frames-ss), with the null
# video driver and once with the gl driver under Xvfb; each screenshot is the
# capture tool's frame N - 1. Run past the song, the core asks to shut down
# and RetroArch ends.
#   retroarch.sh FOLDER CAPTURE     FOLDER: quillmoss_libretro.so and its .info
set -euo pipefail
folder=$1 capture=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

mkdir -p "$work/cores" "$work/info" "$work/shots" "$work/states"
cp "$folder/quillmoss_libretro.so" "$work/cores/"
cp "$folder/quillmoss_libretro.info" "$work/info/"
"$capture" --y4m "$work/capture.y4m" 2>/dev/null

# A configuration of this test's own, every driver null. With no menu,
# RetroArch 1.14 crashes when a core shuts down and it loads its dummy core
# in its place (the default): it is told to end instead.
write_config() {
    cat >"$1" <<EOF
video_driver = "$2"
audio_driver = "null"
input_driver = "null"
input_joypad_driver = "null"
menu_driver = "null"
camera_driver = "null"
location_driver = "null"
midi_driver = "null"
record_driver = "null"
wifi_driver = "null"
gamemode_enable = "false"
load_dummy_on_core_shutdown = "false"
config_save_on_exit = "false"
video_gpu_screenshot = "false"
libretro_directory = "$work/cores"
libretro_info_path = "$work/info"
screenshot_directory = "$work/shots"
savestate_directory = "$work/states"
EOF
}
write_config "$work/null.cfg" null
write_config "$work/gl.cfg" gl

# RetroArch asks D-Bus for a game mode even when told not to use one, and
# aborts when there is no session bus: it gets one of its own.
retroarch_run() {
    timeout -k 5 120 dbus-run-session -- retroarch -v --config "$@" -L "$work/cores/quillmoss_libretro.so" \
        >"$work/log" 2>&1
}

# same_as_frame PNG N: the screenshot is the capture's frame N in RGB.
same_as_frame() {
    convert "$1" -depth 8 rgb:"$work/shot.rgb"
    python3 - "$work/shot.rgb" "$work/capture.y4m" "$2" <<'EOF'
import sys
rgb = open(sys.argv[1], 'rb').read()
n = int(sys.argv[3])
with open(sys.argv[2], 'rb') as f:
    f.seek(40 + n * 20486 + 6)
    frame = f.read(20480)
sys.exit(0 if rgb == bytes(v for v in frame for _ in range(3)) else 1)
EOF
}

frames_in_song=$(( ($(stat -c %s "$work/capture.y4m") - 40) / 20486 ))
# The first frame, one inside the trails (whose ring RetroArch's frames
# build), the song's last.
for n in 1 4001 "$frames_in_song"; do
    rm -f "$work/shot.png"
    retroarch_run "$work/null.cfg" --max-frames "$n" --max-frames-ss --max-frames-ss-path "$work/shot.png" ||
        fail "RetroArch failed at $n frames: $(tail -n 5 "$work/log")"
    [ -s "$work/shot.png" ] || fail "no screenshot after $n frames"
    same_as_frame "$work/shot.png" $((n - 1)) || fail "the screenshot after $n frames is not frame $((n - 1))"
done
pass "RetroArch (null drivers): the screenshots after 1, 4001 and $frames_in_song frames are those frames"

retroarch_run "$work/null.cfg" --max-frames $((frames_in_song + 100)) || fail "RetroArch failed past the song"
grep -q 'SHUTDOWN' "$work/log" || fail "the core did not ask RetroArch to shut down after the song"
pass "past the song the core asks RetroArch to shut down, and it ends"

rm -f "$work/shot.png"
"$here/../with-xvfb.sh" bash -c "$(declare -f retroarch_run); work='$work'; retroarch_run '$work/gl.cfg' \
    --max-frames 4001 --max-frames-ss --max-frames-ss-path '$work/shot.png'" || fail "RetroArch with gl failed"
grep -q 'Found GL context' "$work/log" || fail "RetroArch did not draw with GL: $(grep -i video "$work/log" | head)"
same_as_frame "$work/shot.png" 4000 || fail "the gl screenshot after 4001 frames is not frame 4000"
pass "RetroArch (gl, under Xvfb): the screenshot after 4001 frames is frame 4000"
