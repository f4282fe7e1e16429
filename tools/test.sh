#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: in the release
# build (GCC), under AddressSanitizer + UndefinedBehaviorSanitizer, in a
# release build made with Clang, the tests that use threads under
# ThreadSanitizer, a bounded fuzz run of every reader of outside input,
# clang-tidy over the core and the command line, and the core as
# WebAssembly with the browser page.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tintwheel_install_deps "${tintwheel_program_packages[@]}" "${tintwheel_test_packages[@]}"

# Qt wants a private runtime folder; the window tests use none of the user's.
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

jobs="$(nproc)"

# The tree keeps its own style (.clang-format); a file that strays fails here, at once.
echo "==> clang-format check"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
for preset in release sanitize clang thread fuzz; do
    echo "==> $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    echo "==> $preset tests"
    ctest --preset "$preset"
done

# clang-tidy's checks (.clang-tidy) on every file of the core and the
# command line as it compiles, in a build without Qt: a warning fails it.
echo "==> clang-tidy build"
cmake --preset tidy
cmake --build --preset tidy -j "$jobs"

# ---------------------------------------------------------------- the browser page
# The core built as WebAssembly: its tests under Node, and the page in
# headless Chromium against the release build's pictures (tools/web.sh).
echo "==> web build and tests"
bash tools/web.sh --test
