#!/usr/bin/env bash
# End to end: the game starts from a best result whose saving was killed. The best-result saver
# (the game's own SaveFile in a loop) runs in a copy of the game's data and is killed with
# SIGKILL at a random moment; the file must hold the last finished record or the one being
# written, whole; then the real game starts there, with the temporary file a kill leaves
# behind, reaches its main screen without a fatal report and shows exactly the picture it shows
# for that record saved cleanly in a fresh folder. Each round a different record; three rounds
# unless ROUNDS says otherwise.
# Usage: killed_save_start_test.sh QUIBBET_BINARY SAVER_BINARY GAME_DATA_DIR [ROUNDS]
set -euo pipefail
shopt -s inherit_errexit
game=$(realpath "$1")
saver=$(realpath "$2")
data=$(realpath "$3")
rounds=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=start_game.sh
source "$here/start_game.sh"
run=$(mktemp -d)
gpid=""
spid=""
trap '[ -n "$gpid" ] && kill "$gpid" 2>/dev/null; [ -n "$spid" ] && kill -9 "$spid" 2>/dev/null; rm -rf "$run"' EXIT
# To standard error: run_game's standard output is its result. run_game runs in a subshell,
# whose game the exit trap does not know: fail ends it itself.
fail() {
  echo "FAIL: $*" >&2
  [ -n "$gpid" ] && { kill "$gpid"; wait "$gpid"; } 2>/dev/null
  for f in "$run"/*/gamelog.txt; do [ -f "$f" ] && tail -n 20 "$f" >&2; done
  exit 1
}
export XDG_RUNTIME_DIR=$run

# The record panel of the main screen, in the game's coordinates.
panel=(25 418 180 110)
yellow=ffd76a

# Starts the game in folder $1, waits until its main screen shows a record, prints the record
# panel's checksum, ends the game with Escape and checks the run ended cleanly.
run_game() {
  local dir=$1 win="" status=0 seen
  cd "$dir"
  start_game
  gpid=$game_pid
  win=$game_win
  [ -n "$win" ] || fail "$dir: no game window appeared"
  seen=$(python3 "$here/xgrab.py" settle "${panel[@]}" $yellow 30)
  [[ "$seen" =~ ^[0-9a-f]{8}\ [0-9]+$ ]] || fail "$dir: no record on the main screen ($seen)"
  xdotool windowfocus "$win"
  sleep 0.3
  # Held across several frames: the keyboard is polled once per frame.
  xdotool keydown Escape
  sleep 0.5
  xdotool keyup Escape
  for _ in $(seq 1 300); do
    kill -0 "$gpid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$gpid" 2>/dev/null && fail "$dir: the game did not exit on Escape"
  wait "$gpid" || status=$?
  gpid=""
  [ "$status" -eq 0 ] || fail "$dir: exit status $status"
  [ ! -e ehslog.txt ] || fail "$dir: a fatal report in ehslog.txt"
  ! grep -q 'Fatal error!' gamelog.txt || fail "$dir: a fatal report in gamelog.txt"
  grep -qx 'Loading highscore data...' gamelog.txt || fail "$dir: the best result was not read"
  tail -n 4 gamelog.txt | grep -q -- '--==: End of log.' || fail "$dir: the log is not closed"
  cd "$run"
  echo "${seen% *}"
}

declare -A sums
for round in $(seq 1 "$rounds"); do
  dir=$run/killed$round
  mkdir "$dir"
  cp -r "$data" "$dir/DATA"
  rm -f "$dir/DATA/qbhs.dat" "$dir/DATA/qbhs.dat.tmp"
  cd "$dir"
  "$saver" $((round * 100000)) 1000000 > saver.out &
  spid=$!
  # Killed a random 0 to 4 ms after its first record is finished.
  for _ in $(seq 1 5000); do
    grep -q '^e ' saver.out && break
    kill -0 "$spid" 2>/dev/null || break
    sleep 0.002
  done
  grep -q '^e ' saver.out || fail "round $round: the saver finished no record"
  sleep "0.00$((RANDOM % 5))"
  kill -9 "$spid"
  status=0
  { wait "$spid"; } 2>/dev/null || status=$?
  spid=""
  [ "$status" -eq 137 ] || fail "round $round: the saver ended with status $status, not by the kill"
  # The last record finished or the one begun after it; whole, nothing else.
  python3 - DATA/qbhs.dat saver.out > record.txt <<'PY' || fail "round $round: best-result file"
import re, struct, sys
data = open(sys.argv[1], "rb").read()
lines = open(sys.argv[2]).read().split("\n")
begun = [int(l[2:]) for l in lines if l.startswith("b ")]
finished = [int(l[2:]) for l in lines if l.startswith("e ")]
m = re.fullmatch(rb"R(\d{7})\0(.{4})", data, re.S)
assert m, data
index = int(m.group(1))
assert struct.unpack("<f", m.group(2))[0] == index + 0.5, data
assert index in (finished[-1], begun[-1]), (index, finished[-1], begun[-1])
print(index)
PY
  record=$(cat record.txt)
  cd "$run"
  # A kill inside the save leaves the temporary file; when this one came between saves, leave
  # what a kill in the middle of writing the next record would.
  [ -e "$dir/DATA/qbhs.dat.tmp" ] && left=kill || {
    left=planted
    printf 'R%07d' $((record + 1)) | head -c 5 > "$dir/DATA/qbhs.dat.tmp"
  }
  killed=$(run_game "$dir")
  # The same record saved cleanly, in a fresh folder.
  ref=$run/ref$round
  mkdir "$ref"
  cp -r "$data" "$ref/DATA"
  rm -f "$ref/DATA/qbhs.dat"
  python3 -c 'import struct, sys; open(sys.argv[1], "wb").write(b"R%07d\0" % int(sys.argv[2]) + struct.pack("<f", int(sys.argv[2]) + 0.5))' \
    "$ref/DATA/qbhs.dat" "$record"
  clean=$(run_game "$ref")
  [ "$killed" = "$clean" ] || fail "round $round: record R$record shown differently after the kill"
  [ -z "${sums[$killed]:-}" ] || fail "round $round: the same picture as for record ${sums[$killed]}"
  sums[$killed]=$record
  echo "round $round: record R$(printf %07d "$record") whole, temporary file $left, game started from it"
done
