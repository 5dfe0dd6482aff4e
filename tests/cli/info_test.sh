#!/usr/bin/env bash
# `tessaro-cli info` on a sound, a cut and a foreign file.
set -u
cli=$1 data=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # name, expected exit code, expected text, file
  local out rc
  out=$("$cli" info "$4" 2>&1)
  rc=$?
  if [ "$rc" != "$2" ] || ! grep -q -- "$3" <<<"$out"; then
    printf 'FAIL %s: exit %s (wanted %s), output:\n%s\n' "$1" "$rc" "$2" "$out"
    fail=1
  fi
}
check sound 0 'Vertices: 2' "$data/two_vertex.tsd"
check zoom 0 'Zoom:     0.1' "$data/two_vertex.tsd"
head -c 250 "$data/two_vertex.tsd" >"$tmp/cut.tsd"
check cut-counts 1 'Objects:  1' "$tmp/cut.tsd"
check cut-says-damaged 1 'damaged' "$tmp/cut.tsd"
printf 'not a document at all, but longer than a header ............................................................................................................................................................' >"$tmp/foreign.tsd"
check foreign 1 'not a Tessaro document' "$tmp/foreign.tsd"
check missing 1 'Cannot open' "$tmp/missing.tsd"
# A foreign file's header bytes are printed as readable text: control codes, undefined bytes
# and the backslash as \xNN, Windows-1252 letters as themselves.
{ head -c 16 /dev/zero; printf '\007A\033\\\201\351\177\n'; head -c 200 /dev/zero; } >"$tmp/raw.tsd"
check escaped 1 'Author:   A\\x1B\\x5C\\x81é\\x7F\\x0A' "$tmp/raw.tsd"
if "$cli" info "$tmp/raw.tsd" 2>&1 | LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]'; then
  printf 'FAIL escaped: control bytes reach the output\n'
  fail=1
fi
exit $fail
