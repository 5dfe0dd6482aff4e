#!/usr/bin/env bash
# `tessaro-cli render`: the picture's size and pixels read back by ImageMagick, and refusals.
set -u
cli=$1 data=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v identify >/dev/null || { echo "FAIL: ImageMagick identify is missing (scripts/deps installs it)"; exit 1; }
fail=0
expect() {  # name, wanted, got
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s: wanted "%s", got "%s"\n' "$1" "$2" "$3"
    fail=1
  fi
}
# The test line runs from world (10, 20) to (30, 40) with a pen of 1.5.
"$cli" render "$data/two_vertex.tsd" "$tmp/a.png" --zoom 4 >/dev/null 2>&1
expect fitted-size "130x170" "$(identify -format '%wx%h' "$tmp/a.png" 2>&1)"
expect on-line "srgba(0,0,0,1)" "$(identify -format '%[pixel:p{80,120}]' "$tmp/a.png" 2>&1)"
expect off-line "srgba(255,255,255,1)" "$(identify -format '%[pixel:p{80,100}]' "$tmp/a.png" 2>&1)"
# Panning by (20, 40) pixels moves the line by as much.
"$cli" render "$data/two_vertex.tsd" "$tmp/b.png" --zoom 4 --offset 20,40 --width 100 --height 90 >/dev/null 2>&1
expect given-size "100x90" "$(identify -format '%wx%h' "$tmp/b.png" 2>&1)"
expect panned "srgba(0,0,0,1)" "$(identify -format '%[pixel:p{60,80}]' "$tmp/b.png" 2>&1)"
# Refusals write nothing.
"$cli" render "$data/two_vertex.tsd" "$tmp/c.png" --zoom 1e9 >/dev/null 2>&1
expect too-large-exit 1 $?
"$cli" render "$data/two_vertex.tsd" "$tmp/c.png" --width 0 --height 5 >/dev/null 2>&1
expect bad-width-exit 2 $?
printf 'not a document' >"$tmp/foreign.tsd"
"$cli" render "$tmp/foreign.tsd" "$tmp/c.png" >/dev/null 2>&1
expect foreign-exit 1 $?
expect nothing-written "" "$(ls "$tmp"/c.png 2>/dev/null)"
exit $fail
