#!/usr/bin/env bash
# The real program under Xvfb: after a long run the population graph spans
# the whole run (up to one cycle after the board settled), from the random
# board's crowd at the left to the thinner soup at the right; a reset clears it, and undo (Ctrl+Z) brings the run's
# graph back as it was, then undoing the run shows its first generation.
#   GraphE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"

# The plotting area (form x 531..661, y 215..266) in the form's darker shade;
# a population shows as pixels of other colours. Its rows below the largest
# population's number hold the bars alone.
GX=$((WX + 531)) GY=$((WY + 215))
graph_hash() { "$PROBE" hash "$GX" "$GY" 131 52; }
# The lit pixels of one column of the plot, x from 0 at the left.
bar() { "$PROBE" count $((GX + $1)) $((GY + 13)) 1 39 64 70 94; }

focus_window

step "a long run fills the graph from its first generation"
press r
press Return
sleep 5   # the run's length, not a wait for an answer
press Return
# The stop has been handled, and with it the graph drawn for the run's end.
wait_for_input_handled
# A soup settles within seconds at Fast; the graph then ends one cycle after
# it settled, with the mark where the cycle starts in one of its last
# columns, so the thinned soup is read a little before the end.
left=$(bar 0) right=$(bar 115)
echo "bar heights: first column $left, column 115 $right"
# A random board starts with half its cells live, the most of the run: the
# first column reaches the top of the scale. Thousands of generations on,
# the soup has thinned out to a fraction of that.
[ "$left" -ge 30 ] || fail "the first column is not the run's crowded start ($left)"
[ "$right" -ge 1 ] || fail "column 115 is empty"
[ "$right" -lt $((left / 2)) ] || fail "column 115 ($right) is not the thinned soup against $left"
[ "$(bar 65)" -ge 1 ] || fail "the middle column is empty"
run=$(graph_hash)

step "a reset clears the graph, undo brings the run's back"
press d
graph_lit() { "$PROBE" count "$GX" "$GY" 131 52 64 70 94; }
expect_soon "graph of a dead board" 0 graph_lit
press ctrl+z
expect_soon "graph after undoing the reset" "$run" graph_hash

step "undoing the run shows its first generation, redo the whole run again"
press ctrl+z
expect_soon "first column after undoing the run" 0 bar 0
last_column_crowded() { [ "$(bar 130)" -ge 30 ]; }
wait_until "$PATIENCE" "the one generation shown is not the crowded start" last_column_crowded
press ctrl+y
expect_soon "graph after redoing the run" "$run" graph_hash

close_program
echo "graph follows the run and undo"
