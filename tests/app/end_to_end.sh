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

# Xvfb picks a free display itself and names it once it accepts clients, so parallel runs
# never race for a display number and nothing starts before the server is ready.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

# Retries an X client until it succeeds: windows that come and go while the tree is walked make
# xdotool fail with BadWindow, and a window not yet mapped refuses the focus.
retry() {
  local deadline=$((SECONDS + 30))
  until "$@" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { echo "gave up: $*" >&2; return 1; }
    sleep 0.2
  done
}
# Prints the id of the editor's visible window whose title matches the pattern.
find_window() {
  local id=
  found() { id=$(xdotool search --all --onlyvisible --pid "$app" --name "$1" | head -1) && [ -n "$id" ]; }
  retry found "$1" || { echo "no window titled $1 appeared" >&2; return 1; }
  echo "$id"
}

cp "$doc" "$work/start.tsd"
"$tessaro" "$work/start.tsd" &
app=$!
wid=$(find_window '^Tessaro - start.tsd$')
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r _ px py < <("$probe" "$WIDTH" "$HEIGHT" | grep '^polyline')
read -r _ vx vy < <("$probe" "$WIDTH" "$HEIGHT" | grep '^viewport')

at() { xdotool mousemove --window "$wid" $(($1)) $(($2)); sleep 0.3; }
click() { at "$1" "$2"; xdotool click "$3"; sleep 0.3; }
save() {
  # Without a window manager nobody gives focus: take it, so the keys go where they are meant.
  retry xdotool windowfocus "$wid"
  xdotool key ctrl+s
  dialog=$(find_window '^Save a Tessaro document$')
  sleep 0.5
  retry xdotool windowfocus "$dialog"
  xdotool type --delay 20 "$work/$1"
  xdotool key Return
  find_window "^Tessaro - $1\$" >/dev/null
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
retry xdotool windowfocus "$wid"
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
