#!/usr/bin/env bash
# The real program under Xvfb exports through its own dialogs: Ctrl+Shift+E
# asks for an animation's options and a file name and writes a GIF, read back
# with giflib, or a WebP; Ctrl+E writes the board as a PNG, which must match the board on
# screen pixel for pixel, live-cell marks included.
#   ExportE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER GIF_FRAMES
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
start_program "$1" "$2" "$3"
GIF_FRAMES=$4
FOLDER=$(mktemp -d)
on_exit 'rm -rf "$FOLDER"'

# Waits for FILE to be written and for every dialog, progress included, to
# have closed.
export_done() { [ -s "$1" ] && [ -z "$(other_windows)" ]; }
wait_for_export() {
    wait_until "$PATIENCE" "no $1, or a dialog still open" export_done "$1"
}

# Opens the animation dialog with Ctrl+Shift+E, sets options to it and types
# GENERATIONS into its first field, which has the focus.
start_animation_dialog() {
    press ctrl+shift+e
    wait_for_dialog "Export an animation"
    options=$DIALOG
    xdotool windowfocus --sync "$options"
    press ctrl+a
    xdotool type --delay 20 "$1"
}

focus_window
# A few generations on, so the picture has tails as well as live cells.
press s s s
wait_for_input_handled
board=$(board_hash); counter=$(counter_hash)
lit=$(board_not_black)
[ "$lit" -gt 50000 ] || fail "only $lit lit pixels on the board to export"

step "Ctrl+Shift+E asks for the options, then the name, and writes 21 frames"
start_animation_dialog 20
press Return
wait_for_dialog_gone "$options"
answer_file_dialog "$FOLDER/soup.gif"
wait_for_export "$FOLDER/soup.gif"
kind=$(file -b "$FOLDER/soup.gif")
case "$kind" in
    "GIF image data, version 89a, 500 x 500"*) ;;
    *) fail "soup.gif is $kind" ;;
esac
expect_equal "$("$GIF_FRAMES" "$FOLDER/soup.gif")" "21 500 500" "frames, width and height of soup.gif"
expect_equal "$(board_hash)" "$board" "board after the export"
expect_equal "$(counter_hash)" "$counter" "counter after the export"

step "the same dialog offers WebP: Tab to the format, Down picks it, and the name takes .webp"
focus_window
start_animation_dialog 20
# Past the loop's check box to the format.
press Tab Tab Down Return
wait_for_dialog_gone "$options"
answer_file_dialog "$FOLDER/soup"
wait_for_export "$FOLDER/soup.webp"
kind=$(file -b "$FOLDER/soup.webp")
case "$kind" in
    "RIFF (little-endian) data, Web/P image"*) ;;
    *) fail "soup.webp is $kind" ;;
esac
expect_equal "$(board_hash)" "$board" "board after the WebP export"

step "Ctrl+E writes the board as it is on screen, 500 × 500"
focus_window
press ctrl+e
answer_file_dialog "$FOLDER/board.png"
wait_for_export "$FOLDER/board.png"
kind=$(file -b "$FOLDER/board.png")
case "$kind" in
    "PNG image data, 500 x 500,"*) ;;
    *) fail "board.png is $kind" ;;
esac
expect_equal "$("$PROBE" compare "$FOLDER/board.png" "$BX" "$BY")" "500x500 0" "board.png against the screen"

step "with live-cell marks shown, the picture has them too"
focus_window
press l
expect_change "board with live-cell marks" "$board" board_hash
press ctrl+e
answer_file_dialog "$FOLDER/marks.png"
wait_for_export "$FOLDER/marks.png"
expect_equal "$("$PROBE" compare "$FOLDER/marks.png" "$BX" "$BY")" "500x500 0" "marks.png against the screen"
if cmp -s "$FOLDER/board.png" "$FOLDER/marks.png"; then
    fail "the pictures with and without marks are the same"
fi
cp "$FOLDER"/*.gif "$FOLDER"/*.webp "$FOLDER"/*.png "$OUT/"

close_program
