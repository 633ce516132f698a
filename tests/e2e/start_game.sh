# Sourced by the whole-game tests: starts "$game" in the background and waits for its window.
# Sets game_pid and game_win, or leaves game_win empty. A start whose window has not appeared
# after 30 s is ended and tried once more, saying so: one start in some tens shows no window
# under Xvfb (an open fault, being looked into); a second failure fails the test.
start_game() {
  local attempt
  for attempt in 1 2; do
    "$game" "$@" >/dev/null 2>&1 &
    game_pid=$!
    game_win=""
    for _ in $(seq 1 300); do
      game_win=$(xdotool search --name '^Quibbet$' 2>/dev/null | head -n 1 || true)
      [ -n "$game_win" ] && return 0
      kill -0 "$game_pid" 2>/dev/null || return 0
      sleep 0.1
    done
    [ "$attempt" -eq 2 ] && return 0
    echo "WARNING: no game window after 30 s; ending that start and trying once more" >&2
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    rm -f gamelog.txt ehslog.txt
  done
}
