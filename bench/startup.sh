#!/usr/bin/env bash
# Start-up of Tintwheel against a bare Qt window of the same size, side by
# side in one Xvfb: each is started RUNS times (9 by default), in turn, and
# timed from its start to a visible, painted window; prints the medians.
#   startup.sh BUILD_DIR [RUNS]
set -euo pipefail
BUILD=$(cd "$1" && pwd) RUNS=${2:-9}
source "$(dirname "$0")/Xvfb.sh"
bench_in_xvfb "$0" "$@"
PROBE=$BUILD/bench/startup_probe
# A point of the form's background beside the board, at the window's place
# on a screen with no window manager; for Tintwheel also a lit board.
BACKGROUND=(703 87 84 92 120)
BOARD=(--lit 198 92 500 500)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bare=() tintwheel=()
for _ in $(seq "$RUNS"); do
    bare+=("$("$PROBE" "${BACKGROUND[@]}" -- "$BUILD/bench/bare_window")")
    sleep 0.3
    tintwheel+=("$("$PROBE" "${BACKGROUND[@]}" "${BOARD[@]}" -- "$BUILD/cli/tintwheel")")
    sleep 0.3
done
b=$(printf '%s\n' "${bare[@]}" | median)
t=$(printf '%s\n' "${tintwheel[@]}" | median)
echo "bare window: ${bare[*]} ms"
echo "tintwheel:   ${tintwheel[*]} ms"
awk -v b="$b" -v t="$t" 'BEGIN { printf "medians: bare %.1f ms, tintwheel %.1f ms, ratio %.2f\n", b, t, t / b }'
