#!/usr/bin/env bash
# The Debian packages (make debs), as their users get them:
#   - lintian finds no error and no warning in any of them;
#   - the machine's own package installs with apt-get: the show and the
#     capture tool on a user's PATH with their man pages, a valid desktop
#     entry and AppStream file; the capture tool, run from /tmp, draws the
#     frames and renders the sound of the build under test; the show, started
#     from / in a real window, finds its song; purging leaves no file behind;
#   - the arm64 and armhf capture tools, unpacked from their packages and run
#     under qemu-user, draw every frame of a table over every scene and render
#     the same WAV as the build under test, byte for byte;
#   - the libretro cores of all three packages, unpacked, run by the tests'
#     frontend of their architecture (LIBRETRO_FOLDER, -arm64, -armhf: make
#     libretros) over a stretch of each scene, as the capture tool draws and
#     plays it; the machine's own installed where RetroArch looks.
#   deb.sh PACKAGE_FOLDER CAPTURE LIBRETRO_FOLDER
# Installing needs root (as CI runs); elsewhere that part is skipped (77).
set -u
DEBS=$(readlink -f "$1") CAPTURE=$(readlink -f "$2") LIBRETRO=$(readlink -f "$3")
. "$(dirname "$0")/../lib.sh"
scratch_folder
on_exit='kill -KILL ${server:-} ${pulse:-} 2>/dev/null
    dpkg -s quillmoss >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && apt-get purge -y -q quillmoss >/dev/null 2>&1
    dpkg -s libretro-quillmoss >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && apt-get purge -y -q libretro-quillmoss >/dev/null 2>&1'
version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../packaging/debian/changelog" -SVersion)
native=$(dpkg --print-architecture)

# unpack PACKAGE ARCH: sets root to the package's files, unpacked once into
# a folder of their own.
unpack() {
    root="$work/unpacked/$1_$2"
    [ -d "$root" ] || { mkdir -p "$work/unpacked" && dpkg -x "$DEBS/$1_${version}_$2.deb" "$root"; } || fail "unpacking the $2 $1"
}
# elf_files FOLDER: its programs and libraries.
elf_files() { find "$1" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print; }

for arch in "$native" arm64 armhf; do
    for package in quillmoss libretro-quillmoss; do
        deb="$DEBS/${package}_${version}_$arch.deb"
        [ -s "$deb" ] || fail "no $deb (make debs builds it)"
        lintian --fail-on error,warning -I "$deb" >"$work/lintian" 2>&1 || fail "lintian on $arch: $(cat "$work/lintian")"
    done
done
pass "lintian: no error, no warning in the $native, arm64 and armhf packages of the show and of its libretro core"

# What emulation hides, the binaries show: every armhf program (a 32-bit
# platform) calls the 64-bit file interfaces (files over 2 GB) and the
# 64-bit time interfaces (the clock past 2038), never the 32-bit ones. Under
# qemu-user both kinds work, so only the programs' dynamic symbols tell.
thirty_two_bit='^(open|openat|creat|fopen|freopen|tmpfile|stat|fstat|lstat|fstatat|fcntl|lseek|ftello|fseeko|fgetpos|fsetpos|ftruncate|truncate|mmap|pread|pwrite|preadv|pwritev|readdir|readdir_r|scandir|alphasort|statvfs|fstatvfs|statfs|fstatfs|posix_fadvise|posix_fallocate|fallocate|getrlimit|setrlimit|glob|nftw|ftw|time|stime|gettimeofday|settimeofday|clock_gettime|clock_settime|clock_getres|clock_nanosleep|nanosleep|localtime|localtime_r|gmtime|gmtime_r|mktime|timegm|timelocal|difftime|ctime|ctime_r|utime|utimes|futimes|lutimes|futimens|utimensat|select|pselect|ppoll|sem_timedwait|pthread_cond_timedwait|pthread_cond_clockwait|pthread_mutex_timedlock|pthread_rwlock_timedrdlock|pthread_rwlock_timedwrlock|pthread_timedjoin_np|sigtimedwait|setitimer|getitimer|getrusage|wait3|wait4|timer_settime|timer_gettime|timerfd_settime|timerfd_gettime|adjtime|recvmmsg|sched_rr_get_interval)$'
for package in quillmoss libretro-quillmoss; do
    unpack "$package" armhf
    programs=$(elf_files "$root")
    [ -n "$programs" ] || fail "no program in the armhf $package"
    for program in $programs; do
        old=$(objdump -T "$program" | awk '$0 ~ /\*UND\*/ {print $NF}' | grep -E "$thirty_two_bit" || true)
        [ -z "$old" ] || fail "armhf ${program#"$root"} calls 32-bit file or time interfaces: $(echo $old)"
    done
done
pass "armhf: every program of both packages calls the 64-bit file and time interfaces only"

