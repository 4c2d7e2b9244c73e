#!/usr/bin/env bash
# scripts/debian-source's download folder, seen from inside apt-get (a
# stand-in on PATH that records where it runs): a folder no other user can
# write to (apt's own download user may), removed when the script ends,
# after an error and after Ctrl-C alike (under dash, whose EXIT trap a
# signal skips unless the script catches it).
#   build_scripts.sh SOURCE_DIR
set -u
SRC=$1
. "$(dirname "$0")/../lib.sh"
scratch_folder
mkdir "$work/bin"
# apt-get source --download-only: records the folder's mode, owner and path,
# then (with HOLD set) waits to be interrupted; downloads nothing.
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
case " $* " in *" source "*) stat -c '%a %U %n' "$PWD" >>"$LOG"; [ -n "${HOLD:-}" ] && exec sleep 60 ;; esac
exit 0
STANDIN
printf '#!/bin/sh\nexit 0\n' >"$work/bin/apt-cache"
chmod +x "$work/bin/apt-get" "$work/bin/apt-cache"
export LOG="$work/log"

# The download folder: mode 700, owned by _apt when root runs the script
# (apt-get downloads as that user), by the user otherwise.
PATH="$work/bin:$PATH" dash "$SRC/scripts/debian-source" zlib "$work/out" >"$work/out.txt" 2>&1
status=$?
[ "$status" != 0 ] || fail "a download of nothing went through"
read -r mode owner folder <"$LOG" || fail "apt-get was not run: $(cat "$work/out.txt")"
want_owner=$(id -un)
[ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1 && want_owner=_apt
[ "$mode" = 700 ] && [ "$owner" = "$want_owner" ] || fail "the download folder is $mode, owned by $owner"
[ -e "$folder" ] && fail "the download folder $folder was left after a failure"
pass "the download folder: mode $mode, owned by $owner, removed after a failure"

# Ctrl-C (SIGINT to the whole process group) while apt-get downloads.
: >"$LOG"
set -m  # the job in a process group of its own, as a terminal's foreground job is
HOLD=1 PATH="$work/bin:$PATH" dash "$SRC/scripts/debian-source" zlib "$work/out" >"$work/out.txt" 2>&1 &
script=$!
set +m
wait_for -s "$LOG" || fail "apt-get was not run"
read -r mode owner folder <"$LOG"
kill -INT -- -"$script"
wait "$script"
status=$?
[ "$status" = 130 ] || fail "Ctrl-C: status $status: $(cat "$work/out.txt")"
[ -e "$folder" ] && fail "Ctrl-C left the download folder $folder"
pass "Ctrl-C while downloading: status 130, the download folder removed"
