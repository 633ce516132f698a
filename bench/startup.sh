#!/usr/bin/env bash
# Start-up benchmark: the game (run from a copy of game/DATA), a minimal SDL2 + OpenGL 3.3 core
# program that clears its window (bench/startup_peer), the "picture floor" (bench/startup_picture:
# the same, also decoding one 800 x 600 PNG, compiling one shader program and drawing the
# picture) and LOVE 11 drawing one frame of text (bench/love_startup), each timed from exec to
# its first picture on screen and from a window close to its exit, with its peak resident memory,
# by bench/startup_probe watching from outside. The contenders alternate round by round on one
# virtual display, each round starting with the next one; prints every run, the medians, the
# phases of the game's start (from the times its log lines appeared) and the ratios.
#
#   bench/startup.sh BUILD_DIR [ROUNDS]
#
# GAME_BEFORE=PATH times a second game executable (an older build, say) as one more contender,
# "before", in the same rounds, so that before and after come from the same run.
#
# GAME_PIXEL="X Y" picks the point of the game's window that only its main screen paints (not
# black): by default the middle of the New game button's left end, which the full-screen game
# shows scaled to the 1024 x 768 display (game pixel 60, 160). Nothing else the game draws is
# there: the cursor starts in the middle of the screen and the board is empty until a game.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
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
picture="$root/game/DATA/textures/background.png" # 800 x 600, the game's own background

# Contenders: name, folder, pixel, command.
names=(game)
games=("$build/Source/Game/quibbet")
if [ -n "${GAME_BEFORE:-}" ]; then
    names+=(before)
    games+=("$(realpath "$GAME_BEFORE")")
fi
names+=(minimal picture love)
for n in "${names[@]}"; do mkdir -p "$work/$n"; done
for i in "${!games[@]}"; do
    cp -r "$root/game/DATA" "$work/${names[$i]}/DATA" # the game writes its log and best time beside it
done

run() { # NAME
    local n=$1
    case $n in
    minimal) (cd "$work/$n" && "$probe" "$n" 400 300 "$build/bench/startup_peer") ;;
    picture) (cd "$work/$n" && "$probe" "$n" 400 300 "$build/bench/startup_picture" "$picture") ;;
    love) (cd "$work/$n" && "$probe" "$n" 400 300 love "$here/love_startup") ;;
    *)
        local exe=${games[0]}
        [ "$n" = before ] && exe=${games[1]}
        rm -f "$work/$n/gamelog.txt"
        local line
        # shellcheck disable=SC2086
        line=$(cd "$work/$n" && "$probe" --log gamelog.txt "$work/times.txt" "$n" $game_pixel "$exe")
        printf '%s' "$line"
        phases "$work/times.txt" "$(echo "$line" | sed -n 's/.* shown_ms=\([^ ]*\).*/\1/p')"
        ;;
    esac
}

# The phases of a game's start, from the times its log lines were first seen (ms since exec):
# each field is the time from one landmark line to the next; the last, screen, runs from the end
# of the resources to the first picture.
phases() { # TIMES_FILE
    awk 'function at(text,   i) { for (i = 1; i <= n; ++i) if (index(line[i], text)) return t[i]; return -1 }
    { t[++n] = $1; line[n] = $0 }
    END {
        split("Initializing Resources Subsystem|Preinitializing Graphics Subsystem|" \
              "Initializing Graphics Subsystem|Initializing Input Subsystem|" \
              "Initializing Sound and Music Subsystem|Initializing Scripts Subsystem|" \
              "Loading resources with Tag = 1|resources with Tag = 8 loaded.", mark, "|")
        split("engine index adapter device input audio scripts resources", name, " ")
        prev = 0
        for (k = 1; k <= 8; ++k) {
            m = at(mark[k])
            printf " %s_ms=%.1f", name[k], (m >= 0 && prev >= 0) ? m - prev : -1
            prev = m
        }
        printf " screen_ms=%.1f\n", (prev >= 0 && shown >= 0) ? shown - prev : -1
    }' shown="$2" "$1"
}

: >"$work/runs.txt"
count=${#names[@]}
for r in $(seq "$rounds"); do
    for k in $(seq 0 $((count - 1))); do
        run "${names[$(((r + k) % count))]}" 2>>"$work/output.txt" | tee -a "$work/runs.txt"
    done
done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { awk -v n="$1" -v f="$2" '$1 == n { for (i = 2; i <= NF; ++i) { split($i, kv, "=");
          if (kv[1] == f) print kv[2] } }' "$work/runs.txt" | median; }
echo
for n in "${names[@]}"; do
    printf '%-8s median start %7s ms  close-to-exit %7s ms  peak RSS %6.1f MiB\n' "$n" \
        "$(field "$n" shown_ms)" "$(field "$n" exit_ms)" "$(echo "$(field "$n" peak_kib)" | awk '{print $1 / 1024}')"
done
for n in "${names[@]}"; do
    case $n in minimal | picture | love) continue ;; esac
    printf '%-8s median phases (ms):' "$n"
    for p in engine index adapter device input audio scripts resources screen; do
        printf ' %s %s' "$p" "$(field "$n" "${p}_ms")"
    done
    echo
done
ratios() { # NAME
    awk -v n="$1" -v g="$(field "$1" shown_ms)" -v m="$(field minimal shown_ms)" \
        -v p="$(field picture shown_ms)" -v l="$(field love shown_ms)" \
        -v gm="$(field "$1" peak_kib)" -v pm="$(field picture peak_kib)" 'BEGIN {
        printf "%s start-up: / minimal = %.2f, / picture floor = %.2f (target <= 1.2), / LOVE = %.2f (target <= 1.0)\n", n, g / m, g / p, g / l
        printf "%s peak memory: - picture floor = %+.1f MiB (target <= +12)\n", n, (gm - pm) / 1024
    }'
}
for n in "${names[@]}"; do
    case $n in minimal | picture | love) continue ;; esac
    ratios "$n"
done
if [ -n "${GAME_BEFORE:-}" ]; then
    awk -v a="$(field game shown_ms)" -v b="$(field before shown_ms)" \
        -v ra="$(field game resources_ms)" -v rb="$(field before resources_ms)" 'BEGIN {
        printf "game / before: start-up %.2f, resource phase %.2f\n", a / b, (rb > 0 ? ra / rb : 0)
    }'
fi
