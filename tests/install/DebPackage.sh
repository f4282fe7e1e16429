#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get, starts the installed
# program under Xvfb, checks its window and icon, closes it, and removes the
# package again, leaving nothing of it behind. It changes the system, so it
# runs only as root where asked to: on CI (CI=true) or with TINTWHEEL_TEST_DEB=1.
#   DebPackage.sh BUILD_DIR SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
BUILD=$1 PROBE=$2 OUT=$3
ID=io.github.tintwheel.Tintwheel
FILES=(
    /usr/bin/tintwheel
    /usr/share/applications/$ID.desktop
    /usr/share/metainfo/$ID.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/$ID.svg
    /usr/share/icons/hicolor/48x48/apps/$ID.png
)

skip() { echo "SKIPPED: $*"; exit 77; }
step() { echo "--- $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' tintwheel 2>/dev/null | grep -q "install ok installed"; }

if [ -z "${TINTWHEEL_IN_XVFB:-}" ]; then
    [ "$(id -u)" -eq 0 ] || skip "needs root"
    [ "${CI:-}" = true ] || [ "${TINTWHEEL_TEST_DEB:-}" = 1 ] || skip "set TINTWHEEL_TEST_DEB=1 (or CI=true) to install a package"
    # Never replace, then remove, a tintwheel somebody installed on purpose.
    ! installed || skip "tintwheel is already installed"
    export TINTWHEEL_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@"
fi

WORK=$(mktemp -d)
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR DEBIAN_FRONTEND=noninteractive
APT=(apt-get -o DPkg::Lock::Timeout=300 -y -q)
PID=
cleanup() {
    [ -z "$PID" ] || kill "$PID" 2>/dev/null || true
    if installed; then "${APT[@]}" remove tintwheel >/dev/null || true; fi
    rm -rf "$WORK" "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
mkdir -p "$OUT"

step "cpack builds the package"
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK" >/dev/null
debs=("$WORK"/tintwheel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, got: ${debs[*]}"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "Depends: $depends"
# Computed from the binary by dpkg-shlibdeps, not written by hand.
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "dependencies not computed from the binary"

step "apt-get installs it"
# apt reads a local package as its unprivileged _apt user.
chmod 755 "$WORK"
(cd "$WORK" && "${APT[@]}" install "./$(basename "${debs[0]}")")
installed || fail "dpkg does not list tintwheel as installed"
listed=$(dpkg -L tintwheel)
for file in "${FILES[@]}"; do
    grep -qx "$file" <<<"$listed" || fail "dpkg -L does not list $file"
    [ -f "$file" ] || fail "$file is missing"
done

step "the installed program opens its window with its icon"
/usr/bin/tintwheel &
PID=$!
WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --pid "$PID" | head -n 1)
[ -n "$WINDOW" ] || fail "no window"
icon=$(xprop -id "$WINDOW" _NET_WM_ICON)
[[ $icon == *"Icon (48 x 48)"* ]] || fail "no 48 x 48 window icon: ${icon:0:200}"
sleep 0.5
"$PROBE" save "$OUT/screenshot.png"
shot=$(file -b "$OUT/screenshot.png")
[[ $shot == "PNG image data, 1024 x 768,"* ]] || fail "screenshot is: $shot"
# Drawn, not a black hole: the panel beside the board alone is over a quarter.
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
lit=$("$PROBE" count "$X" "$Y" "$WIDTH" "$HEIGHT" 0 0 0)
[ "$lit" -gt $((WIDTH * HEIGHT / 4)) ] || fail "only $lit of the window's pixels are not black"

step "it closes cleanly"
"$PROBE" close "$WINDOW"
for _ in $(seq 100); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$PID" 2>/dev/null && fail "still running 10 s after the close"
code=0
wait "$PID" || code=$?
PID=
[ "$code" -eq 0 ] || fail "exit code $code"

step "apt-get removes it, leaving nothing behind"
"${APT[@]}" remove tintwheel
status=$(dpkg -s tintwheel 2>&1 || true)
[[ $status == *"is not installed"* ]] || fail "after removal dpkg says: $status"
for file in "${FILES[@]}"; do
    [ ! -e "$file" ] || fail "$file is still there"
done
echo "package installed, ran and removed cleanly"
