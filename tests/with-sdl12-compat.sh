#!/usr/bin/env bash
# Runs a command with sdl12-compat in place of the classic SDL 1.2, the same
# binaries unchanged: with-sdl12-compat.sh DIR CMD [ARGS...]
# DIR is where scripts/fetch-sdl12-compat put the library (the test fixture
# sdl12_compat fetches it once). SDL_EXPECT tells start_show to check that
# the running show really mapped it.
set -u
lib=$(find "$1" -name 'libSDL-1.2.so.0' 2>/dev/null | head -n1)
[ -n "$lib" ] || { echo "with-sdl12-compat: no sdl12-compat under $1" >&2; exit 1; }
shift
export LD_LIBRARY_PATH="$(dirname "$lib")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export SDL_EXPECT=sdl12-compat
exec "$@"
