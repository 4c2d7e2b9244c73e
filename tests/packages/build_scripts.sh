#!/usr/bin/env bash
# The download folders of the scripts that fetch Debian packages, seen from
# inside apt-get (a stand-in on PATH that records where it runs and fails,
# downloading nothing): for each script, a folder no other user can write to
# (apt's own download user may), removed when the script ends, after a
# failed download and after Ctrl-C mid-download alike (run under dash,
# whose EXIT trap a signal skips unless the script catches it).
#   build_scripts.sh SOURCE_DIR
set -u
SRC=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
mkdir "$work/bin"
# apt-get source or download: records the folder's mode, owner and path,
# then (with HOLD set) waits to be interrupted; fails, downloading nothing.
# Asked only what it would download, it names nothing.
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
case " $* " in
*" --print-uris "*) exit 0 ;;   # what would be downloaded: nothing
*" source "*|*" download "*)
    stat -c '%a %U %n' "$PWD" >>"$LOG"
    [ -n "${HOLD:-}" ] && exec sleep 60
    exit 100 ;;
esac
exit 0
STANDIN
printf '#!/bin/sh\nexit 0\n' >"$work/bin/apt-cache"
chmod +x "$work/bin/apt-get" "$work/bin/apt-cache"
export LOG="$work/log"
want_owner=$(id -un)
[ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1 && want_owner=_apt

# Every script that makes a download folder, with its arguments.
scripts=(
    "debian-source zlib $work/out/zlib"
    "arm-sysroot $work/out arm64"
    "fetch-sdl12-compat $work/out/sdl12-compat"
)
mkdir -p "$work/out"
for line in "${scripts[@]}"; do
    read -r script args <<<"$line"
    # shellcheck disable=SC2086
    for how in "a failed download" "Ctrl-C mid-download"; do
        : >"$LOG"
        if [ "$how" = "a failed download" ]; then
            PATH="$work/bin:$PATH" dash "$SRC/scripts/$script" $args >"$work/out.txt" 2>&1
            status=$?
            [ "$status" != 0 ] || fail "$script: a download of nothing went through"
        else
            set -m  # the job in a process group of its own, as a terminal's foreground job is
            HOLD=1 PATH="$work/bin:$PATH" dash "$SRC/scripts/$script" $args >"$work/out.txt" 2>&1 &
            job=$!
            set +m
            wait_for -s "$LOG" || fail "$script: apt-get was not run: $(cat "$work/out.txt")"
            kill -INT -- -"$job"
            wait "$job"
            status=$?
            [ "$status" = 130 ] || fail "$script, Ctrl-C: status $status: $(cat "$work/out.txt")"
        fi
        read -r mode owner folder <"$LOG" || fail "$script: apt-get was not run: $(cat "$work/out.txt")"
        [ "$mode" = 700 ] && [ "$owner" = "$want_owner" ] ||
            fail "$script: the download folder is $mode, owned by $owner (700, $want_owner wanted)"
        [ -e "$folder" ] && fail "$script: $how left the download folder $folder"
    done
    pass "$script: its download folder is 700 and $want_owner's, removed after a failed download and after Ctrl-C"
done
