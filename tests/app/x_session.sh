# Shared by the editor's runs under Xvfb: a private X server, a private data folder, and finding
# the editor's windows. Sourced; sets work, app (to be set by the caller) and DISPLAY.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "the run under Xvfb needs $tool (scripts/deps installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb= app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Recovery copies and settings stay inside the run, never in the user's folders.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config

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


# Starts the editor with the given arguments and waits for its main window titled as the first
# argument; sets app, wid and the probe's positions of the polyline button (px, py) and of the
# viewport (vx, vy). Needs $tessaro and $probe.
# Starts the editor with the given arguments and waits for its window titled $1; sets app and wid.
# An editor that could not reach the display at all (seen on a loaded machine) is started again;
# one that runs without showing its window, or ends twice, fails the run.
launch_editor() {
  local title=$1
  shift
  local attempt
  for attempt in 1 2; do
    "$tessaro" "$@" &
    app=$!
    wid=$(find_window "$title") && return 0
    if kill -0 "$app" 2>/dev/null || [ "$attempt" -eq 2 ]; then return 1; fi
    echo "the editor ended before its window appeared; starting it again" >&2
  done
}

start_editor() {
  launch_editor "$@" || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  read -r _ px py < <("$probe" "$WIDTH" "$HEIGHT" | grep '^polyline')
  read -r _ vx vy < <("$probe" "$WIDTH" "$HEIGHT" | grep '^viewport')
}

# Pointer and keys on the editor's main window $wid, and saving through its save dialog.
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
# A polyline of three points in the viewport, the last one given with the right button.
draw_polyline() {
  click "$px" "$py" 1
  click "vx + 100" "vy + 100" 1
  click "vx + 300" "vy + 100" 1
  click "vx + 300" "vy + 250" 3
}
