# Sourced by build-deb and cross-unit-tests with `out` and `arch` (arm64 or
# armhf) set: what a cross build for ARCH on this machine needs. Sets
# `emulator` (qemu-user, which runs the build's own generators and the
# tests), `processor`, `sysroot` (scripts/arm-sysroot) and CROSS_CMAKE_ARGS,
# and points the machine's own pkg-config at the sysroot.
case $arch in
    arm64) emulator=/usr/bin/qemu-aarch64-static processor=aarch64 ;;
    armhf) emulator=/usr/bin/qemu-arm-static processor=arm ;;
    *) echo "$(basename "$0"): no cross build for $arch (arm64 or armhf)" >&2; exit 2 ;;
esac
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
sysroot=$("$(dirname "$0")/arm-sysroot" "$out" "$arch")
# pkg-config and CMake look in the sysroot; the linker finds what the
# sysroot's libraries need among the installed $arch libraries.
export PKG_CONFIG_LIBDIR="$sysroot/usr/lib/$multiarch/pkgconfig:$sysroot/usr/share/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR="$sysroot"
CROSS_CMAKE_ARGS="-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator -DCMAKE_FIND_ROOT_PATH=$sysroot -DPKG_CONFIG_EXECUTABLE=/usr/bin/pkg-config"
