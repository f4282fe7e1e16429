#!/usr/bin/env bash
# Fuzzes every reader of outside input for FUZZ_SECONDS seconds each (60 by
# default) under AddressSanitizer and UndefinedBehaviorSanitizer: the fuzz
# preset's tests. An input that breaks a reader is left in build/fuzz/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz -DTINTWHEEL_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build --preset fuzz -j "$(nproc)"
ctest --preset fuzz
