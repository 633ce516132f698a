#!/usr/bin/env bash
# Soak run: the real game on its own virtual X display, played for MINUTES with random input
# (clicks all over the screen, key presses with F2 and F9, names typed into the new-record box)
# mixed with sweeps that clear the board, on a 3 x 2 board so that games end often and the
# new-record window and the best-result file are exercised. The game is judged from outside
# only: the screen's pixels, the files it writes and /proc/PID/status.
# It fails on a crash (the process gone or a non-zero exit status without being asked to quit),
# a fatal report (ehslog.txt, "Fatal error!" in gamelog.txt), a dialog that does not close, a
# record that is not saved, or memory that keeps growing after the first minute (the lowest
# resident size of the run's last part more than SOAK_RSS_LIMIT_MIB, default 4, above the
# highest of the first minute's second half: tools/soak_rss.py). It prints the figures either way.
#
# Usage: tools/soak.sh [MINUTES]       (whole minutes, at least 2; default 10)
# Environment: SOAK_GAME (default build/Source/Game/quibbet), SOAK_SEED (random input seed),
#              SOAK_RSS_LIMIT_MIB, SOAK_KEEP (a folder that receives the run's files).
set -euo pipefail
export LC_ALL=C # decimal points in times
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

# Always on a display of its own: random keys and clicks must never reach a real desktop.
# A preloaded library (the sanitizer run preloads Mesa's driver) is for the game alone: the
# display server, every xdotool and every sleep would load it too.
if [ -z "${SOAK_ON_XVFB:-}" ]; then
  export SOAK_ON_XVFB=1 SOAK_PRELOAD=${LD_PRELOAD:-}
  unset LD_PRELOAD
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi

minutes=${1:-10}
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -ge 2 ] ||
  { echo "usage: $0 [MINUTES]   (whole minutes, at least 2)" >&2; exit 2; }
game=$(realpath -m "${SOAK_GAME:-$root/build/Source/Game/quibbet}")
[ -x "$game" ] || { echo "no game binary $game (build it or set SOAK_GAME)" >&2; exit 2; }
seed=${SOAK_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
rss_limit_mib=${SOAK_RSS_LIMIT_MIB:-4}
xgrab=$root/tests/e2e/xgrab.py
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3 # the system's: wrappers cost a second a call
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

preload=()
[ -n "${SOAK_PRELOAD:-}" ] && preload=(env "LD_PRELOAD=$SOAK_PRELOAD")
# AddressSanitizer keeps 256 MiB of freed blocks in quarantine by default, so the resident
# size of an instrumented game grows for many minutes by design; a small quarantine still
# catches use after free and lets the size settle.
if grep -aq __asan_init "$game"; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
fi

run=$(mktemp -d)
pid=""
sampler=""
# A game that does not end on SIGTERM within three seconds is killed.
stop_game() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  pid=""
}
cleanup() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null || true
  stop_game
  if [ -n "${SOAK_KEEP:-}" ]; then mkdir -p "$SOAK_KEEP" && cp -r "$run/." "$SOAK_KEEP/"; fi
  rm -rf "$run"
}
trap cleanup EXIT

cp -r "$root/game/DATA" "$run/DATA"
sed -i 's/sizex="[0-9]*"/sizex="3"/; s/sizey="[0-9]*"/sizey="2"/' "$run/DATA/config/settings.xml"
grep -q 'sizex="3" sizey="2"' "$run/DATA/config/settings.xml" || { echo "no board size"; exit 2; }
rm -f "$run/DATA/qbhs.dat"
cd "$run"
export XDG_RUNTIME_DIR=$run
touch rss.log

games=0 records=0 completions=0 clicks=0 keys=0 f9=0 stalls=0
failure=""

read -r dw dh < <(xdotool getdisplaygeometry)
# Game coordinates (800 x 600) to the display: the picture is scaled to fit, centred.
scale=$((dw * 1000 / 800))
[ $((dh * 1000 / 600)) -lt "$scale" ] && scale=$((dh * 1000 / 600))
# Buttons and keys are held across frames (input is polled once per frame), longer for the
# presses that must not be lost.
click() {
  local hold=${3:-0.15}
  xdotool mousemove $(((dw - 800 * scale / 1000) / 2 + $1 * scale / 1000)) \
    $(((dh - 600 * scale / 1000) / 2 + $2 * scale / 1000)) \
    sleep 0.1 mousedown 1 sleep "$hold" mouseup 1 sleep 0.1
  clicks=$((clicks + 1))
}
key() {
  xdotool keydown "$1" sleep 0.15 keyup "$1" sleep 0.1
  keys=$((keys + 1))
}
letter() {
  local letters=abcdefghijklmnopqrstuvwxyz
  local l=${letters:$((RANDOM % 26)):1}
  if [ $((RANDOM % 4)) -eq 0 ]; then key shift+"$l"; else key "$l"; fi
}

