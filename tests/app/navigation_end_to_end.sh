#!/usr/bin/env bash
# Navigation with real input under Xvfb: draw two signs, scroll with the wheel and Shift+wheel,
# zoom in about the pointer with Ctrl+wheel, click where one sign must now be drawn, delete what
# the click selected, save, and check which sign is gone.
set -euo pipefail
tessaro=$1 probe=$2 cli=$3
source "$(dirname "$0")/x_session.sh"

start_editor '^Tessaro$'

# Sign A: three points; sign B: five points, centred on (300, 105) in the view at 10 %.
polyline() {
  click "$px" "$py" 1
  local n=$(($# / 2)) i=0
  while [ $# -gt 0 ]; do
    i=$((i + 1))
    click "vx + $1" "vy + $2" $([ $i -eq $n ] && echo 3 || echo 1)
    shift 2
  done
}
polyline 80 80 140 80 110 130
polyline 270 80 330 80 330 110 300 130 270 110

at "vx + 250" "vy + 200"
wheel() { xdotool ${2:+keydown $2} click --repeat "$3" --delay 150 "$1" ${2:+keyup $2}; sleep 0.3; }
# A notch scrolls three lines of 20 pixels: two notches up move the drawing 120 pixels down, one
# Shift notch up 60 pixels right. B's centre is then at (360, 225).
wheel 4 "" 2
wheel 4 shift 1
# Three notches in about the pointer at (250, 200): 10 % to 12, 15, then 19 %. The point under
# the pointer stays, so B's centre goes to (250 + 110 * 1.9, 200 + 25 * 1.9) = (459, 247).
wheel 4 ctrl 3
[ -n "${NAVIGATION_SHOTS:-}" ] && import -window root "$NAVIGATION_SHOTS/navigated.png"
click "vx + 459" "vy + 247" 1
retry xdotool windowfocus "$wid"
xdotool key Delete
sleep 0.3
save navigated.tsd

info=$("$cli" info "$work/navigated.tsd")
echo "$info"
grep -q '^Groups: *1$' <<<"$info" || { echo "the click selected no sign, or more than one"; exit 1; }
grep -q '^Vertices: *3$' <<<"$info" || { echo "the click selected the wrong sign"; exit 1; }
grep -q '^Zoom: *0.19$' <<<"$info" || { echo "three Ctrl+wheel notches did not zoom from 10 to 19 %"; exit 1; }
echo "navigation end-to-end: ok"
