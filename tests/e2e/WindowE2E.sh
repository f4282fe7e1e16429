#!/usr/bin/env bash
# The real program under Xvfb, driven by real mouse events: reset, step, run,
# stop, and a polite close. Board and counter are read from the screen.
#   WindowE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"

step "Dead clears the board"
click_at 626 302                       # Dead
expect_equal "$(board_not_black)" 0 "lit pixels after Dead"

step "Rand fills it, Step moves it and the counter"
click_at 566 302                       # Rand
lit=$(board_not_black)
[ "$lit" -gt 50000 ] || fail "only $lit lit pixels after Rand"
board=$(board_hash); counter=$(counter_hash)
click_at 624 36                        # Step
expect_differ "$(board_hash)" "$board" "board after Step"
expect_differ "$(counter_hash)" "$counter" "counter after Step"

step "Run moves the board until Stop"
board=$(board_hash)
click_at 558 36                        # Run
sleep 1
expect_differ "$(board_hash)" "$board" "board while running"
counter=$(counter_hash); sleep 0.3
expect_differ "$(counter_hash)" "$counter" "counter while running"
"$PROBE" save "$OUT/screenshot.png" "$WX" "$WY" 682 526
click_at 558 69                        # Stop
first=$(board_hash); counter=$(counter_hash); sleep 0.5
expect_equal "$(board_hash)" "$first" "board after Stop"
expect_equal "$(counter_hash)" "$counter" "counter after Stop"

step "Run again and close the window while it runs"
click_at 558 36
sleep 0.5
close_program
