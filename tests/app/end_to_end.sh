#!/usr/bin/env bash
# The real editor under Xvfb, driven with real input events: draw a polyline, move it, undo, save.
set -euo pipefail
tessaro=$1 probe=$2 cli=$3 doc=$4
source "$(dirname "$0")/x_session.sh"

cp "$doc" "$work/start.tsd"
start_editor '^Tessaro - start.tsd$' "$work/start.tsd"

# The editor starts itself again once, with huge pages for its heap: the same process, the same name.
[ "$(cat /proc/$app/comm)" = tessaro ] || { echo "the restarted editor is called $(cat /proc/$app/comm)"; exit 1; }
tr '\0' '\n' </proc/$app/environ | grep -qx 'GLIBC_TUNABLES=glibc.malloc.hugetlb=1' ||
  { echo "the editor runs without the huge-page tunable"; exit 1; }

draw_polyline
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
