#!/usr/bin/env bash
# A killed editor loses at most the autosave interval: draw under Xvfb with real input, wait for the
# recovery copy, kill -9 the editor, start it again, accept recovery, save and compare.
set -euo pipefail
tessaro=$1 probe=$2 cli=$3
source "$(dirname "$0")/x_session.sh"
export TESSARO_AUTOSAVE_SECONDS=2
copies=$XDG_DATA_HOME/Tessaro/autosave

start_editor '^Tessaro$'

draw_polyline

# The copy that holds the polyline: written within the interval, by the editor itself.
has_polyline() {
  local copy
  copy=$(ls "$copies"/*.tsd 2>/dev/null | head -1) && [ -n "$copy" ] &&
    "$cli" info "$copy" | grep -q '^Vertices: *3$' && cp "$copy" "$work/autosaved.tsd"
}
retry has_polyline || { echo "no recovery copy with the polyline was written"; exit 1; }

kill -9 "$app"
wait "$app" 2>/dev/null || true

launch_editor '^Tessaro - Recovery$'
box=$wid
sleep 0.5
retry xdotool windowfocus "$box"
xdotool key Return  # Recover is the default button
wid=$(find_window '^Tessaro - unsaved drawing .recovered.$')
save recovered.tsd

"$cli" info "$work/recovered.tsd"
cmp "$work/autosaved.tsd" "$work/recovered.tsd" || { echo "the recovered drawing differs from what was drawn"; exit 1; }
ls "$copies"/*.tsd >/dev/null 2>&1 && { echo "the recovery copy outlived the save"; exit 1; }
echo "recovery end-to-end: ok"
