#!/usr/bin/env bash
# The scholar's whole job with real input under Xvfb: a photograph of an inscription becomes a
# facsimile. Load the photo as background, scroll and zoom, trace it transparently with precise
# outlines and the automatic threshold, check that the trace lies on the photo's ink, type MdC
# and a transliteration line, Scale to / Undo / Redo, export PDF and SVG for their readers, save,
# reopen, and find the photo back under the trace.
# Usage: facsimile_end_to_end.sh TESSARO LOOK_PROBE CLI; FACSIMILE_SHOTS=DIR keeps the stages.
set -euo pipefail
tessaro=$1 probe=$2 cli=$3
source "$(dirname "$0")/x_session.sh"
for tool in convert import compare identify qpdf pdftoppm rsvg-convert xmllint xclip; do
  command -v "$tool" >/dev/null || { echo "the facsimile run needs $tool (scripts/deps installs it)"; exit 1; }
done
serif_italic=/usr/share/fonts/truetype/noto/NotoSerif-Italic.ttf
[ -f "$serif_italic" ] || { echo "the facsimile run needs $serif_italic (fonts-noto-core)"; exit 1; }
shots=${FACSIMILE_SHOTS:-}
step() { echo "--- $*"; }
keep() { [ -z "$shots" ] || import -window "$wid" "$shots/$1.png"; }

# A grainy photo of outlined signs on stone-coloured ground, with a cartouche and a few specks.
convert -size 900x600 xc:'#e8dcc0' -seed 7 -attenuate 0.6 +noise Gaussian \
  -fill none -stroke '#2a1e14' -strokewidth 7 \
  -draw "circle 150,150 150,95" -draw "circle 150,150 150,135" -draw "ellipse 400,150 110,45 0,360" \
  -draw "rectangle 600,80 800,220" -draw "line 600,150 800,150" \
  -draw "polyline 100,350 200,300 300,350 300,500 100,500 100,350" \
  -draw "roundrectangle 420,320 820,520 90,90" \
  -fill '#2a1e14' -stroke none -draw "circle 520,420 520,400" -draw "rectangle 600,400 720,440" \
  -draw "circle 870,40 871,41" -draw "circle 40,560 41,561" -draw "circle 350,260 351,261" \
  -depth 8 "$work/photo.png"

start_editor '^Tessaro$'
declare -A pos
while read -r name x y; do pos[$name]="$x $y"; done < <("$probe" "$WIDTH" "$HEIGHT" 2>/dev/null)
press() { read -r x y <<<"${pos[$1]}"; click "$x" "$y" "${2:-1}"; }
keys() { retry xdotool windowfocus "$wid"; xdotool key "$@"; sleep 0.5; }
read -r vex vey <<<"${pos[viewport-end]}"
# The pointer rests outside the drawing, so that no hover frame is in a picture of it.
rest() { xdotool mousemove --window "$wid" 5 $((HEIGHT - 5)); sleep 0.5; }
# The viewport as the screen shows it now.
view_shot() {
  rest
  import -window "$wid" -crop "$((vex - vx))x$((vey - vy))+$vx+$vy" +repage "$work/$1.png"
}
# Types a file name into the file dialog titled $1 and accepts it.
file_dialog() {
  local dialog
  dialog=$(find_window "^$1\$")
  sleep 0.5
  retry xdotool windowfocus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
  sleep 1
}
# Controls of the dialog $1, at the places the probe tells from its corner.
in_dialog() { eval "$(xdotool getwindowgeometry --shell "$1" | sed 's/^/d/')"; }
at_control() { read -r x y <<<"${pos[$1]}"; xdotool mousemove $((dX + x)) $((dY + y)); sleep 0.3; }
# The share of dark pixels of picture $1 that lie farther than one pixel from dark pixels of $2.
astray() {
  convert "$work/$1.png" -colorspace Gray -threshold 50% -negate "$work/ink1.png"
  convert "$work/$2.png" -colorspace Gray -threshold 50% -negate -morphology Dilate Square:1 "$work/ink2.png"
  local ink off
  ink=$(convert "$work/ink1.png" -format '%[fx:mean*w*h]' info:)
  off=$(convert "$work/ink1.png" "$work/ink2.png" -compose minus_src -composite -format '%[fx:mean*w*h]' info:)
  echo "$ink $off"
}
groups() { "$cli" info "$1" | sed -n 's/^Groups: *//p'; }
objects() { "$cli" info "$1" | sed -n 's/^Objects: *//p'; }

step "load the photo as background and fit it in the view"
keys ctrl+shift+l
file_dialog 'Load a background picture' "$work/photo.png"
keys ctrl+0
keep 1-background

