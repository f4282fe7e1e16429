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

# Once the window has worked through the input queued before it, it answers
# at once; only a frozen window never does. So: a generous wait for Dead to
# be handled, then a few seconds for each answer to fresh input.
PROMPT=5
dead_board() {
    kill -0 "$PID" 2>/dev/null || fail "the program died"
    [ "$(board_not_black)" = 0 ]
}
expect_answering() {
    xdotool mousemove --window "$WINDOW" 626 302 click 1   # Dead
    wait_until "$PATIENCE" "$1: the window did not handle Dead" dead_board
    xdotool mousemove --window "$WINDOW" 566 302 click 1   # Rand
    wait_until "$PROMPT" "$1: the window did not handle Rand within $PROMPT s" board_lit_above 0
    xdotool mousemove --window "$WINDOW" 626 302 click 1   # Dead
    wait_until "$PROMPT" "$1: the window did not handle Dead within $PROMPT s" dead_board
}

# The message that a name is not a file to read, closed with Return.
close_cannot_open_message() {
    wait_for_dialog "Tintwheel cannot open a file"
    xdotool windowfocus --sync "$DIALOG"
    press Return
    wait_for_dialog_gone "$DIALOG"
}

step "a FIFO opened as the current world says so and leaves the window answering"
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/pipe"
close_cannot_open_message
expect_no_other_window "after the open dialog and its message"
focus_window
expect_answering "after opening a FIFO"

step "and as the beginning world"
click_at 566 302                                   # Rand
click_at 568 452                                   # Beginning World: Open
answer_file_dialog "$FOLDER/pipe"
close_cannot_open_message
expect_no_other_window "after the open dialog and its message"
focus_window
expect_answering "after opening a FIFO as the beginning world"

step "a Golly script opened says it cannot be opened (the words: CommandsTest)"
printf -- '-- A Golly script\nlocal g = golly()\n' >"$FOLDER/loop.lua"
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/loop.lua"
close_cannot_open_message
expect_no_other_window "after opening a script"
focus_window
expect_answering "after opening a script"

step "a short world file opens as far as it goes and says so (the words: CommandsTest)"
printf '51 0 51' >"$FOLDER/short.txt"
click_at 626 302                                   # Dead
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/short.txt"
wait_for_dialog "Tintwheel opened part of a file"
xdotool windowfocus --sync "$DIALOG"
press Return
wait_for_dialog_gone "$DIALOG"
expect_no_other_window "after a short world file's message"
expect_soon "the first value read, live" "255 255 255" cell_colour 0 0
expect_equal "$(cell_colour 0 1)" "0 0 0" "the second value read, dead"
expect_soon "the third value read, live" "255 255 255" cell_colour 0 2

step "a world file whose rule and tail line is damaged is refused and changes nothing"
python3 - "$FOLDER/tail101.txt" <<'PYTHON'
import sys
with open(sys.argv[1], 'w', newline='') as out:
    out.write(('0 ' * 100 + '\r\n') * 100 + 'rule B3/S23 tail 101\r\n')
PYTHON
board=$(board_hash)
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/tail101.txt"
close_cannot_open_message
expect_no_other_window "after a damaged world file's message"
expect_equal "$(board_hash)" "$board" "the board after a refused world file"
focus_window

step "thousands of Run clicks during a run"
click_at 566 302                                   # Rand
click_at 558 36                                    # Run
xdotool mousemove --window "$WINDOW" 558 36 click --repeat 4000 --delay 0 1
kill -0 "$PID" || fail "the program died"
wait_for_input_handled
expect_change "counter still running" "$(counter_hash)" counter_hash

step "thousands of right clicks during the run"
xdotool mousemove --window "$WINDOW" 200 200 click --repeat 4000 --delay 0 3
kill -0 "$PID" || fail "the program died"
click_at 558 69                                    # Stop
expect_answering "after the bursts"

rm -rf "$FOLDER"
close_program