# No program of any package keeps a run path, not even blanked: a cross
# link's named the sysroot in the build folder, and the install blanked it
# in place, so the package's bytes still depended on the folder's path
# length (a run of zero bytes in .dynstr where the path had been).
for arch in "$native" arm64 armhf; do
    for package in quillmoss libretro-quillmoss; do
        unpack "$package" "$arch"
        for program in $(elf_files "$root"); do
            readelf -d "$program" | grep -q 'R\(UN\)\?PATH' && fail "$arch ${program#"$root"} has a run path"
            readelf -x .dynstr "$program" | python3 -c '
import sys
hexes = "".join(line[13:48].replace(" ", "") for line in sys.stdin if line.startswith("  0x"))
sys.exit(1 if b"\0" * 8 in bytes.fromhex(hexes) else 0)' ||
                fail "$arch ${program#"$root"}: a blanked run path in .dynstr (the build folder's path length)"
        done
    done
done
pass "no program of any package has a run path, blanked or not"

# Nor does their debug information name the build folder (a cross build's
# sysroot lies in it): its hash is each program's build ID.
for arch in "$native" arm64 armhf; do
    for package in quillmoss libretro-quillmoss; do
        unpack "$package-dbgsym" "$arch"
        for debug in $(find "$root" -name '*.debug'); do
            named=$(readelf --debug-dump=info,line "$debug" 2>/dev/null | grep -cF "$DEBS" || true)
            [ "$named" = 0 ] || fail "$arch $package: the debug information names the build folder $DEBS ($named times)"
        done
    done
done
pass "no debug information names the folder the packages were built in"

# The build under test's frames: each scene's first and last millisecond,
# and times between; and 2 s of sound.
starts=()
while read -r _ start; do starts+=("$start"); done < <("$CAPTURE" --scenes)
times=("${starts[@]}" 161070 -1)
for ((i = 0; i + 1 < ${#starts[@]}; i++)); do times+=($((starts[i + 1] - 1)) $((starts[i] + 777))); done
mkdir "$work/expected"
(cd "$(dirname "$CAPTURE")" && for ms in "${times[@]}"; do "$CAPTURE" --at "$ms" -o "$work/expected/$ms" >/dev/null 2>&1 || exit 1; done &&
    "$CAPTURE" --from 30000 --to 32000 --audio "$work/expected/a.wav" -o "$work/expected/frames" >/dev/null 2>&1) ||
    fail "the build under test's capture"

# same_frames WHAT RUNNER CAPTURE: RUNNER CAPTURE, started in a fresh folder,
# writes every frame of the table and the WAV as the build under test does.
same_frames() {
    local what=$1 runner=$2 capture=$3 here
    here=$(mktemp -d "$work/run-XXXX")
    for ms in "${times[@]}"; do
        (cd "$here" && $runner "$capture" --at "$ms" -o "$ms" >/dev/null 2>"$work/err") || fail "$what --at $ms: $(cat "$work/err")"
        cmp -s "$here/$ms.raw" "$work/expected/$ms.raw" || fail "$what: the frame at $ms ms differs"
    done
    (cd "$here" && $runner "$capture" --from 30000 --to 32000 --audio a.wav -o frames >/dev/null 2>"$work/err") ||
        fail "$what --audio: $(cat "$work/err")"
    cmp -s "$here/a.wav" "$work/expected/a.wav" || fail "$what: the WAV differs"
}

# ARM: the programs as packaged, run under qemu-user (called by name: binfmt
# may not be registered here). The capture tool finds the song where the
# package puts it, relative to itself.
for arch in arm64 armhf; do
    case $arch in arm64) qemu=qemu-aarch64-static ;; armhf) qemu=qemu-arm-static ;; esac
    unpack quillmoss "$arch"
    file "$root/usr/bin/quillmoss-capture" | grep -q "$([ $arch = arm64 ] && echo aarch64 || echo 'ARM, EABI5')" ||
        fail "$arch: $(file "$root/usr/bin/quillmoss-capture")"
    same_frames "$arch under qemu" "$qemu" "$root/usr/bin/quillmoss-capture"
done
pass "arm64 and armhf under qemu-user: ${#times[@]} frames over every scene and a 2-s WAV, byte for byte as the build under test's"

# The libretro cores as packaged (against the distribution's libmikmod),
# each run by the frontend of its own architecture.
for arch in "$native" arm64 armhf; do
    triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
    unpack libretro-quillmoss "$arch"
    [ -s "$root/usr/share/libretro/info/quillmoss_libretro.info" ] || fail "$arch: no .info where RetroArch looks"
    frontends=$LIBRETRO runner=()
    case $arch in
        arm64) frontends=$LIBRETRO-arm64 runner=(qemu-aarch64-static) ;;
        armhf) frontends=$LIBRETRO-armhf runner=(qemu-arm-static) ;;
    esac
    cp "$frontends/retro_frontend" "$root/usr/lib/$triplet/libretro/" || fail "no $arch frontend (make libretros)"
    "$(dirname "$0")/../libretro/core.sh" packaged "$CAPTURE" "$root/usr/lib/$triplet/libretro" "${runner[@]}" \
        >"$work/core" 2>&1 || fail "the $arch core as packaged: $(cat "$work/core")"
