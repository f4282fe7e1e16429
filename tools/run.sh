#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tintwheel_install_deps "${tintwheel_program_packages[@]}"
# The program alone: the tests and benchmarks need tools only test.sh installs.
cmake --preset release -DTINTWHEEL_TESTS=OFF -DTINTWHEEL_BENCHMARKS=OFF
cmake --build --preset release -j "$(nproc)" --target tintwheel
exec build/release/cli/tintwheel "$@"
