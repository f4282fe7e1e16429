#!/usr/bin/env bash
# The real program under Xvfb, driven from the keyboard: R and D reset the
# board, Space runs and stops, S steps as the Step button does, Ctrl+Z and
# Ctrl+Shift+Z undo and redo, L shows and hides the marks on live cells.
# Every key goes to the window as a real key press; everything is read off
# the screen.
#   KeysE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"

# The top-left pixel of board cell (x, y): the edge a live-cell mark leaves alone.
cell_edge() { "$PROBE" pixel $((BX + $1 * 5)) $((BY + $2 * 5)); }
cell_x() { echo $((15 + $1 * 5 + 2)); }
cell_y() { echo $((15 + $1 * 5 + 2)); }

focus_window

step "D clears the board, R fills it"
press d
expect_equal "$(board_not_black)" 0 "lit pixels after D"
press r
lit=$(board_not_black)
[ "$lit" -gt 50000 ] || fail "only $lit lit pixels after R"

step "Space runs the world until Space again"
board=$(board_hash); counter=$(counter_hash)
press space
expect_differ "$(board_hash)" "$board" "board after Space"
counter=$(counter_hash); sleep 0.3
# The board alone cannot tell: a soup at full speed settles into blinkers
# within a second, and two reads may catch the same phase.
expect_differ "$(counter_hash)" "$counter" "counter while running"
press space
board=$(board_hash); counter=$(counter_hash); sleep 0.5
expect_equal "$(board_hash)" "$board" "board after the second Space"
expect_equal "$(counter_hash)" "$counter" "counter after the second Space"

step "left clicks draw on a dead board"
press d
expect_equal "$(board_not_black)" 0 "lit pixels after D"
start=$(counter_hash)
# A blinker and two lone cells, which die at the next step.
for cell in "10 10" "11 10" "12 10" "40 60" "80 25"; do
    click_at "$(cell_x ${cell% *})" "$(cell_y ${cell#* })"
done
for cell in "10 10" "11 10" "12 10" "40 60" "80 25"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "drawn cell $cell"
done
expect_equal "$(board_not_black)" $((5 * 25)) "lit pixels of five drawn cells"
drawn=$(board_hash)

step "D clears it, Ctrl+Z brings it back, Ctrl+Shift+Z clears it again"
press d
expect_equal "$(board_not_black)" 0 "lit pixels after D"
press ctrl+z
expect_equal "$(board_hash)" "$drawn" "board after Ctrl+Z"
press ctrl+shift+z
expect_equal "$(board_not_black)" 0 "lit pixels after Ctrl+Shift+Z"
press ctrl+z
expect_equal "$(board_hash)" "$drawn" "board after a second Ctrl+Z"
expect_equal "$(counter_hash)" "$start" "counter of the drawn board"

step "S takes one generation, as a click on Step does"
press s
stepped=$(board_hash); counter=$(counter_hash)
expect_differ "$stepped" "$drawn" "board after S"
expect_differ "$counter" "$start" "counter after S"
press ctrl+z
expect_equal "$(board_hash)" "$drawn" "board after undoing S"
expect_equal "$(counter_hash)" "$start" "counter after undoing S"
click_at 624 36                                    # Step
focus_window                                       # and no tooltip over the counter
expect_equal "$(board_hash)" "$stepped" "board after Step"
expect_equal "$(counter_hash)" "$counter" "counter after Step"

step "L marks live cells and leaves the newly dead ones white"
# One generation on, the blinker stands upright, (11, 9) to (11, 11); the
# lone cells and the blinker's ends have just died and are still white.
press l
for cell in "11 9" "11 10" "11 11"; do
    expect_equal "$(cell_colour $cell)" "128 128 128" "mark on live cell $cell"
    expect_equal "$(cell_edge $cell)" "255 255 255" "edge of live cell $cell"
done
for cell in "10 10" "12 10" "40 60" "80 25"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "newly dead cell $cell"
done
"$PROBE" save "$OUT/live-marks.png" "$BX" "$BY" 500 500
press l
for cell in "11 9" "11 10" "11 11"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "live cell $cell without a mark"
done

close_program
