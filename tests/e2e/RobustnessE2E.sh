#!/usr/bin/env bash
# The real program under Xvfb against careless and hostile input: the name of
# a FIFO typed into the Open dialog must not freeze the window, and bursts of
# thousands of real Run clicks and right clicks during a run must not crash
# it.
#   RobustnessE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"
FOLDER=$(mktemp -d)
mkfifo "$FOLDER/pipe"

# Waits up to a second for the board to be all black.
expect_dead_board_within_a_second() {
    for _ in $(seq 10); do
        [ "$(board_not_black)" = 0 ] && return 0
        sleep 0.1
    done
    "$PROBE" save "$OUT/not-answering.png"
    fail "$1: the window did not handle Dead within a second"
}

step "a FIFO opened as the current world leaves the window answering"
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/pipe"
expect_no_other_window "after the open dialog"
xdotool mousemove --window "$WINDOW" 626 302 click 1   # Dead
expect_dead_board_within_a_second "after opening a FIFO"

step "and as the beginning world"
click_at 566 302                                   # Rand
click_at 568 452                                   # Beginning World: Open
answer_file_dialog "$FOLDER/pipe"
expect_no_other_window "after the open dialog"
xdotool mousemove --window "$WINDOW" 626 302 click 1
expect_dead_board_within_a_second "after opening a FIFO as the beginning world"

step "thousands of Run clicks during a run"
click_at 566 302                                   # Rand
click_at 558 36                                    # Run
xdotool mousemove --window "$WINDOW" 558 36 click --repeat 4000 --delay 0 1
sleep 1
kill -0 "$PID" || fail "the program died"
counter=$(counter_hash); sleep 0.3
expect_differ "$(counter_hash)" "$counter" "counter still running"

step "thousands of right clicks during the run"
xdotool mousemove --window "$WINDOW" 200 200 click --repeat 4000 --delay 0 3
sleep 1
kill -0 "$PID" || fail "the program died"
click_at 558 69                                    # Stop
click_at 626 302                                   # Dead
expect_dead_board_within_a_second "after the bursts"

rm -rf "$FOLDER"
close_program
