#!/usr/bin/env bash
# Names that say what things are: no control named by its type and a number (a button, label or
# track bar numbered as a form designer numbers them) in the program's sources and tests, and no
# file named after the units the editor was ported from. A newcomer looks for "the zoom slider".
set -u
sources=${1:?usage: names_test.sh SOURCE_DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

controls='TrackBar|Label|Button|Image|NumberBox|SpeedButton|PaintBox|Timer|ComboBox|ColorComboBox|Edit|Memo|Panel|Splitter|RadioButton|CheckBox|ScrollBox|Rectangle|PopupMenu|EditPopupMenu|TabControl|OpenDialog|SaveDialog|ProgressBar|Text'
numbered="\\b($controls)[0-9]+\\b"
units='Unit|ULTRA|VCore'
# The program's parts and what tests and measures them.
parts='app core library text output tracing cli tests bench fuzz'

# scan ROOT: prints "path:line: name" for every numbered control name in a text file of the parts,
# and "path: file name" for every file of the parts whose name recalls a unit.
scan() {
  (
    cd "$1" || exit 2
    dirs=()
    for d in $parts; do [ -d "$d" ] && dirs+=("$d"); done
    [ ${#dirs[@]} -gt 0 ] || exit 0
    grep -rnoIE "$numbered" "${dirs[@]}" | sed -E 's/^([^:]*):([0-9]+):/\1:\2: /'
    find "${dirs[@]}" -name '.*' -prune -o -print | grep -E "/[^/]*($units)[^/]*$" | sed 's/$/: file name/'
  ) | LC_ALL=C sort
}

# The scan must see what it looks for: a small tree with two faults and names that only look alike.
# The number is put in as the tree is written, so that this file holds no such name itself.
mkdir -p "$tmp/app" "$tmp/tests/dialogs"
n=2
cat >"$tmp/app/Window.h" <<EOF
  QLabel* PenWidthLabel;  // a label, and no number
  QSlider* TrackBar$n;
  QWidget* Panel${n}D;    // a number inside a word
  std::int32_t Label;
EOF
: >"$tmp/tests/dialogs/UnitMain.cpp"
expected="app/Window.h:2: TrackBar$n
tests/dialogs/UnitMain.cpp: file name"
found=$(scan "$tmp")
if [ "$found" != "$expected" ]; then
  printf 'FAIL the scan does not find what it should.\nexpected:\n%s\nfound:\n%s\n' "$expected" "$found"
  exit 1
fi

found=$(scan "$sources")
if [ -n "$found" ]; then
  printf 'FAIL form-designer names; name them for what they are:\n%s\n' "$found"
  exit 1
fi
echo "no form-designer names"
