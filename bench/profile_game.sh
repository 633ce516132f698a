#!/usr/bin/env bash
# Profile of the real game on GL under a virtual display: starts the game from a copy of
# game/DATA, presses New game, records every thread with perf for SECONDS while the game runs
# (call graphs by DWARF unwinding: the build keeps no frame pointers), then prints how the
# samples split between the threads and where the main thread's time goes, inclusive and self
# (inclusive lines of code without symbols, such as Mesa's, are left out).
#
#   bench/profile_game.sh BUILD_DIR [SECONDS] [OUT.data]
#
# Needs perf (Debian: linux-perf), xdotool and xvfb. OUT.data (default ./game_profile.data)
# stays for perf report.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
out=$(realpath -m "${3:-game_profile.data}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$here/$(basename "$0")" "$build" "$seconds" "$out"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/game/DATA" "$work/DATA" # the game writes its log and best time beside it
cd "$work"
"$build/Source/Game/quibbet" 2>/dev/null &
pid=$!
sleep 4
# New game: the middle of its button on the 1024 x 768 display (game pixel 135, 168).
xdotool mousemove 173 215 mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 1
perf record -F 250 --call-graph dwarf,8192 -p "$pid" -o "$out" -- sleep "$seconds" 2>&1 | tail -n 1
kill "$pid"
wait "$pid" || true

report() { perf report -i "$out" "$@" 2>/dev/null | grep '%' | grep -v '^#' || true; }
echo "== samples by thread"
report --no-children --sort pid,comm -g none
echo "== main thread, inclusive (3 % and more)"
report --tid="$pid" --percentage relative --children --sort dso,sym -g none --percent-limit 3 |
    grep -v -E '\] 0x0|inlined|_start|__libc_start|_M_invoke|RunBody|PlatRunProtected|VeloraProgramEntry|ReportFatalError' |
    head -n 40
echo "== main thread, self (1 % and more)"
report --tid="$pid" --percentage relative --no-children --sort dso,sym -g none --percent-limit 1 |
    head -n 25
