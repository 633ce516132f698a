# Sourced by the whole-game tests: starts "$game" in the background and waits up to 30 s (a busy
# machine is slow to start it) for its window. Sets game_pid and game_win, or leaves game_win
# empty when no window appeared or the game ended first.
start_game() {
  "$game" "$@" >/dev/null 2>&1 &
  game_pid=$!
  game_win=""
  for _ in $(seq 1 300); do
    game_win=$(xdotool search --name '^Quibbet$' 2>/dev/null | head -n 1 || true)
    [ -n "$game_win" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 0
    sleep 0.1
  done
}
