#!/usr/bin/env bash
# Tintwheel in the browser: installs what is missing, builds the core as
# WebAssembly with the page into build/web/site/ (plain static files) and
# serves it on http://127.0.0.1:8080/ until interrupted.
#
#   bash tools/web.sh                # build and serve (PORT=... for another port)
#   bash tools/web.sh --build-only   # only build
#   bash tools/web.sh --test         # build, then run the core's tests under
#                                    # Node and the page's tests in Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh

mode="${1:-serve}"
case "$mode" in
    serve|--build-only|--test) ;;
    *) echo "usage: bash tools/web.sh [--build-only | --test]" >&2; exit 2 ;;
esac

tintwheel_install_web_deps
tintwheel_fetch_web_sources build/debian-src

# Debian's emcc runs its JavaScript tools with Node modules from Debian's own
# folder, which a Node from elsewhere does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
toolchain="${EMSCRIPTEN_TOOLCHAIN:-/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake}"
jobs="$(nproc)"

if [ "$mode" = --test ]; then
    # The page's pictures are compared with the desktop program's exports.
    tintwheel_install_deps "${tintwheel_program_packages[@]}" "${tintwheel_test_packages[@]}"
    cmake --preset release
    cmake --build --preset release -j "$jobs" --target tintwheel
fi

cmake -S web -B build/web -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTINTWHEEL_WEB_TESTS="$([ "$mode" = --test ] && echo ON || echo OFF)"
if [ "$mode" = --test ]; then
    cmake --build build/web -j "$jobs"
else
    cmake --build build/web -j "$jobs" --target web_page
fi
echo "The page is in build/web/site/"

case "$mode" in
    --build-only) ;;
    --test) ctest --test-dir build/web --output-on-failure --timeout 900 ;;
    serve) exec python3 web/serve.py build/web/site "${PORT:-8080}" ;;
esac