# What the screen shows: the open dialog, told by its title's colour (record, complete, help or
# none), then one flag per cell of the board, set while a tile is there (its corner has a
# tile colour).
tile_colours=(3ccfb0 ffb547 ff6b6b)
look() {
  local rects=("220 175 360 32 ffd76a" "240 209 320 32 4cc2ff" "300 157 200 32 4cc2ff")
  local cell colour counts state
  for cell in 0 1 2 3 4 5; do
    for colour in "${tile_colours[@]}"; do
      rects+=("$((285 + 8 + 60 * (cell % 3))) $((120 + 8 + 60 * (cell / 3))) 14 14 $colour")
    done
  done
  mapfile -t counts < <("$python" "$xgrab" counts "${rects[@]}")
  if [ "${counts[0]}" -gt 40 ]; then state=record
  elif [ "${counts[1]}" -gt 40 ]; then state=complete
  elif [ "${counts[2]}" -gt 40 ]; then state=help
  else state=none; fi
  for cell in 0 1 2 3 4 5; do
    local i=$((3 + 3 * cell))
    state+=" $(((counts[i] + counts[i + 1] + counts[i + 2]) > 40))"
  done
  echo "$state"
}
dialog() { local seen; seen=$(look); echo "${seen%% *}"; }

fail() {
  failure=$*
  finish
}
# The game must still be running unless it was asked to quit; the log is read now and then.
# After a fatal report the game should end by itself: how it ended is part of the failure.
check_alive() {
  if [ -e ehslog.txt ] || { [ "${1:-}" = log ] && grep -q 'Fatal error!' gamelog.txt; }; then
    local ending="is still running 20 s later" status=0
    for _ in $(seq 1 200); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || status=$?
      pid="" ending="then ended with exit status $status"
    fi
    fail "fatal report: $(tr '\n' ' ' < ehslog.txt 2>/dev/null); the game $ending"
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    local status=0
    wait "$pid" || status=$?
    pid=""
    fail "the game ended by itself with exit status $status"
  fi
}

record_state() { [ -f DATA/qbhs.dat ] && md5sum < DATA/qbhs.dat || echo none; }
check_record_file() {
  "$python" - DATA/qbhs.dat <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
name, rest = data.split(b"\0", 1)
assert 1 <= len(name) <= 16, name
assert len(rest) == 4, rest
assert struct.unpack("<f", rest)[0] > 0, rest
PY
}

# Closes whatever dialog is open, counting the game that ended there; a new game follows. A
# record must be in the best-result file once its window has closed. A window that does not
# close after several presses of its OK is a failure.
settle() {
  local state counted="" attempt before="" n
  for attempt in 1 2 3 4 5 6 7 8; do
    check_alive
    state=$(dialog)
    case $state in
      none)
        if [ -n "$before" ]; then
          [ "$(record_state)" != "$before" ] || fail "the new record was not saved"
          check_record_file || fail "damaged best-result file: $(od -An -tx1 DATA/qbhs.dat)"
          records=$((records + 1))
        fi
        return 0 ;;
      help)
        if [ $((RANDOM % 2)) -eq 0 ]; then click 400 423 0.3; else key Return; fi ;;
      complete)
        if [ -z "$counted" ]; then
          counted=1 games=$((games + 1)) completions=$((completions + 1))
          # Without a best-result file the next game is a record again.
          if [ $((RANDOM % 2)) -eq 0 ]; then rm -f DATA/qbhs.dat; fi
        fi
        if [ $((RANDOM % 2)) -eq 0 ]; then click 400 371 0.3; else key Return; fi ;;
      record)
        if [ -z "$counted" ]; then
          counted=1 games=$((games + 1)) before=$(record_state)
        fi
        click 400 327 0.3 # the name box
        for n in $(seq 1 $((RANDOM % 3))); do key BackSpace; done
        for n in $(seq 1 $((1 + RANDOM % 6))); do letter; done
        if [ $((RANDOM % 2)) -eq 0 ]; then click 400 391 0.3; else key Return; fi ;;
    esac
    sleep 0.8
  done
  fail "the $state window does not close"
}

# Clicks every tile left on the board once per sweep, left to right and top to bottom, until a
# dialog opens: each sweep removes at least the next tile, so six sweeps clear the board
# unless clicks were lost.
solve() {
  local sweep cell seen
  settle
  for sweep in 1 2 3 4 5 6 7 8 9 10; do
    [ "$EPOCHSECONDS" -lt "$deadline" ] || return 0
    read -r -a seen < <(look)
    [ "${seen[0]}" = none ] || { settle; return 0; }
    # No tile seen (the pointer may hide the last one): every cell.
    [[ " ${seen[*]:1} " = *" 1 "* ]] || seen=(none 1 1 1 1 1 1)
    for cell in 0 1 2 3 4 5; do
      if [ "${seen[$((cell + 1))]}" = 1 ]; then
        click $((315 + 60 * (cell % 3))) $((150 + 60 * (cell / 3)))
      fi
    done
    check_alive log
    sleep 0.3
  done
  stalls=$((stalls + 1))
  click 135 168 0.3 # New game
}

