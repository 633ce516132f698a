#!/usr/bin/env bash
# The installed game as a player meets it: `cmake --install` into a temporary prefix, then
# `quibbet` found on the PATH and started from / by an unprivileged user (one made for the test
# when run as root) with a home of its own, on the X display. Judged by the window, the screen
# and the files in that user's data folder:
#   1. a record copied into ~/.local/share/quibbet/DATA is shown; the log is written beside it;
#      DATA/quibbet.pak links the installed pack; closing the window exits 0;
#   2. a second home with XDG_DATA_HOME set keeps its own folder there, with no record;
#   3. a data folder that cannot be made ends the start with a message and exit status 1;
# and no file under the prefix changed, though the user could have written there.
# Usage: install_run_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
e2e=$(cd "$here/../e2e" && pwd)
tmp=$(mktemp -d)
chmod 755 "$tmp"
user=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$user" ] && userdel "$user" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" --component game >/dev/null
[ -x "$prefix/games/quibbet" ] || fail "no games/quibbet in the prefix"
pack=$prefix/share/games/quibbet/quibbet.pak
[ -f "$pack" ] || fail "no installed pack"

# The player: a fresh account when we are root; ourselves otherwise.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  user=qbt$$
  useradd --no-create-home --no-user-group --gid nogroup --shell /usr/sbin/nologin "$user"
  run_as=(setpriv --reuid "$(id -u "$user")" --regid "$(id -g "$user")" --clear-groups)
  owner=$user:nogroup
else
  owner=$(id -u):$(id -g)
fi
# The prefix belongs to the player too: a write into it would succeed and be seen below.
chown -R "$owner" "$prefix"
snapshot() {
  (cd "$prefix" && find . -printf '%p %y %m %s %T@ %l\n' | sort &&
    find . -type f -exec sha256sum {} + | sort -k 2)
}
snapshot > "$tmp/prefix.before"

make_home() {
  mkdir -p "$1/run"
  chmod 700 "$1/run"
  # The X display's cookie, as a desktop session hands it to the player.
  [ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$1/.Xauthority"
  chown -R "$owner" "$1"
}
# The installed command, started from / with nothing of the test's environment; it replaces the
# shell that runs it, so a background start's process is the game's.
launch() {
  local home=$1
  shift
  cd /
  exec "${run_as[@]}" env -i HOME="$home" PATH="$prefix/games:/usr/bin:/bin" DISPLAY="$DISPLAY" \
    XAUTHORITY="$home/.Xauthority" XDG_RUNTIME_DIR="$home/run" SDL_AUDIODRIVER=dummy "$@" quibbet
}
pixels() { python3 "$e2e/xgrab.py" count "$@"; }
yellow=ffd76a # the record's time
# shellcheck source=../e2e/start_game.sh
source "$e2e/start_game.sh"
game=launch

# Closes the game's window as a window manager does and waits for the exit status.
close_game() {
  python3 "$e2e/xclose.py" "$game_win"
  local status=0
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not exit after its window was closed"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# 1. A player with a record of their own.
home1=$tmp/home1
folder1=$home1/.local/share/quibbet
mkdir -p "$folder1/DATA"
printf 'Ann\0\0\0\110\101' > "$folder1/DATA/qbhs.dat" # Ann, 12.5 s
cp "$folder1/DATA/qbhs.dat" "$tmp/record"
make_home "$home1"
start_game "$home1"
pid=$game_pid
[ -n "$game_win" ] || fail "no game window appeared for the first player"
shown=0
for _ in $(seq 1 50); do
  shown=$(pixels 45 438 180 100 $yellow)
  [ "$shown" -gt 0 ] && break
  sleep 0.2
done
[ "$shown" -gt 0 ] || fail "the record in the player's folder is not shown"
close_game
grep -q -- '--==: Starting Quibbet v. 1.0' "$folder1/gamelog.txt" ||
  fail "no log in the player's folder"
cmp -s "$folder1/DATA/qbhs.dat" "$tmp/record" || fail "the record changed"
[ -L "$folder1/DATA/quibbet.pak" ] || fail "DATA/quibbet.pak is not a link"
[ "$(readlink -f "$folder1/DATA/quibbet.pak")" = "$(readlink -f "$pack")" ] ||
  fail "DATA/quibbet.pak does not lead to the installed pack"
echo "first player: record shown, log and link in $folder1"

# 2. Another player whose data live under XDG_DATA_HOME: their own folder, no record.
home2=$tmp/home2
make_home "$home2"
game=launch
start_game "$home2" XDG_DATA_HOME="$home2/data"
pid=$game_pid
[ -n "$game_win" ] || fail "no game window appeared for the second player"
sleep 2
[ "$(pixels 45 438 180 100 $yellow)" -eq 0 ] || fail "the second player sees a record"
close_game
grep -q -- '--==: Starting Quibbet v. 1.0' "$home2/data/quibbet/gamelog.txt" ||
  fail "no log under XDG_DATA_HOME"
[ ! -e "$home2/data/quibbet/DATA/qbhs.dat" ] || fail "the second player has a record"
[ ! -e "$home2/.local" ] || fail "XDG_DATA_HOME was not followed"
echo "second player: own folder under XDG_DATA_HOME, no record"

# 3. A data folder that cannot be made: a message and exit status 1, no window.
status=0
(launch "$home2" XDG_DATA_HOME=/dev/null/data) >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status for a folder that cannot be made"
grep -q "^quibbet: cannot prepare the player's folder /dev/null/data/quibbet: " "$tmp/err" ||
  fail "no message on standard error: $(cat "$tmp/err")"
echo "unmakeable folder: $(cat "$tmp/err")"

snapshot > "$tmp/prefix.after"
diff "$tmp/prefix.before" "$tmp/prefix.after" || fail "files under the prefix changed"
echo "the prefix is unchanged"
