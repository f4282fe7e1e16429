#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the
# release build and under AddressSanitizer + UndefinedBehaviorSanitizer. Ends
# with a bounded fuzz run of the world-file reader.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tintwheel_install_deps

# Qt wants a private runtime folder; the window tests use none of the user's.
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

jobs="$(nproc)"
for preset in release sanitize; do
    echo "==> $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    echo "==> $preset tests"
    ctest --preset "$preset"
done

echo "==> fuzzing the world-file reader"
bash tools/fuzz.sh
