#!/usr/bin/env bash
# Fuzzes the world file reader under AddressSanitizer and
# UndefinedBehaviorSanitizer for FUZZ_SECONDS seconds (60 by default), starting
# from the seed files in fuzz/corpus. Exits non-zero when the fuzzer finds a
# crash, a hang, a memory blow-up or a broken check; the input that did it is
# left in build/fuzz/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build/fuzz"
cxx=${FUZZ_CXX:-clang++}
seconds=${FUZZ_SECONDS:-60}

mkdir -p "$out"
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I "$root/world" -I "$root/files" \
    "$root/files/WorldFile.cpp" "$root/world/World.cpp" "$root/world/Rule.cpp" "$root/world/RuleAvx512.cpp" \
    "$root/fuzz/WorldFileFuzz.cpp" -o "$out/world_file_fuzz"

# The fuzzer adds what it finds to its corpus folder: work on a copy, so the
# seeds kept in the repository stay as they are.
rm -rf "$out/corpus"
cp -r "$root/fuzz/corpus" "$out/corpus"

"$out/world_file_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus"
