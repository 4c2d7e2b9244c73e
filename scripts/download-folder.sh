# Sourced by the scripts that download Debian packages (debian-source,
# arm-sysroot, fetch-sdl12-compat). download_folder sets $download to a new
# folder for apt-get to download into: only this user can write to it
# (mktemp makes it 700), lent to apt's download user when there is one
# (root's apt-get downloads as _apt), so that nobody else may swap the files
# between apt's checks and their use; and it is removed when the script
# ends, after an error, Ctrl-C or a TERM alike (dash skips the EXIT trap
# on a signal unless the script catches it).
download_folder() {
    download=$(mktemp -d)
    trap 'rm -rf "$download"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$download"
    fi
}
