#!/usr/bin/env bash
# The source package (make dsc, make debs), as an archive takes it: lintian
# finds no error and no warning in it, and dpkg-source -x and
# dpkg-buildpackage -b, in another folder, build the very packages that
# make deb built, byte for byte.
#   source.sh PACKAGE_FOLDER
set -u
DEBS=$(readlink -f "$1")
. "$(dirname "$0")/../lib.sh"
scratch_folder
version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../packaging/debian/changelog" -SVersion)
native=$(dpkg --print-architecture)
dsc="$DEBS/quillmoss_$version.dsc"
[ -s "$dsc" ] || fail "no $dsc (make dsc builds it)"
lintian --fail-on error,warning -I "$dsc" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
pass "lintian: no error, no warning in the source package"

(cd "$work" && dpkg-source -x "$dsc" src >"$work/log" 2>&1) || fail "dpkg-source -x: $(cat "$work/log")"
(cd "$work/src" && unset CCACHE_BASEDIR && DEB_BUILD_OPTIONS="parallel=${JOBS:-2}" dpkg-buildpackage -b -us -uc >"$work/log" 2>&1) ||
    fail "dpkg-buildpackage -b: $(tail -n 30 "$work/log")"
for package in quillmoss libretro-quillmoss; do
    deb=${package}_${version}_$native.deb
    cmp -s "$work/$deb" "$DEBS/$deb" || fail "$deb built from the source package differs from make deb's"
done
pass "dpkg-source -x and dpkg-buildpackage -b elsewhere build make deb's two packages, byte for byte"