step "scroll, zoom in twice and out once"
at "vx + 300" "vy + 250"
xdotool click --repeat 2 --delay 150 5
sleep 0.3
keys ctrl+equal
keys ctrl+equal
keys ctrl+minus
view_shot photo-alone
keep 2-navigated

step "trace the background: precise outlines, automatic threshold, transparent"
keys ctrl+t
tracing=$(find_window '^Bitmap tracing$')
in_dialog "$tracing"
at_control tracing-method
xdotool click 1
sleep 0.5
xdotool key End Return
sleep 0.3
at_control tracing-threshold
xdotool click 1
xdotool key ctrl+a
xdotool type --delay 20 Auto
xdotool key Tab
sleep 0.3
[ -z "$shots" ] || import -window "$tracing" "$shots/3-tracing-settings.png"
at_control tracing-convert
xdotool click 1
# Insert is enabled once the conversion is over; until then a click on it does nothing.
for _ in $(seq 120); do
  sleep 1
  xdotool search --all --onlyvisible --pid "$app" --name '^Bitmap tracing$' >/dev/null 2>&1 || break
  [ -z "$shots" ] || [ -e "$shots/3-tracing-converted.png" ] || ! xdotool search --all --onlyvisible --pid "$app" --name '^Bitmap tracing$' >/dev/null 2>&1 ||
    import -window "$tracing" "$shots/3-tracing-converted.png" 2>/dev/null || true
  at_control tracing-insert
  xdotool click 1
done
if xdotool search --all --onlyvisible --pid "$app" --name '^Bitmap tracing$' >/dev/null 2>&1; then
  echo "the trace did not finish in two minutes"
  exit 1
fi
keys ctrl+shift+a
keep 4-traced
keys ctrl+shift+b
view_shot trace-alone
keys ctrl+shift+b

step "check that the traced ink lies on the photo's ink"
read -r ink off < <(astray trace-alone photo-alone)
echo "traced ink: $ink pixels, farther than one pixel from the photo's ink: $off"
awk -v i="$ink" 'BEGIN { exit !(i > 2000) }' || { echo "the trace drew almost nothing"; exit 1; }
awk -v i="$ink" -v o="$off" 'BEGIN { exit !(o < i / 100) }' || { echo "more than 1 % of the trace is off the photo"; exit 1; }
read -r ink off < <(astray photo-alone trace-alone)
echo "photo ink: $ink pixels, farther than one pixel from the traced ink: $off"
awk -v i="$ink" -v o="$off" 'BEGIN { exit !(o < i / 20) }' || { echo "the trace misses the photo's ink"; exit 1; }

save traced.tsd
traced_groups=$(groups "$work/traced.tsd")
traced_objects=$(objects "$work/traced.tsd")

step "type MdC in the hieroglyphic text line and insert it"
press tab-Libraries
press mdc-line
xdotool type --delay 30 'i-mn:n-ra'
xdotool key Return
sleep 0.5
keys ctrl+shift+a
keep 5-mdc
save mdc.tsd
[ "$(groups "$work/mdc.tsd")" -eq $((traced_groups + 4)) ] || { echo "i-mn:n-ra did not insert four signs"; exit 1; }

step "insert the transliteration line"
press text
textdialog=$(find_window '^Insert text\.\.\.$')
in_dialog "$textdialog"
at_control text-font
xdotool click 1
sleep 0.5
xdotool type --delay 50 Transliteration
xdotool key Return
at_control text-memo
xdotool click 1
xdotool type --delay 60 'ꞽmn-rꜥ nb nswt tꜣwj'
sleep 0.5
[ -z "$shots" ] || import -window "$textdialog" "$shots/6-text-dialog.png"
at_control text-insert
xdotool click 1
sleep 1
# A letter without a sign would be named in a message titled "Tessaro"; the document has a name.
if xdotool search --all --onlyvisible --pid "$app" --name '^(Tessaro|Insert text\.\.\.)$' >/dev/null 2>&1; then
  echo "a message or the dialog is still open after Insert: a letter had no sign"
  exit 1
fi
# The line, still selected, copied as a picture, against the same line drawn from Noto Serif
# Italic, which has every letter: each letter draws its own ink, so the two have as many pieces.
keys ctrl+shift+c
xclip -selection clipboard -t image/png -o >"$work/line.png"
[ -z "$shots" ] || cp "$work/line.png" "$shots/6-text-copied.png"
convert "$work/line.png" -background white -flatten -colorspace Gray -threshold 50% "$work/line-ink.png"
convert -background white -fill black -font "$serif_italic" -pointsize 120 label:'ꞽmn-rꜥ nb nswt tꜣwj' \
  -threshold 50% "$work/font-ink.png"
