#!/usr/bin/env bash
# The real program under Xvfb, driven by real input: keys reach the board
# after a creature is picked from the chooser's list, after Escape in a
# field, and after a click on the board; a pasted pattern shows as an
# outline that follows the mouse until a right click stamps it or Escape
# drops it.
#   FocusE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"

# The chooser's text, left of its arrow (whose shading follows the mouse's
# last visit).
chooser_hash() { "$PROBE" hash $((WX + 534)) $((WY + 173)) 106 21; }
# Lit pixels in the board's square of SIZE pixels whose top-left corner is
# that of cell (X, Y), less a margin of 5 pixels.
lit_near() { "$PROBE" count $((BX + $1 * 5 - 5)) $((BY + $2 * 5 - 5)) 25 25 0 0 0; }
randomise() {
    press r
    wait_until "$PATIENCE" "the board is still dark after R" board_lit_above 1000
}

focus_window
wait_for_input_handled
first=$(chooser_hash)

step "a creature picked from the chooser's list with the mouse; D then clears the board"
click_at 654 183                                   # the chooser's arrow
wait_until "$PATIENCE" "no list under the chooser" find_other_window
list=$DIALOG
# The list's fourth line, SE Glider: its lines are about 14 pixels high,
# the first beginning a little under the chooser.
click_at 570 228
wait_for_dialog_gone "$list"
wait_for_input_handled
picked=$(chooser_hash)
expect_differ "$picked" "$first" "chooser after picking from its list"
"$PROBE" save "$OUT/picked.png" $((WX + 534)) $((WY + 173)) 128 21
randomise
press d
expect_soon "lit pixels after D, after the pick" 0 board_not_black
wait_for_input_handled
expect_equal "$(chooser_hash)" "$picked" "chooser after D (no letter typed into it)"

step "Down and Return in the chooser's text choose the next creature and do nothing else"
press d
expect_soon "lit pixels after D" 0 board_not_black
counter=$(counter_hash)
click_at 570 183
press Down
press Return
wait_for_input_handled
expect_differ "$(chooser_hash)" "$picked" "chooser after Down and Return"
expect_steady "the counter after Down and Return in the chooser (no run)" counter_hash
expect_equal "$(counter_hash)" "$counter" "the counter after Down and Return in the chooser"
# Return chose; the keys are the board's again.
randomise
press d
expect_soon "lit pixels after Return in the chooser, R and D" 0 board_not_black
picked=$(chooser_hash)

step "Escape in the chooser's text hands the keys back to the board"
click_at 570 183
press Escape
randomise
press d
expect_soon "lit pixels after Escape in the chooser, R and D" 0 board_not_black
wait_for_input_handled
expect_equal "$(chooser_hash)" "$picked" "chooser after Escape, R and D"

step "Escape in the counter box hands the keys back to the board"
click_at 626 69
press Escape
randomise

step "a click on the board takes the keys"
click_at 626 69
click_at "$(cell_x 50)" "$(cell_x 50)"
press d
expect_soon "lit pixels after a click on the board and D" 0 board_not_black

step "a pasted glider shows as an outline under the mouse"
put_glider_on_clipboard
press ctrl+v
xdotool mousemove --window "$WINDOW" "$(cell_x 30)" "$(cell_x 30)"
outline_near() { [ "$(lit_near "$1" "$2")" -gt 0 ]; }
wait_until "$PATIENCE" "no outline near cell 30 30" outline_near 30 30
# Nothing lit but the outline: every lit pixel is by the mouse.
expect_equal "$(board_not_black)" "$(lit_near 30 30)" "lit pixels away from the outline"
"$PROBE" save "$OUT/outline.png" $((BX + 140)) $((BY + 140)) 35 35
# The box's corners, 15 pixels apart, lie on the outline's edge; the
# middle of the box, a dead cell, stays black.
"$PROBE" count $((BX + 150)) $((BY + 150)) 15 1 0 0 0 | { read -r n; [ "$n" -gt 0 ]; } ||
    fail "nothing on the outline's top edge"
"$PROBE" count $((BX + 150)) $((BY + 164)) 15 1 0 0 0 | { read -r n; [ "$n" -gt 0 ]; } ||
    fail "nothing on the outline's bottom edge"
"$PROBE" count $((BX + 150)) $((BY + 150)) 1 15 0 0 0 | { read -r n; [ "$n" -gt 0 ]; } ||
    fail "nothing on the outline's left edge"
"$PROBE" count $((BX + 164)) $((BY + 150)) 1 15 0 0 0 | { read -r n; [ "$n" -gt 0 ]; } ||
    fail "nothing on the outline's right edge"
expect_equal "$("$PROBE" count $((BX + 152)) $((BY + 152)) 11 11 0 0 0)" 0 "lit pixels inside the outline"

step "the outline follows the mouse"
xdotool mousemove --window "$WINDOW" "$(cell_x 60)" "$(cell_x 60)"
wait_until "$PATIENCE" "no outline near cell 60 60" outline_near 60 60
expect_soon "lit pixels where the outline was" 0 lit_near 30 30
expect_equal "$(board_not_black)" "$(lit_near 60 60)" "lit pixels away from the moved outline"

step "a right click stamps the glider and drops the outline"
click_at "$(cell_x 60)" "$(cell_x 60)" 3
# The glider's five cells and nothing else: the outline's pixels outside
# them are black again.
expect_soon "lit pixels after the stamp" 125 board_not_black
for cell in "61 60" "62 61" "60 62" "61 62" "62 62"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "stamped cell $cell"
done

step "Escape drops a pasted pattern's outline"
press ctrl+v
xdotool mousemove --window "$WINDOW" "$(cell_x 20)" "$(cell_x 20)"
wait_until "$PATIENCE" "no outline near cell 20 20" outline_near 20 20
press Escape
expect_soon "lit pixels near cell 20 20 after Escape" 0 lit_near 20 20
expect_equal "$(board_not_black)" 125 "lit pixels after Escape (the stamped glider only)"

step "the counter takes a generation: a glider typed in by clicks goes 40 generations on, one undo takes it back"
press d
expect_soon "lit pixels after D" 0 board_not_black
for cell in "11 10" "12 11" "10 12" "11 12" "12 12"; do
    set -- $cell
    click_at "$(cell_x "$1")" "$(cell_y "$2")"
done
expect_soon "live cells clicked" 125 board_not_black
click_at 626 69
press ctrl+a
xdotool type --delay 50 40
press Return
# Ten cells down and right; where it was, only its fading tail.
for cell in "21 20" "22 21" "20 22" "21 22" "22 22"; do
    expect_soon "cell $cell after going to 40" "255 255 255" cell_colour $cell
done
expect_differ "$(cell_colour 11 10)" "255 255 255" "where the glider started"
# The keys are the board's: Ctrl+Z takes the whole run back.
press ctrl+z
for cell in "11 10" "12 11" "10 12" "11 12" "12 12"; do
    expect_soon "cell $cell after undo" "255 255 255" cell_colour $cell
done

close_program
