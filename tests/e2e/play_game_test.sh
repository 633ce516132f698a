#!/usr/bin/env bash
# End to end: a whole game in the real executable on the X display, driven like a player with
# xdotool and judged only by what the screen shows and the files the game leaves: New game, the
# tiles cleared by clicking every cell once per sweep until the board is empty, the high-score
# window, a typed name, OK, the saved record's bytes, the record on the main screen, help opened
# and closed, the exit button, exit status 0 and the log's closing block.
# The data are the game's own with a 3 x 2 board, as loose files or as one resource pack.
# Usage: play_game_test.sh QUIBBET_BINARY VLA_BINARY GAME_DATA_DIR files|pak [SHOTS_DIR]
set -euo pipefail
game=$1
vla=$2
data=$3
form=$4
shots=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
run=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$run"' EXIT
fail() { echo "FAIL: $*"; [ -f "$run/gamelog.txt" ] && tail -n 30 "$run/gamelog.txt"; exit 1; }

cp -r "$data" "$run/variant"
sed -i 's/sizex="[0-9]*"/sizex="3"/; s/sizey="[0-9]*"/sizey="2"/' "$run/variant/config/settings.xml"
grep -q 'sizex="3" sizey="2"' "$run/variant/config/settings.xml" || fail "no board size to change"
rm -f "$run/variant/qbhs.dat"
if [ "$form" = pak ]; then
  mkdir "$run/DATA"
  "$vla" pak build "$run/DATA/quibbet.pak" "$run/variant" >/dev/null
else
  cp -r "$run/variant" "$run/DATA"
fi
cd "$run"
export XDG_RUNTIME_DIR=$run

# shellcheck source=player.sh
source "$here/player.sh"
# shellcheck source=start_game.sh
source "$here/start_game.sh"
start_game
pid=$game_pid
win=$game_win
[ -n "$win" ] || fail "no game window appeared"
xdotool windowfocus "$win"
sleep 2

yellow=ffd76a # clock and record
accent=4cc2ff # dialog titles
# No record yet: the record panel is empty.
[ "$(pixels 45 438 180 100 $yellow)" -eq 0 ] || fail "a record is shown before any game"
shot main_start

click 135 168 # New game
sleep 0.3
shot main_playing
# Every cell once per sweep, left to right, top to bottom: each sweep removes at least the
# next tile, so six sweeps clear six tiles whatever their order.
for sweep in 1 2 3 4 5 6; do
  for row in 0 1; do
    for col in 0 1 2; do
      click $((285 + 30 + 60 * col)) $((120 + 30 + 60 * row))
    done
  done
done
sleep 0.8
shot highscore_window
[ "$(pixels 220 175 360 32 $yellow)" -gt 40 ] || fail "no high-score window"

click 400 327 # the name box
key shift+a
key n
key n
sleep 0.3
shot highscore_name
click 400 391 # OK
sleep 0.8

[ -f DATA/qbhs.dat ] || fail "no best-result file"
python3 - DATA/qbhs.dat <<'PY' || fail "best-result file"
import struct, sys
data = open(sys.argv[1], "rb").read()
name, rest = data.split(b"\0", 1)
assert name == b"Ann", name
assert len(rest) == 4, rest
t = struct.unpack("<f", rest)[0]
ms = round(t * 1000)
assert 0.5 < t < 120 and ms % 10 != 0, t
print("record: Ann %.3f s, bytes %s" % (t, data.hex(" ")))
PY
[ "$(pixels 45 466 180 40 $yellow)" -gt 30 ] || fail "the record time is not shown"
shot main_record
key F9 # the game's own screenshot: a 24-bit 800 x 600 BMP beside the log
sleep 0.3
python3 - screenshot1.bmp <<'PY' || fail "screenshot1.bmp"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM", data[:2]
width, height, planes, bits = struct.unpack("<iiHH", data[18:30])
assert (width, abs(height), bits) == (800, 600, 24), (width, height, bits)
PY

click 135 228 # How to play
# Waits for the window to stand still: a busy machine draws few frames of its slide-in.
[ "$(python3 "$here/xgrab.py" settle 300 157 200 32 $accent 40)" != unsettled ] ||
  fail "no help window"
shot help_window
click 400 423 # OK
sleep 0.8
[ "$(pixels 300 157 200 32 $accent)" -eq 0 ] || fail "the help window stayed"

click 135 288 # Exit
status=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the game did not exit after the exit button"
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
sep='|---------------------------------------------------|'
printf '\n%s\n%s\n--==: End of log.\n%s\n%s\n\n' "$sep" "$sep" "$sep" "$sep" > closing.expected
tail -c "$(stat -c %s closing.expected)" gamelog.txt | cmp -s - closing.expected ||
  fail "gamelog.txt does not end with the closing block"
[ ! -e ehslog.txt ] || fail "an error was reported: $(cat ehslog.txt)"
echo "played from $form: record saved and shown, help opened and closed, exit 0, log closed"