# Random input: anywhere but the exit button and the dialogs' OK buttons (those are pressed
# by settle, which counts the games that end), keys but Escape and Return for the same reason.
random_play() {
  local actions=$((5 + RANDOM % 10)) i x y
  local named=(space BackSpace Tab Delete Home End Left Right Up Down F1 F2 1 7 0)
  for i in $(seq 1 "$actions"); do
    [ "$EPOCHSECONDS" -lt "$deadline" ] || return 0
    check_alive
    case $((RANDOM % 12)) in
      0 | 1 | 2)
        x=$((RANDOM % 800)) y=$((RANDOM % 600))
        if [ "$x" -ge 40 ] && [ "$x" -lt 230 ] && [ "$y" -ge 259 ] && [ "$y" -lt 317 ]; then
          continue
        fi
        if [ "$x" -ge 330 ] && [ "$x" -lt 470 ] && [ "$y" -ge 325 ] && [ "$y" -lt 455 ]; then
          continue
        fi
        click "$x" "$y" ;;
      3 | 4) click $((285 + RANDOM % 180)) $((120 + RANDOM % 120)) ;; # on the board
      5) if [ $((RANDOM % 4)) -eq 0 ]; then click 135 168; fi ;; # New game, now and then
      6 | 7) letter ;;
      8 | 9) key F9 && f9=$((f9 + 1)) ;;
      10) key F2 ;;
      *) key "${named[$((RANDOM % ${#named[@]}))]}" ;;
    esac
  done
}

finish() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null || true
  sampler=""
  local shots bad
  shots=$(find . -maxdepth 1 -name 'screenshot*.bmp' | wc -l)
  # Every screenshot a whole 24-bit 800 x 600 BMP.
  bad=$("$python" - screenshot*.bmp <<'PY'
import glob, struct, sys
bad = 0
for name in glob.glob("screenshot*.bmp"):
    data = open(name, "rb").read()
    width, height, planes, bits = struct.unpack("<iiHH", data[18:30])
    if data[:2] != b"BM" or (width, abs(height), bits) != (800, 600, 24) or \
            len(data) < 54 + 800 * 600 * 3:
        bad += 1
print(bad)
PY
)
  [ "$bad" -eq 0 ] || failure=${failure:-"$bad damaged screenshots"}
  echo "soak: $minutes min, seed $seed, $(basename "$game") at $(dirname "$game")"
  echo "games finished: $games (records saved: $records, completion windows: $completions," \
    "boards not cleared by 10 sweeps: $stalls)"
  echo "input: $clicks clicks, $keys keys (F9 $f9 times); screenshots written: $shots"
  local verdict=0
  "$python" "$here/soak_rss.py" rss.log "$rss_limit_mib" || verdict=$?
  if [ "$verdict" -eq 2 ]; then failure=${failure:-"memory keeps growing after the first minute"}
  elif [ "$verdict" -ne 0 ]; then failure=${failure:-"no memory figures"}; fi
  if [ -n "$failure" ]; then
    echo "FAIL: $failure"
    [ -f gamelog.txt ] && tail -n 30 gamelog.txt
    exit 1
  fi
  echo "PASS"
  exit 0
}

"${preload[@]}" "$game" &
pid=$!
start=$EPOCHREALTIME
# Resident size every two seconds, in kB, against seconds since the start.
(
  while [ -r "/proc/$pid/status" ]; do
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$kb" ] && awk -v a="$start" -v b="$EPOCHREALTIME" -v kb="$kb" \
      'BEGIN { printf "%.1f %d\n", b - a, kb }' >> rss.log
    sleep 2
  done
) &
sampler=$!

win=""
while [ -z "$win" ] && [ "$EPOCHSECONDS" -lt $((${start%.*} + 60)) ]; do
  check_alive
  sleep 0.2
  win=$(xdotool search --name '^Quibbet$' 2>/dev/null | head -n 1 || true)
done
[ -n "$win" ] || fail "no game window appeared within a minute"
xdotool windowfocus "$win"
sleep 2
click 135 168 # New game

deadline=$(awk -v a="$start" -v m="$minutes" 'BEGIN { printf "%d\n", a + 60 * m }')
while [ "${EPOCHSECONDS}" -lt "$deadline" ]; do
  random_play
  solve
done

# The end: every dialog closed, then the exit button; exit status 0, the log closed.
# A press lost on a busy machine is repeated.
for attempt in 1 2 3 4 5; do
  settle
  check_alive log
  click 135 288 0.3 # Exit
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || break
done
kill -0 "$pid" 2>/dev/null && fail "the game did not exit after the exit button"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after the exit button"
sep='|---------------------------------------------------|'
printf '\n%s\n%s\n--==: End of log.\n%s\n%s\n\n' "$sep" "$sep" "$sep" "$sep" > closing.expected
tail -c "$(stat -c %s closing.expected)" gamelog.txt | cmp -s - closing.expected ||
  fail "gamelog.txt does not end with the closing block"
[ -e ehslog.txt ] && fail "fatal report: $(tr '\n' ' ' < ehslog.txt)"
[ "$games" -gt 0 ] && [ "$records" -gt 0 ] || fail "no game finished with a saved record"
finish
