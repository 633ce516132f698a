# Sourced by the whole-game tests: a player's hands and eyes on the X display. Input is polled
# once per frame, so every button and key is held across frames. Needs $here (this folder) and
# $shots (a folder for pictures, or empty).
read -r dw dh < <(xdotool getdisplaygeometry)
# Game coordinates (800 x 600) to the display: the picture is scaled to fit, centred.
to_screen() {
  awk -v w="$dw" -v h="$dh" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 800; if (h / 600 < s) s = h / 600
    printf "%d %d\n", (w - 800 * s) / 2 + x * s, (h - 600 * s) / 2 + y * s }'
}
point_at() {
  local sx sy
  read -r sx sy < <(to_screen "$1" "$2")
  xdotool mousemove "$sx" "$sy"
  sleep 0.1
}
# A click held across frames.
click() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.1
}
key() {
  xdotool keydown "$@"
  sleep 0.15
  local k
  for k in "$@"; do xdotool keyup "$k"; done
  sleep 0.1
}
# Pixels of a colour inside a rectangle of the game's screen.
pixels() { python3 "$here/xgrab.py" count "$@"; }
shot() { [ -n "$shots" ] && python3 "$here/xgrab.py" png "$shots/$1.png"; return 0; }
