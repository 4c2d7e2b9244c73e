#!/usr/bin/env bash
# The libretro core in the Windows zip: the dll and its .info are in it, and
# the dll, run under Wine by the tests' frontend built for Windows, draws
# and plays what the capture tool does (core.sh stretch).
#   windows.sh ZIP FRONTEND.exe CAPTURE
set -euo pipefail
zip=$1 frontend=$2 capture=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
for f in quillmoss_libretro.dll quillmoss_libretro.info; do
    [ -s "$work/Quillmoss/libretro/$f" ] || { echo "FAIL: the zip has no libretro/$f" >&2; exit 1; }
done
echo "ok: the zip holds libretro/quillmoss_libretro.dll and its .info"
cp "$frontend" "$work/Quillmoss/libretro/"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wine wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot" >&2; exit 1; }
"$here/core.sh" stretch "$capture" "$work/Quillmoss/libretro" wine