pieces() {
  convert "$1" -define connected-components:verbose=true -define connected-components:area-threshold=20 \
    -connected-components 8 null: | grep -c 'gray(0)'
}
drawn=$(pieces "$work/line-ink.png") font=$(pieces "$work/font-ink.png")
echo "pieces of ink: $drawn in the inserted line, $font in the font's"
[ "$drawn" -eq "$font" ] || { echo "the line does not draw every letter"; exit 1; }
keys ctrl+shift+a
keep 6-text
save text.tsd
[ "$(groups "$work/text.tsd")" -eq $((traced_groups + 5)) ] || { echo "the line is not one group"; exit 1; }
# Sixteen letters and the hyphen, each drawn by a sign of at least one polygon; the spaces draw
# nothing.
letters=$(($(objects "$work/text.tsd") - $(objects "$work/mdc.tsd")))
echo "the line added $letters polygons"
[ "$letters" -ge 16 ] || { echo "letters of the line are missing"; exit 1; }

step "Scale to, Undo, Redo"
# The signs lie at the view's upper left corner: select one, and take 36 pt of the popup's
# "Scale to..." list.
click "vx + 40" "vy + 30" 1
save before-scale.tsd
click "vx + 40" "vy + 30" 3
xdotool key --delay 200 Down Down Down Right Down Down Down Down Down Down Down Down Down Down Down Return
sleep 0.5
save scaled.tsd
keys ctrl+z
save undone.tsd
keys ctrl+y
save redone.tsd
# Saving changes nothing in the document, so the files hold the states byte for byte.
cmp -s "$work/before-scale.tsd" "$work/scaled.tsd" && { echo "Scale to changed nothing"; exit 1; }
cmp "$work/before-scale.tsd" "$work/undone.tsd" || { echo "Undo did not give back the state before Scale to"; exit 1; }
cmp "$work/scaled.tsd" "$work/redone.tsd" || { echo "Redo did not give back the scaled state"; exit 1; }
[ "$(groups "$work/undone.tsd")" -eq $((traced_groups + 5)) ] || { echo "Undo lost signs"; exit 1; }
keys ctrl+shift+a
keep 7-scaled

step "export PDF and SVG for their readers"
for ext in pdf svg; do
  keys ctrl+e
  file_dialog 'Export the drawing' "$work/facsimile.$ext"
  if [ $ext = pdf ]; then
    # The PDF export's note on fonts.
    note=$(find_window '^Tessaro$')
    retry xdotool windowfocus "$note"
    xdotool key Return
    sleep 0.5
  fi
done
find_window '^Tessaro - redone.tsd$' >/dev/null || { echo "an export renamed the document"; exit 1; }
qpdf --check "$work/facsimile.pdf" >/dev/null
pdftoppm -png -r 30 "$work/facsimile.pdf" "$work/pdf"
xmllint --noout "$work/facsimile.svg"
rsvg-convert -o "$work/svg.png" "$work/facsimile.svg"
for picture in "$work"/pdf*.png "$work/svg.png"; do
  dark=$(convert "$picture" -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:)
  awk -v d="$dark" 'BEGIN { exit !(d > 0.01) }' || { echo "$picture shows no ink"; exit 1; }
done

step "save, reopen, and find the photo back in place"
save facsimile.tsd
[ -s "$work/facsimile.tsd.background" ] || { echo "no record of the photo beside the document"; exit 1; }
kill "$app"
wait "$app" 2>/dev/null || true
start_editor '^Tessaro - facsimile.tsd$' "$work/facsimile.tsd"
keys ctrl+shift+a
keep 8-reopened
view_shot reopened
keys ctrl+shift+b
view_shot reopened-trace
keys ctrl+shift+b
# The photo is back: its ground colours the view, and its ink lies under the trace's.
ground=$(convert "$work/reopened.png" -colorspace Gray -format '%[fx:mean]' info:)
white=$(convert "$work/reopened-trace.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v g="$ground" -v w="$white" 'BEGIN { exit !(w - g > 0.03) }' || { echo "no photo under the reopened drawing"; exit 1; }
read -r ink off < <(astray reopened reopened-trace)
echo "reopened ink: $ink pixels, off the trace: $off"
awk -v i="$ink" -v o="$off" 'BEGIN { exit !(o < i / 20) }' || { echo "the photo came back elsewhere"; exit 1; }
echo "facsimile end-to-end: ok"
