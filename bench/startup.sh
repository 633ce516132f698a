#!/usr/bin/env bash
# Start-up benchmark: the game (run from a copy of game/DATA), a minimal SDL2 + OpenGL 3.3 core
# program (bench/startup_peer) and LOVE 11 drawing one frame of text (bench/love_startup), each
# timed from exec to its first picture on screen and from a window close to its exit, with its
# peak resident memory, by bench/startup_probe watching from outside. The contenders alternate
# round by round on one virtual display; prints every run, the medians and the ratios.
#
#   bench/startup.sh BUILD_DIR [ROUNDS]
#
# GAME_PIXEL="X Y" picks the point of the game's window that only its main screen paints (not
# black): by default the middle of the New game button's left end, which the full-screen game
# shows scaled to the 1024 x 768 display (game pixel 60, 160). Nothing else the game draws is
# there: the cursor starts in the middle of the screen and the board is empty until a game.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
game="$build/Source/Game/quibbet"
peer="$build/bench/startup_peer"
probe="$build/bench/startup_probe"
game_pixel=${GAME_PIXEL:-"77 205"}
if [ -z "${DISPLAY:-}" ]; then
    # A black root (-br): the probe waits for the window's pixel to turn from black.
    exec xvfb-run -a -s '-screen 0 1024x768x24 -br' "$here/$(basename "$0")" "$build" "$rounds"
fi
if ! command -v love >/dev/null; then
    # shellcheck source=../scripts/deps.sh
    source "$root/scripts/deps.sh"
    deps_install love
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/peer" "$work/love"
cp -r "$root/game/DATA" "$work/game/DATA" # the game writes its log and best time beside it

: >"$work/runs.txt"
for r in $(seq "$rounds"); do
    # shellcheck disable=SC2086
    (cd "$work/game" && "$probe" game $game_pixel "$game") 2>>"$work/output.txt" |
        tee -a "$work/runs.txt"
    (cd "$work/peer" && "$probe" minimal 400 300 "$peer") 2>>"$work/output.txt" |
        tee -a "$work/runs.txt"
    (cd "$work/love" && "$probe" love 400 300 love "$here/love_startup") 2>>"$work/output.txt" |
        tee -a "$work/runs.txt"
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { awk -v n="$1" -v f="$2" '$1 == n { for (i = 2; i <= NF; ++i) { split($i, kv, "=");
          if (kv[1] == f) print kv[2] } }' "$work/runs.txt" | median; }
for n in game minimal love; do
    printf '%-8s median start %7s ms  close-to-exit %7s ms  peak RSS %6.1f MiB\n' "$n" \
        "$(field "$n" shown_ms)" "$(field "$n" exit_ms)" "$(echo "$(field "$n" peak_kib)" | awk '{print $1 / 1024}')"
done
awk -v g="$(field game shown_ms)" -v m="$(field minimal shown_ms)" -v l="$(field love shown_ms)" \
    -v gm="$(field game peak_kib)" -v mm="$(field minimal peak_kib)" \
    -v lm="$(field love peak_kib)" 'BEGIN {
    printf "start-up: game / minimal = %.2f (target <= 1.15), game / LOVE = %.2f (target <= 0.8)\n", g / m, g / l
    printf "peak memory: game - minimal = %+.1f MiB (target <= 20), game / LOVE = %.2f\n", (gm - mm) / 1024, gm / lm
}'
