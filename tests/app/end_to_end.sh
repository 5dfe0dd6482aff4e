#!/usr/bin/env bash
# The real editor under Xvfb, driven with real input events: draw a polyline, move it, undo, save.
set -euo pipefail
tessaro=$1 probe=$2 cli=$3 doc=$4
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "end-to-end test needs $tool (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb= app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done

cp "$doc" "$work/start.tsd"
"$tessaro" "$work/start.tsd" &
app=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tessaro - start.tsd$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r _ px py < <("$probe" "$WIDTH" "$HEIGHT" | grep '^polyline')
read -r _ vx vy < <("$probe" "$WIDTH" "$HEIGHT" | grep '^viewport')

at() { xdotool mousemove --window "$wid" $(($1)) $(($2)); sleep 0.3; }
click() { at "$1" "$2"; xdotool click "$3"; sleep 0.3; }
save() {
  # Without a window manager nobody gives focus: take it, so the keys go where they are meant.
  xdotool windowfocus "$wid"
  xdotool key ctrl+s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save a Tessaro document$' | head -1)
  sleep 0.5
  xdotool windowfocus "$dialog"
  xdotool type --delay 20 "$work/$1"
  xdotool key Return
  timeout 20 xdotool search --sync --onlyvisible --name "^Tessaro - $1\$" >/dev/null
  [ -n "$dialog" ]
}

# A polyline of three points, the last one given with the right button.
click "$px" "$py" 1
click "vx + 100" "vy + 100" 1
click "vx + 300" "vy + 100" 1
click "vx + 300" "vy + 250" 3
save drawn.tsd

# Drag the new group by its box, save, then undo the move and save again.
at "vx + 200" "vy + 175"
xdotool mousedown 1
for step in 1 2 3 4 5; do at "vx + 200 + 10 * $step" "vy + 175 + 5 * $step"; done
xdotool mouseup 1
sleep 0.3
save moved.tsd
xdotool windowfocus "$wid"
xdotool key ctrl+z
sleep 0.3
save final.tsd

before=$("$cli" info "$work/start.tsd")
after=$("$cli" info "$work/final.tsd")
echo "$after"
groups() { sed -n 's/^Groups: *//p'; }
vertices() { sed -n 's/^Vertices: *//p'; }
[ "$(groups <<<"$after")" -eq $(($(groups <<<"$before") + 1)) ] || { echo "the polyline's group is missing"; exit 1; }
[ "$(vertices <<<"$after")" -eq $(($(vertices <<<"$before") + 3)) ] || { echo "the polyline lacks points"; exit 1; }
cmp -s "$work/drawn.tsd" "$work/moved.tsd" && { echo "the drag moved nothing"; exit 1; }
cmp "$work/drawn.tsd" "$work/final.tsd" || { echo "undo did not restore the drawing"; exit 1; }
echo "end-to-end: ok"
