#!/usr/bin/env bash
# The real program under Xvfb, driven by real input: the population numbers
# and graph, the tail and speed keys, the key list (F1), a tooltip, files and
# text dropped on the window from a real drag, and Ctrl+Q.
#   ControlsE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"
FOLDER=$(mktemp -d)
on_exit "rm -rf '$FOLDER'"

cell_x() { echo $((15 + $1 * 5 + 2)); }
# The graph's plotting area, beneath its line of numbers, is drawn in a
# darker shade of the form; a population shows as pixels of other colours.
graph_lit() { "$PROBE" count $((WX + 531)) $((WY + 215)) 131 52 64 70 94; }
numbers_hash() { "$PROBE" hash $((WX + 531)) $((WY + 199)) 131 68; }
speed_hash() { "$PROBE" hash $((WX + 557)) $((WY + 88)) 79 21; }
tail_hash() { "$PROBE" hash $((WX + 532)) $((WY + 139)) 130 28; }

focus_window

step "the numbers and the graph follow the board"
press d
expect_equal "$(graph_lit)" 0 "graph of a dead board"
dead=$(numbers_hash)
press r
expect_differ "$(numbers_hash)" "$dead" "numbers after R"
[ "$(graph_lit)" -gt 0 ] || fail "no population drawn after R"
press space
sleep 0.5
running=$(numbers_hash); sleep 0.3
expect_differ "$(numbers_hash)" "$running" "numbers while running"
press space
sleep 0.3
stopped=$(numbers_hash); sleep 0.4
expect_equal "$(numbers_hash)" "$stopped" "numbers after the run"

step "] and [ change the tail, clearing the fading cells"
press d
click_at "$(cell_x 40)" "$(cell_x 40)"
press s s                                  # the lone cell dies, then fades
expect_equal "$(cell_colour 40 40)" "255 219 255" "a cell one generation into its fade (tail 50)"
tail=$(tail_hash)
press bracketright
expect_equal "$(cell_colour 40 40)" "0 0 0" "the fading cell after ]"
expect_differ "$(tail_hash)" "$tail" "tail slider after ]"
press bracketleft
expect_equal "$(tail_hash)" "$tail" "tail slider after [ (back to 50)"

step "- and + move the speed slider"
speed=$(speed_hash)
press minus
expect_differ "$(speed_hash)" "$speed" "speed slider after -"
press plus
expect_equal "$(speed_hash)" "$speed" "speed slider after +"

step "F1 lists the keys"
press F1
wait_for_dialog "Tintwheel keys"
press Escape
wait_for_dialog_gone "$DIALOG"
focus_window

step "a button's tooltip shows when the mouse rests on it"
xdotool mousemove --window "$WINDOW" 558 36                  # Run
tip=""
for _ in $(seq 30); do
    tip=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$WINDOW\$" | head -n 1 || true)
    [ -n "$tip" ] && break
    sleep 0.1
done
[ -n "$tip" ] || fail "no tooltip over Run"
xdotool mousemove --window "$WINDOW" 520 500
sleep 0.5

# A real drag from another program's window onto the board: the press
# starts it, the moves carry it, the release over the board drops it.
drag_onto_board() {
    "$PROBE" drag 850 650 "$1" "$2" &
    local source=$!
    timeout 10 xdotool search --sync --onlyvisible --name '^drag source$' >/dev/null || fail "no drag source"
    sleep 0.3
    xdotool mousemove 880 680 mousedown 1
    sleep 0.3
    for step in 1 2 3; do
        xdotool mousemove $((BX + 100 * step)) $((BY + 80 * step))
        sleep 0.3
    done
    xdotool mouseup 1
    local code=0
    wait "$source" || code=$?
    expect_equal "$code" 0 "drop accepted"
    sleep 0.5
}

step "a file dropped on the board opens as the current world"
printf '!Name: Block\nOO\nOO\n' > "$FOLDER/block.cells"
press r
drag_onto_board file "$FOLDER/block.cells"
for cell in "49 49" "50 49" "49 50" "50 50"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "block cell $cell"
done
expect_equal "$(board_not_black)" 100 "lit pixels: the block alone"

step "text dropped on the window becomes what a right click stamps"
focus_window                               # the drag source took the focus
press d
drag_onto_board text $'x = 3, y = 1, rule = B3/S23\n3o!\n'
focus_window
click_at "$(cell_x 10)" "$(cell_x 20)" 3
for cell in "10 20" "11 20" "12 20"; do
    expect_equal "$(cell_colour $cell)" "255 255 255" "dropped blinker cell $cell"
done
expect_equal "$(board_not_black)" 75 "lit pixels: the dropped blinker alone"

step "Ctrl+Q quits"
press ctrl+q
for _ in $(seq 100); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$PID" 2>/dev/null && fail "still running after Ctrl+Q"
code=0
wait "$PID" || code=$?
expect_equal "$code" 0 "exit code after Ctrl+Q"
trap - EXIT
clean_up
echo "quit cleanly"
