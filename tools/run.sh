#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tintwheel_install_deps
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target tintwheel
exec build/release/window/tintwheel "$@"
