#!/usr/bin/env bash
# The real program under Xvfb with the real clipboard: an RLE glider put there
# by xclip is pasted with Ctrl+V, named in the chooser and stamped with a right
# click; Ctrl+C puts the board back on the clipboard as RLE. Pattern files
# opened through the Open dialog, gzipped or not, land in the middle of a
# cleared board; one chosen in the pattern dialog (Ctrl+Shift+V) is stamped
# where the right button clicks.
#   PatternsE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"
FOLDER=$(mktemp -d)
on_exit 'rm -rf "$FOLDER"'

chooser_hash() { "$PROBE" hash $((WX + 534)) $((WY + 173)) 128 21; }

# Checks that the board holds exactly the pattern ROWS ('O' live, anything
# else dead) with its top-left cell at (LEFT, TOP): the count of lit pixels,
# once the pattern has arrived, then every cell of the pattern and of a
# one-cell ring around it.
#   expect_pattern_at WHAT LEFT TOP ROW...
expect_pattern_at() {
    local what=$1 left=$2 top=$3
    shift 3
    local rows=("$@") width=0 live x y row expected
    for row in "${rows[@]}"; do [ ${#row} -gt "$width" ] && width=${#row}; done
    live="${rows[*]}"
    live=${live//[^O]/}
    expect_soon "$what: lit pixels" $((${#live} * 25)) board_not_black
    for y in $(seq -1 ${#rows[@]}); do
        for x in $(seq -1 "$width"); do
            row=""
            [ "$y" -ge 0 ] && [ "$y" -lt ${#rows[@]} ] && row=${rows[$y]}
            expected="0 0 0"
            [ "$x" -ge 0 ] && [ "${row:$x:1}" = O ] && expected="255 255 255"
            expect_equal "$(cell_colour $((left + x)) $((top + y)))" "$expected" "$what: cell $((left + x)) $((top + y))"
        done
    done
}

# Types TEXT into the creature chooser, then moves the keyboard focus on and
# the mouse away, so that neither a cursor nor a hover shows in it.
type_into_chooser() {
    click_at 570 183
    press ctrl+a
    xdotool type --delay 20 "$1"
    press Tab
    focus_window
    wait_for_input_handled
}

step "Ctrl+V takes an RLE glider from the clipboard into the chooser"
focus_window
wait_for_input_handled
chosen=$(chooser_hash)
# What the chooser looks like with "Glider" in it: typed by hand, before the
# paste, while no item starts with those letters to be completed; then the
# first creature again.
type_into_chooser "Glider"
glider=$(chooser_hash)
expect_differ "$glider" "$chosen" "chooser with \"Glider\" typed into it"
type_into_chooser "NW Glider"
expect_equal "$(chooser_hash)" "$chosen" "chooser back on the first creature"
put_glider_on_clipboard
press ctrl+v
expect_soon "chooser after Ctrl+V" "$glider" chooser_hash
"$PROBE" save "$OUT/chooser.png" $((WX + 534)) $((WY + 173)) 128 21

step "a right click stamps the pasted glider, its top-left corner on the clicked cell"
press d
expect_soon "lit pixels after D" 0 board_not_black
click_at "$(cell_x 20)" "$(cell_y 20)" 3
expect_pattern_at "stamped glider" 20 20 ".O." "..O" "OOO"

step "Ctrl+C puts the board on the clipboard as RLE"
# Our xclip lets go of the clipboard, so that what is read next can only
# have come from the program.
kill "$CLIP" 2>/dev/null || true
wait "$CLIP" 2>/dev/null || true
if timeout 2 xclip -o -selection clipboard >/dev/null 2>&1; then
    fail "the clipboard still holds text after xclip ended"
fi
focus_window
press ctrl+c
copy_clipboard() { timeout "$PATIENCE" xclip -o -selection clipboard >"$OUT/copied.rle" 2>/dev/null; }
wait_until "$PATIENCE" "nothing on the clipboard after Ctrl+C" copy_clipboard
grep -qx 'x = 3, y = 3, rule = B3/S23' "$OUT/copied.rle" || fail "no 3 × 3 RLE header in: $(cat "$OUT/copied.rle")"
body=$(grep -v '^#' "$OUT/copied.rle" | grep -v '^x = ' | tr -d '\n')
expect_equal "$body" 'bo$2bo$3o!' "copied cells"

step "Open reads a .cells pattern into the middle of a cleared board"
printf '!Name: Arrow\n.O...\nOOO..\n...OO\n' >"$FOLDER/arrow.cells"
press r
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/arrow.cells"
focus_window
# 5 × 3 cells: top-left at ((100 - 5) / 2, (100 - 3) / 2).
expect_pattern_at "opened .cells" 47 48 ".O..." "OOO.." "...OO"
"$PROBE" save "$OUT/opened.png" "$WX" "$WY" 682 526

step "Ctrl+O reads an .rle pattern the same way"
printf '#N Pair\nx = 4, y = 2, rule = B3/S23\no2bo$b2o!\n' >"$FOLDER/pair.rle"
press ctrl+o
answer_file_dialog "$FOLDER/pair.rle"
focus_window
# 4 × 2 cells: top-left at ((100 - 4) / 2, (100 - 2) / 2).
expect_pattern_at "opened .rle" 48 49 "O..O" ".OO."

step "a Life 1.05 file whose #P names no place: the acorn in the middle"
printf '#Life 1.05\n#D Acorn\n#N\n#P\n.*\n...*\n**..***\n' >"$FOLDER/acorn.lif"
click_at 568 394                                   # Current World: Open
answer_file_dialog "$FOLDER/acorn.lif"
focus_window
# 7 × 3 cells: top-left at ((100 - 7) / 2, (100 - 3) / 2).
expect_pattern_at "opened Life 1.05" 46 48 ".O....." "...O..." "OO..OOO"

step "a gzipped .rle opens as the pattern inside it"
printf '#N Pair\nx = 4, y = 2, rule = B3/S23\no2bo$b2o!\n' | gzip -c >"$FOLDER/pair.rle.gz"
press r
press ctrl+o
answer_file_dialog "$FOLDER/pair.rle.gz"
focus_window
expect_pattern_at "opened .rle.gz" 48 49 "O..O" ".OO."

step "Ctrl+Shift+V: a pattern file chosen in its own dialog waits for the right button"
printf '!Name: Boat\nOO.\nO.O\n.O.\n' | gzip -c >"$FOLDER/boat.cells.gz"
press d
expect_soon "lit pixels after D" 0 board_not_black
press ctrl+shift+v
wait_for_dialog "Open a pattern to stamp"
answer_file_dialog "$FOLDER/boat.cells.gz"
focus_window
wait_for_input_handled
expect_equal "$(board_not_black)" 0 "lit pixels once the file is chosen"
# Its outline under the mouse, then the stamp where the mouse is.
xdotool mousemove --window "$WINDOW" "$(cell_x 40)" "$(cell_y 40)"
lit_near_40() { "$PROBE" count $((BX + 195)) $((BY + 195)) 25 25 0 0 0; }
outline_shown() { [ "$(lit_near_40)" -gt 0 ]; }
wait_until "$PATIENCE" "no outline near cell 40 40" outline_shown
expect_equal "$(board_not_black)" "$(lit_near_40)" "lit pixels away from the outline"
click_at "$(cell_x 40)" "$(cell_y 40)" 3
expect_pattern_at "stamped boat" 40 40 "OO." "O.O" ".O."

step "Ctrl+O opens an MCell file of many states: its dying cells show as the first steps of a fade"
# Under Life a lone cell, one and two generations after it died.
printf 'x = 1, y = 1, rule = B3/S23\no!\n' >"$FOLDER/lone.rle"
press ctrl+o
answer_file_dialog "$FOLDER/lone.rle"
focus_window
expect_pattern_at "opened lone cell" 49 49 "O"
counter=$(counter_hash)
press s
expect_change "the counter after a step" "$counter" counter_hash
faded1=$(cell_colour 49 49)
press s
expect_change "the lone cell two generations after it died" "$faded1" cell_colour 49 49
faded2=$(cell_colour 49 49)
expect_differ "$faded2" "0 0 0" "a cell two generations after it died"
# Star Wars: a live cell (A), and one in each of its two dying states (B, C).
printf '#MCell 4.20\n#GAME Generations\n#RULE 345/2/4\n#L AB$.C\n' >"$FOLDER/stars.mcl"
press ctrl+o
answer_file_dialog "$FOLDER/stars.mcl"
focus_window
# 2 × 2 cells: top-left at ((100 - 2) / 2, (100 - 2) / 2).
expect_soon "opened .mcl: the older dying cell" "$faded2" cell_colour 50 50
expect_equal "$(cell_colour 50 49)" "$faded1" "opened .mcl: the newer dying cell"
expect_equal "$(cell_colour 49 49)" "255 255 255" "opened .mcl: the live cell"
expect_equal "$(cell_colour 49 50)" "0 0 0" "opened .mcl: the dead cell"
"$PROBE" save "$OUT/opened-mcl.png" "$WX" "$WY" 682 526

close_program
