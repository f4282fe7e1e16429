#!/usr/bin/env bash
# The run's speed in every front end on this machine, side by side in one
# go (GNU time, Xvfb): the core's generation (core_bench), the headless --population, and the
# window at Fast under Xvfb (run_loop_bench), each three times in turn;
# prints generations per second and the ratios the run is held to.
#   run_rates.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
source "$(dirname "$0")/Xvfb.sh"
bench_in_xvfb "$0" "$@"
GENERATIONS=300000

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

core=() headless=() headlessCpu=() window=() pictures=()
for _ in 1 2 3; do
    core+=("$("$BUILD/bench/core_bench" --benchmark_filter='BM_GenerationSoup$' --benchmark_format=json \
        | python3 -c 'import json, sys; b = json.load(sys.stdin)["benchmarks"][0]; print(round(1e9 / b["cpu_time"]))')")
    # Wall time against the window's, processor time against the core's
    # (which Google Benchmark gives in processor time).
    times=$({ /usr/bin/time -f "%e %U %S" "$BUILD/cli/tintwheel" --population "$GENERATIONS" --seed 2026 > /dev/null; } 2>&1)
    headless+=("$(echo "$times" | awk -v n="$GENERATIONS" '{ printf "%d", n / $1 }')")
    headlessCpu+=("$(echo "$times" | awk -v n="$GENERATIONS" '{ printf "%d", n / ($2 + $3) }')")
    read -r rate shown < <("$BUILD/bench/run_loop_bench" --benchmark_filter=BM_RunFast --benchmark_format=json \
        | python3 -c 'import json, sys; b = json.load(sys.stdin)["benchmarks"][0]; print(round(b["generations_per_s"]), round(b["pictures_per_s"]))')
    window+=("$rate")
    pictures+=("$shown")
done
c=$(printf '%s\n' "${core[@]}" | median)
h=$(printf '%s\n' "${headless[@]}" | median)
hc=$(printf '%s\n' "${headlessCpu[@]}" | median)
w=$(printf '%s\n' "${window[@]}" | median)
p=$(printf '%s\n' "${pictures[@]}" | median)
echo "core generation (BM_GenerationSoup): ${core[*]} generations/s"
echo "headless --population $GENERATIONS:   ${headless[*]} generations/s (wall), ${headlessCpu[*]} (processor)"
echo "window at Fast under Xvfb:           ${window[*]} generations/s, ${pictures[*]} pictures/s"
awk -v c="$c" -v h="$h" -v hc="$hc" -v w="$w" -v p="$p" 'BEGIN { printf "medians: core %d, headless %d wall (%d processor: %.2f x core), window %d (%.2f x headless wall), %d pictures/s\n", c, h, hc, hc / c, w, w / h, p }'
