#!/usr/bin/env bash
# Builds the Debian package from the finished build with cpack and judges it: its control fields
# and dependencies, its contents, and lintian.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
source "$(dirname "$0")/checks.sh"
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/tessaro_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work"; fail "cpack made no $(basename "$deb")"; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tessaro ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "the package's version is $(field Version)"
[ "$(field Section)" = graphics ] || fail "the package's section is $(field Section)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Homepage)" ] || fail "the package names no maintainer or home page"
# The libraries the programs link, found by dpkg-shlibdeps, and the Qt plug-ins they load.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libuemf0 libpotrace0 \
  libgif7 qt6-qpa-plugins libqt6svg6 qt6-image-formats-plugins; do
  grep -qxF "$package" <<<"$names" || fail "the package does not depend on $package: $depends"
done

dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
if grep -v '^\./usr/' "$work/contents" | grep -v '^\./$' | grep -q .; then
  fail "files outside /usr: $(grep -v '^\./usr/' "$work/contents" | grep -v '^\./$')"
fi
for f in bin/tessaro bin/tessaro-cli share/tessaro/Devozirozir.tsl share/tessaro/hieroglyph-values.tsv \
  share/applications/$id.desktop share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/16x16/apps/$id.png \
  share/icons/hicolor/256x256/apps/$id.png share/man/man1/tessaro.1.gz share/man/man1/tessaro-cli.1.gz \
  share/doc/tessaro/copyright share/doc/tessaro/changelog.Debian.gz; do
  grep -qx "\./usr/$f" "$work/contents" || fail "the package lacks /usr/$f"
done

# lintian: no error, and no warning beyond those accepted here, each for its reason.
accepted=(
  # Debian's archive wants a first upload to close its "intent to package" bug; this package is
  # built from the project's own tree, outside the archive, so there is no such bug to close.
  initial-upload-closes-no-bugs
)
suppress=$(IFS=,; echo "${accepted[*]}")
lintian --fail-on error,warning --display-level '>=warning' ${suppress:+--suppress-tags "$suppress"} "$deb" ||
  fail "lintian reports errors or warnings that are not accepted"
echo "package $(basename "$deb") passes"
