#!/usr/bin/env bash
# End to end: the record and completion windows of the real executable, driven like a player with
# xdotool and judged only by the screen and DATA/qbhs.dat. On a one-tile board: a first record
# whose name is typed without a click into the box and confirmed by letting go of the mouse over
# OK while Return goes down; a second, better record in the same run, its name of sixteen W's
# typed again without a click; a slower game and its completion window; then the game started
# once more on the file those records left.
# Usage: record_dialogs_test.sh QUIBBET_BINARY GAME_DATA_DIR [SHOTS_DIR]
set -euo pipefail
game=$1
data=$2
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
run=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$run"' EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$run/gamelog.txt" ] && tail -n 30 "$run/gamelog.txt"
  [ -f "$run/ehslog.txt" ] && cat "$run/ehslog.txt"
  exit 1
}

cp -r "$data" "$run/DATA"
rm -f "$run/DATA/qbhs.dat"
sed -i 's/sizex="[0-9]*"/sizex="1"/; s/sizey="[0-9]*"/sizey="1"/' "$run/DATA/config/settings.xml"
grep -q 'sizex="1" sizey="1"' "$run/DATA/config/settings.xml" || fail "no board size to change"
cd "$run"
export XDG_RUNTIME_DIR=$run

# shellcheck source=player.sh
source "$here/player.sh"
# shellcheck source=start_game.sh
source "$here/start_game.sh"

yellow=ffd76a # times
text=e8ecf6   # names
# The record file: its name and a time that the next start can read.
record() {
  python3 - DATA/qbhs.dat "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
name, rest = data.split(b"\0", 1)
assert len(rest) == 4, data
t = struct.unpack("<f", rest)[0]
assert math.isfinite(t) and t > 0.1 and round(t * 1000) % 10 != 0, t
assert name.decode() == sys.argv[2], name
print("%s %.3f" % (name.decode(), t))
PY
}
# The record panel shows the name inside itself: text pixels in the name's row only between
# the panel's edges (x 45 to 225).
name_in_panel() {
  local inside left right
  read -r inside left right < <(python3 "$here/xgrab.py" counts "45 510 180 28 $text" \
    "0 510 45 28 $text" "225 510 45 28 $text" | paste -sd' ')
  [ "$inside" -gt 20 ] || fail "no name in the record panel ($inside pixels)"
  [ $((left + right)) -eq 0 ] || fail "the name runs out of the record panel ($left, $right)"
}
# A finished one-tile game: New game, a wait, the tile.
play() {
  click 135 168
  sleep "$1"
  click 315 150
  sleep 0.8
}
high_score_open() { [ "$(pixels 220 175 360 32 $yellow)" -gt 40 ]; }
# Waits until a window's title (x y w h colour) stands still: keys typed while a window still
# slides in do not reach it.
settled() { [ "$(python3 "$here/xgrab.py" settle "$@" 40)" != unsettled ]; }

start_game
pid=$game_pid
[ -n "$game_win" ] || fail "no game window appeared"
xdotool windowfocus "$game_win"
sleep 2

# First record, slow enough for the second to beat it, its name typed without touching the box
# and confirmed by letting go of the mouse over OK in the frame in which Return goes down.
play 12
settled 220 175 360 32 $yellow || fail "no high-score window"
[ "$(pixels 220 233 360 36 $yellow)" -gt 40 ] || fail "the high-score window shows no time"
key shift+b
key o
sleep 0.3
shot highscore_window
point_at 400 391
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1 keydown Return
sleep 0.15
xdotool keyup Return
sleep 0.5
# One save, of the real time; the next game runs.
first=$(record Bo) || fail "first record"
echo "first record: $first"

# Second record at once, its name again typed without a click: the old name is offered, taken
# back and replaced by sixteen W's, the widest letter.
click 315 150
settled 220 175 360 32 $yellow || fail "no second high-score window"
key BackSpace
key BackSpace
for _ in $(seq 1 16); do key shift+w; done
sleep 0.5
shot highscore_long_name
# The name field (x 250 to 550) holds the name; nothing spills past its right edge.
read -r typed spilled < <(python3 "$here/xgrab.py" counts "250 305 300 44 $text" \
  "550 305 50 44 $text" | paste -sd' ')
[ "$typed" -gt 40 ] || fail "the name was not typed ($typed pixels)"
[ "$spilled" -eq 0 ] || fail "the name runs past its field ($spilled pixels)"
key Return
sleep 0.8
high_score_open && fail "the high-score window stayed open"
second=$(record WWWWWWWWWWWWWWWW) || fail "second record"
echo "second record: $second"
name_in_panel
shot main_long_name

# A slower game: the completion window shows its time where the player reads it.
sleep 6
click 315 150
sleep 0.8
settled 240 209 320 32 4cc2ff || fail "no completion window"
[ "$(pixels 240 269 320 36 $yellow)" -gt 40 ] || fail "the completion window shows no time"
shot complete_window
key Return
sleep 0.8
[ "$(record WWWWWWWWWWWWWWWW)" = "$second" ] || fail "the record changed after a slower game"

key Escape
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"

# The next start reads the record and shows it.
start_game
pid=$game_pid
[ -n "$game_win" ] || fail "no game window at the second start"
xdotool windowfocus "$game_win"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the second start ended"
[ "$(pixels 45 472 180 36 $yellow)" -gt 30 ] || fail "the record time is not shown"
name_in_panel
shot main_record
key Escape
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status at the second start"
[ ! -e ehslog.txt ] || fail "an error was reported"
echo "two records in one run, a completion, a second start: no error"
