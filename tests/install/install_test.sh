#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and judges the installed tree as a desktop would:
# the validators on the desktop entry, the AppStream metadata and the file types, the icons and
# manual pages, and the installed tessaro-cli run from another folder against the installed library.
# Usage: install_test.sh BUILD_DIR TEST_DATA_DIR
set -euo pipefail
build=$1
data=$2
source "$(dirname "$0")/checks.sh"
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need xmllint libxml2-utils
need update-mime-database shared-mime-info
need gio libglib2.0-bin
need identify imagemagick
need rsvg-convert librsvg2-bin
need man man-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
root=$work/root/usr

for f in bin/tessaro bin/tessaro-cli share/tessaro/Devozirozir.tsl share/tessaro/hieroglyph-values.tsv \
  share/tessaro/mdc-phonetic-codes.tsv share/applications/$id.desktop share/mime/packages/$id.xml \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg share/man/man1/tessaro.1.gz \
  share/man/man1/tessaro-cli.1.gz share/doc/tessaro/copyright share/doc/tessaro/changelog.Debian.gz; do
  [ -f "$root/$f" ] || fail "$f was not installed"
done
[ "$(ls "$root/bin")" = "$(printf 'tessaro\ntessaro-cli')" ] || fail "bin/ holds more than the programs: $(ls "$root/bin")"

# The desktop entry: no error and no warning (hints are advice only).
if ! out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1) ||
  grep -v ': hint: ' <<<"$out" | grep -q .; then
  echo "$out"
  fail "desktop-file-validate rejects the desktop entry"
fi

# The AppStream metadata, alone and together with the desktop entry and icon it names.
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the AppStream metadata"
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli rejects the installed tree"

# The file types: well-formed, accepted by shared-mime-info without complaint, and each file told
# by its name and by its first bytes alone.
xmllint --noout "$root/share/mime/packages/$id.xml" || fail "the MIME XML is not well-formed"
mime_home=$work/mime-home
mkdir -p "$mime_home/mime/packages"
cp "$root/share/mime/packages/$id.xml" "$mime_home/mime/packages/"
XDG_DATA_HOME=$mime_home update-mime-database "$mime_home/mime" 2>"$work/mime.err" || { cat "$work/mime.err"; fail "update-mime-database failed"; }
[ ! -s "$work/mime.err" ] || { cat "$work/mime.err"; fail "update-mime-database complains"; }
samples=$work/samples
mkdir "$samples"
cp "$data/two_vertex.tsd" "$samples/drawing.tsd"
cp "$data/two_vertex.tsd" "$samples/drawing"
cp "$data/two_sign.tsl" "$samples/signs.tsl"
cp "$data/two_sign.tsl" "$samples/signs"
cp "$root/share/tessaro/Devozirozir.tsl" "$samples/default"
# The right name with a later format version, and a wrong length byte: no longer ours.
{ head -c 12 "$data/two_vertex.tsd"; printf '\002\000\000\000'; tail -c +17 "$data/two_vertex.tsd"; } >"$samples/version2"
{ printf '\010'; tail -c +2 "$data/two_sign.tsl"; } >"$samples/longer-name"
printf '++JSesh_page_direction RIGHT_TO_LEFT +s\nnfr-f-r\n' >"$samples/stela.gly"
cases=(
  "drawing.tsd application/x-tessaro-document"
  "drawing application/x-tessaro-document"
  "signs.tsl application/x-tessaro-library"
  "signs application/x-tessaro-library"
  "default application/x-tessaro-library"
  "version2 application/octet-stream"
  "longer-name application/octet-stream"
  "stela.gly text/x-gly"
)
for c in "${cases[@]}"; do
  set -- $c
  type=$(XDG_DATA_HOME=$mime_home XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$samples/$1" |
    sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "$2" ] || fail "$1 is taken for \"$type\", not $2"
done

# Icons: the drawing itself and its renderings at their sizes.
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
xmllint --noout "$svg" && rsvg-convert "$svg" >/dev/null || fail "the SVG icon does not draw"
for size in 16 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size} px icon at $png"
done

# Manual pages: man reads them without a warning, they name the program's job and its options.
for page in tessaro tessaro-cli; do
  file=$root/share/man/man1/$page.1.gz
  MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man cannot show $page.1.gz"
  [ ! -s "$work/$page.err" ] || { cat "$work/$page.err"; fail "man warns about $page.1.gz"; }
  grep -Eq "^ +$page +- +[a-z]" "$work/$page.txt" || fail "$page.1 has no NAME line that says what it does"
  grep -q -- '--version' "$work/$page.txt" || fail "$page.1 does not document --version"
done

# The installed command-line tool, run elsewhere, finds the library in ../share/tessaro.
elsewhere=$work/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"
export QT_QPA_PLATFORM=offscreen
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/share/metainfo/$id.metainfo.xml")
"$root/bin/tessaro-cli" --version | grep -qF "$version" || fail "tessaro-cli --version does not name release $version"
"$root/bin/tessaro-cli" library list "$root/share/tessaro/Devozirozir.tsl" Birds >birds.txt ||
  fail "the installed tessaro-cli cannot list the installed library"
grep -qx G17 birds.txt || fail "the installed library has no sign G17 among the birds"
"$root/bin/tessaro-cli" write G17-Aa1 out.svg || fail "tessaro-cli write does not find the installed library"
xmllint --noout out.svg && rsvg-convert out.svg >/dev/null || fail "the written SVG is not readable"
echo "installed tree passes"
