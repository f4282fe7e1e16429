#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what landed there:
# exactly the program and its desktop files, each accepted by its validator.
#   InstallTree.sh BUILD_DIR
set -euo pipefail
BUILD=$1
ID=io.github.tintwheel.Tintwheel
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR=$(mktemp -d)
trap 'rm -rf "$DESTDIR"' EXIT
DESTDIR="$DESTDIR" cmake --install "$BUILD" --prefix /usr >/dev/null
ROOT=$DESTDIR/usr

# Nothing else, tests and benchmarks included, may come along.
expected="bin/tintwheel
share/applications/$ID.desktop
share/doc/tintwheel/copyright
share/icons/hicolor/48x48/apps/$ID.png
share/icons/hicolor/scalable/apps/$ID.svg
share/metainfo/$ID.metainfo.xml"
installed=$(cd "$ROOT" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files:
$installed
expected:
$expected"

[ -x "$ROOT/bin/tintwheel" ] || fail "bin/tintwheel is not executable"
desktop-file-validate "$ROOT/share/applications/$ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT/share/metainfo/$ID.metainfo.xml" || fail "appstreamcli validate"
# The tree as a whole: the launchable names a desktop file that was installed.
appstreamcli validate-tree --no-net "$DESTDIR" || fail "appstreamcli validate-tree"

png=$(file -b "$ROOT/share/icons/hicolor/48x48/apps/$ID.png")
[[ $png == "PNG image data, 48 x 48,"* ]] || fail "48x48 icon is: $png"
svg=$(file -b "$ROOT/share/icons/hicolor/scalable/apps/$ID.svg")
[[ $svg == "SVG Scalable Vector Graphics image"* ]] || fail "scalable icon is: $svg"
echo "installed tree is valid"
