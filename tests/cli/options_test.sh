#!/usr/bin/env bash
# --help, --version and wrong options of the editor and of tessaro-cli, run without any display
# as on a build machine; help2man and groff judge whether the help makes a sound manual page.
set -u
tessaro=$1 cli=$2 version=$3 sources=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
say() {
  printf 'FAIL %s\n' "$*"
  fail=1
}
for tool in help2man groff; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/deps installs it)"; exit 1; }
done
# No display, no platform chosen: the editor would abort if it started Qt's windowing.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# run NAME WANTED-EXIT PROGRAM ARGS...: leaves the output in $tmp/out and $tmp/err.
run() {
  local name=$1 want=$2 rc
  shift 2
  headless "$@" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" = "$want" ] || say "$name: exit $rc, wanted $want; stderr: $(head -c 600 "$tmp/err")"
}

# Help and version: on stdout, nothing on stderr, exit 0, the first lines as help2man reads them.
for p in "$tessaro" "$cli"; do
  name=$(basename "$p")
  for flag in --help -h; do
    run "$name $flag" 0 "$p" "$flag"
    head -1 "$tmp/out" | grep -q "^Usage: $name " || say "$name $flag: first line is not a usage line: $(head -1 "$tmp/out")"
    grep -q '^Options:$' "$tmp/out" || say "$name $flag: no Options: section"
    grep -Eq -- '^ +-h, --help +[a-z]' "$tmp/out" || say "$name $flag: -h, --help is not described"
    grep -Eq -- '^ +--version +[a-z]' "$tmp/out" || say "$name $flag: --version is not described"
    [ -s "$tmp/err" ] && say "$name $flag wrote to stderr: $(cat "$tmp/err")"
  done
  run "$name --version" 0 "$p" --version
  [ "$(head -1 "$tmp/out")" = "$name $version" ] || say "$name --version: first line \"$(head -1 "$tmp/out")\""
  grep -q "GPL-2.0-or-later" "$tmp/out" || say "$name --version names no license"
done

# Every command of tessaro-cli and every option its source knows are described in the help.
run "cli help" 0 "$cli" --help
cp "$tmp/out" "$tmp/help"
for file in "$sources"/*Command.cpp; do
  command=$(grep -A1 'TCliCommandRegistration registration' "$file" | grep -o '{"[a-z]*"' | head -1 | tr -d '{"')
  [ -n "$command" ] || { say "no command found in $file"; continue; }
  grep -q "^  tessaro-cli $command " "$tmp/help" || say "command $command is not in the help"
  for option in $(grep -o '"--[a-z]\+"' "$file" | tr -d '"' | sort -u); do
    grep -Eq -- "^ +$option( [^ ]+)? +[a-z]|^ +$option( [^ ]+)?$" "$tmp/help" || say "$command: $option is not described"
  done
done

# Wrong command lines: exit 2, one line on stderr, nothing on stdout, nothing done.
while IFS='|' read -r name pattern args; do
  # shellcheck disable=SC2086
  run "$name" 2 $args
  [ "$(grep -c . "$tmp/err")" = 1 ] || say "$name: not one line on stderr: $(cat "$tmp/err")"
  grep -q -- "$pattern" "$tmp/err" || say "$name: stderr \"$(cat "$tmp/err")\" lacks \"$pattern\""
  [ -s "$tmp/out" ] && say "$name wrote to stdout: $(cat "$tmp/out")"
done <<EOF
editor, short|^tessaro: unknown option '-x'; see tessaro --help$|$tessaro -x
editor, long before a file|^tessaro: unknown option '--frobnicate'|$tessaro --frobnicate $tmp/a.tsd
editor, Qt's option without its value|^tessaro: option '-style' needs a value|$tessaro -style
cli, nothing|^usage: tessaro-cli COMMAND.*--help|$cli
cli, unknown command|unknown command "frobnicate"; see tessaro-cli --help|$cli frobnicate
cli, an option for a command|unknown option "--x"; see tessaro-cli --help|$cli --x
info|unknown option "--x" for info; see tessaro-cli --help|$cli info --x $tmp/a.tsd
convert|unknown option "--x" for convert|$cli convert $tmp/a.tsd $tmp/b.svg --x
render|unknown option "--x" for render|$cli render $tmp/a.tsd $tmp/b.png --x
trace, with a value|unknown option "--x" for trace|$cli trace $tmp/p.png $tmp/o.tsd --x 1
trace, last|unknown option "--x" for trace|$cli trace $tmp/p.png $tmp/o.tsd --x
trace, value missing|--denoise needs a value|$cli trace $tmp/p.png $tmp/o.tsd --denoise
write|unknown option "--x" for write|$cli write A1 $tmp/o.tsd --x
write, library missing|--library needs a library file|$cli write A1 $tmp/o.tsd --library
write, height missing|--height needs a number above zero|$cli write A1 $tmp/o.tsd --height
library list|unknown option "--x" for library|$cli library list $tmp/l.tsl --x
library find|unknown option "--x" for library|$cli library find $tmp/l.tsl ra --x
library, limit elsewhere|unknown option "--limit" for library|$cli library list $tmp/l.tsl --limit 3
library, bad limit|--limit needs a finite whole number|$cli library find $tmp/l.tsl ra --limit 0
library, unknown subcommand|^usage: tessaro-cli library |$cli library frobnicate
EOF
[ -e "$tmp/o.tsd" ] || [ -e "$tmp/b.svg" ] || [ -e "$tmp/b.png" ] && say "a wrong command line wrote a file"

# The manual pages: help2man finds the synopsis, the description and the options, and groff
# reads the result without a warning.
for p in "$tessaro" "$cli"; do
  name=$(basename "$p")
  headless help2man --no-info --name="$name" --output="$tmp/$name.1" "$p" 2>"$tmp/err" ||
    say "help2man $name failed: $(cat "$tmp/err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS; do
    grep -q "^\.SH $section" "$tmp/$name.1" || say "the manual page of $name has no $section section"
  done
  grep -A1 '^\.TP' "$tmp/$name.1" | grep -qF -- '\-\-version' || say "the manual page of $name lists no --version option"
  warnings=$(groff -man -ww -z -Tutf8 "$tmp/$name.1" 2>&1)
  [ -z "$warnings" ] || say "groff warns on the manual page of $name: $warnings"
done
exit $fail