done
pass "the $native, arm64 and armhf cores as packaged: a stretch of each scene, pictures and sound"

if [ "$(id -u)" != 0 ]; then
    echo "skip: installing the package needs root"
    exit 77
fi

deb="$DEBS/quillmoss_${version}_$native.deb"
# (Another apt run on the machine holds its lock for a while: wait for it.)
dpkg -s quillmoss >/dev/null 2>&1 && fail "quillmoss is already installed here; the test would remove it"
dpkg -s libretro-quillmoss >/dev/null 2>&1 && fail "libretro-quillmoss is already installed here; the test would remove it"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q "$deb" \
    "$DEBS/libretro-quillmoss_${version}_$native.deb" >"$work/apt" 2>&1 || fail "apt-get install: $(tail -n 20 "$work/apt")"
files=$(dpkg -L quillmoss libretro-quillmoss | while read -r f; do [ -d "$f" ] || echo "$f"; done)
# A user's PATH on Debian holds /usr/games (root's does not).
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ "$(command -v quillmoss)" = /usr/games/quillmoss ] && [ "$(command -v quillmoss-capture)" = /usr/bin/quillmoss-capture ] ||
    fail "not on the PATH: $(command -v quillmoss quillmoss-capture)"
for page in quillmoss.6 quillmoss-capture.1; do
    man -w "${page%.*}" 2>/dev/null | grep -q "$page" || fail "no man page $page"
    MANWIDTH=80 man "${page%.*}" 2>"$work/err" | grep -q -- '--scale' && [ ! -s "$work/err" ] || fail "man ${page%.*}: $(cat "$work/err")"
done
desktop-file-validate /usr/share/applications/quillmoss.desktop || fail "the desktop entry"
grep -qx 'Exec="/usr/games/quillmoss"' /usr/share/applications/quillmoss.desktop || fail "the desktop entry's Exec"
# The show's own AppStream file (other programs' files in the same folder
# are theirs to mend).
appstreamcli validate --no-net /usr/share/metainfo/org.quillmoss.Quillmoss.metainfo.xml >"$work/err" 2>&1 ||
    fail "AppStream: $(cat "$work/err")"
[ "$(quillmoss --version)" = "quillmoss $version" ] && [ "$(quillmoss-capture --version)" = "quillmoss-capture $version" ] ||
    fail "--version"
pass "apt-get install: quillmoss and quillmoss-capture on the PATH, man pages, a valid desktop entry and AppStream file"

same_frames "the installed capture tool" "" quillmoss-capture
pass "the installed capture tool, run from a folder of its own, finds the song and matches the build under test"

# The installed show, started from /, finds its song: no warning (a sound
# server of the test's own to play it on), and it plays until "m".
start_xvfb "$work/display" -screen 0 1024x768x24
start_pulse "$work"
( cd / && exec quillmoss >"$work/out" 2>"$work/err" ) &
pid=$!
wait_for_window " [0-9]*x[0-9]*+" 5 || fail "no window: $(cat "$work/err")"
press m
wait_exit 5
[ "$status" = 0 ] && ! grep -q Warning "$work/err" || fail "the installed show: status $status: $(cat "$work/err")"
kill "$server" "$pulse"; server= pulse=
pass "the installed show, started from /, finds its song and ends on 'm'"

# Debian's RetroArch finds the installed core and its .info in its own folders.
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
grep -Eq "^libretro_directory = \"/usr/lib/$triplet/libretro/?\"" /etc/retroarch.cfg 2>/dev/null &&
    grep -Eq '^libretro_info_path = "/usr/share/libretro/info/?"' /etc/retroarch.cfg 2>/dev/null ||
    fail "RetroArch's folders are not where the package puts the core: $(grep -E 'libretro_(directory|info_path)' /etc/retroarch.cfg)"
[ -f "/usr/lib/$triplet/libretro/quillmoss_libretro.so" ] && [ -f /usr/share/libretro/info/quillmoss_libretro.info ] ||
    fail "the core is not installed where RetroArch looks"
pass "apt-get install: the libretro core and its .info in RetroArch's own folders"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -q quillmoss libretro-quillmoss >"$work/apt" 2>&1 || fail "apt-get purge: $(tail -n 20 "$work/apt")"
left=$(for f in $files /usr/share/games/quillmoss /usr/libexec/quillmoss /usr/share/doc/quillmoss; do [ -e "$f" ] && echo "$f"; done)
[ -z "$left" ] || fail "purge left: $left"
pass "apt-get purge leaves none of the package's files"
