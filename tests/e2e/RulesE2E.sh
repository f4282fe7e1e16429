#!/usr/bin/env bash
# The real program under Xvfb, driven by real input: the rule strip under the
# buttons names the rule; a pattern file's rule comes with it, and undo and
# redo take it back and forth; Ctrl+R and a click on the strip open the rule
# dialog, which will not take a rule the board cannot run; the board then
# runs the rule chosen, and a pasted pattern of more states than it has is
# refused at the stamp with a reason.
#   RulesE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"
FOLDER=$(mktemp -d)
on_exit "rm -rf '$FOLDER'"

strip_hash() { "$PROBE" hash $((WX + 533)) $((WY + 481)) 129 39; }

# Opens the rule dialog with KEYS (or a click on the strip when there are
# none), types RULE over the rule shown and presses Return.
choose_rule() {
    local rule=$1
    shift
    if [ $# -gt 0 ]; then press "$@"; else click_at 597 500; fi
    wait_for_dialog "The rule"
    local dialog=$DIALOG
    type_into_dialog "$dialog" "$rule"
    wait_for_dialog_gone "$dialog"
    focus_window
    wait_for_input_handled
}

focus_window
wait_for_input_handled
life=$(strip_hash)
"$PROBE" save "$OUT/life.png" $((WX + 533)) $((WY + 481)) 129 39

step "a HighLife file opened from Current World brings its rule to the strip"
printf '#N Glider\nx = 3, y = 3, rule = B36/S23\nbo$2bo$3o!\n' >"$FOLDER/glider.rle"
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/glider.rle"
focus_window
expect_soon "cells of the opened glider" 125 board_not_black
wait_for_input_handled
expect_change "strip after opening a B36/S23 file" "$life" strip_hash
highlife=$(strip_hash)
"$PROBE" save "$OUT/highlife.png" $((WX + 533)) $((WY + 481)) 129 39

step "Ctrl+Z takes the rule back with the board, Ctrl+Y brings it again"
press ctrl+z
expect_soon "strip after Ctrl+Z" "$life" strip_hash
press ctrl+y
expect_soon "strip after Ctrl+Y" "$highlife" strip_hash

step "Ctrl+R: a rule typed into the dialog and Return"
choose_rule B3/S23 ctrl+r
expect_soon "strip after choosing B3/S23" "$life" strip_hash

step "a click on the strip opens the dialog, which will not take a hexagonal rule"
click_at 597 500
wait_for_dialog "The rule"
dialog=$DIALOG
type_into_dialog "$dialog" "B2/S34H"
# Nothing is to happen: the dialog stays, given time to have closed.
sleep 1
window_gone "$dialog" && fail "Return took B2/S34H"
xdotool key Escape
wait_for_dialog_gone "$dialog"
focus_window
wait_for_input_handled
expect_equal "$(strip_hash)" "$life" "strip after B2/S34H and Escape"

step "F1 lists the keys"
press F1
wait_for_dialog "Tintwheel keys"
press Escape
wait_for_dialog_gone "$DIALOG"
focus_window

step "the board runs the rule chosen: Seeds (B2/S)"
choose_rule B2/S ctrl+r
seeds=$(strip_hash)
expect_differ "$seeds" "$life" "strip for Seeds against Life"
expect_differ "$seeds" "$highlife" "strip for Seeds against HighLife"
press d
expect_soon "lit pixels after D" 0 board_not_black
click_at "$(cell_x 40)" "$(cell_x 40)"
click_at "$(cell_x 41)" "$(cell_x 40)"
press l
mark="128 128 128"
expect_soon "mark on the first cell" "$mark" cell_colour 40 40
expect_soon "mark on the second cell" "$mark" cell_colour 41 40
press s
# Under Seeds every live cell dies and a dead cell with two live neighbours
# is born: the four cells above and below the pair. (Under Life the pair
# would just die.)
for cell in "40 39" "41 39" "40 41" "41 41"; do
    expect_soon "mark on born cell $cell" "$mark" cell_colour $cell
done
wait_for_input_handled
for cell in "40 40" "41 40"; do
    [ "$(cell_colour $cell)" != "$mark" ] || fail "cell $cell still marked live under Seeds"
done
for cell in "39 39" "42 39" "39 40" "42 40" "39 41" "42 41"; do
    [ "$(cell_colour $cell)" = "0 0 0" ] || fail "cell $cell: $(cell_colour $cell), expected dead and black"
done
"$PROBE" save "$OUT/seeds.png" "$BX" "$BY" 500 500

step "Brian's Brain by name: a dying cell looks neither dead nor live, and no cell is born on it"
choose_rule "Brian's Brain" ctrl+r
expect_differ "$(strip_hash)" "$seeds" "strip for Brian's Brain against Seeds"
press d
expect_soon "lit pixels after D" 0 board_not_black
for x in 40 41 42; do click_at "$(cell_x $x)" "$(cell_x 40)"; done
expect_soon "mark on the row's first cell" "$mark" cell_colour 40 40
press s
# The cells beside the row's ends with two live neighbours are born; the
# row goes into its dying state, the first of the fade: white, unmarked.
for cell in "40 39" "42 39" "40 41" "42 41"; do
    expect_soon "mark on born cell $cell" "$mark" cell_colour $cell
done
for cell in "40 40" "41 40" "42 40"; do
    expect_soon "dying cell $cell" "255 255 255" cell_colour $cell
done
press s
# Under Seeds 40,40 and 42,40 (two live neighbours each) would be born now;
# dying, they are not, and fade on.
wait_for_input_handled
for cell in "40 40" "42 40"; do
    expect_soon "cell $cell one generation on in its fade, not born" "255 219 255" cell_colour $cell
done
"$PROBE" save "$OUT/brians-brain.png" "$BX" "$BY" 500 500

step "a pasted pattern of Brian's Brain's states, stamped once the board runs Life again, is refused with a reason"
# A dying cell (B) beside a live one (A), with no rule of its own.
printf 'x = 3, y = 1\nBA.!\n' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
CLIP=$!
on_exit 'kill "$CLIP" 2>/dev/null || true'
clipboard_holds_pair() { timeout 2 xclip -o -selection clipboard 2>/dev/null | grep -q '^BA\.!$'; }
wait_until "$PATIENCE" "xclip did not take the clipboard" clipboard_holds_pair
press ctrl+v
wait_for_input_handled
choose_rule B3/S23 ctrl+r
expect_equal "$(strip_hash)" "$life" "strip back on Life"
before=$(board_hash)
click_at "$(cell_x 60)" "$(cell_y 60)" 3
wait_for_dialog "Nothing stamped"
xdotool windowfocus --sync "$DIALOG"
press Return
wait_for_dialog_gone "$DIALOG"
focus_window
wait_for_input_handled
expect_equal "$(board_hash)" "$before" "board after the refused stamp"

close_program
