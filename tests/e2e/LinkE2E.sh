#!/usr/bin/env bash
# Link: Ctrl+K puts the page's link to the board on the clipboard, and that
# link given to the program as its argument opens the same board (cells,
# tail and rule), on screen and in what Ctrl+C copies; with gen= added it
# runs there.
#   LinkE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
FOLDER="$3/files"
mkdir -p "$FOLDER"
# A glider and a blinker under HighLife, at a tail of its own.
printf '.O........\n..O....OOO\nOOO.......\n' > "$FOLDER/moving.cells"
START=(--tail 30 --rule HighLife "$FOLDER/moving.cells") # as the desktop exports it
env -u DISPLAY "$1" --export-png "$FOLDER/start.png" "${START[@]}"
env -u DISPLAY "$1" --export-rle "$FOLDER/start.rle" --rule HighLife "$FOLDER/moving.cells"
env -u DISPLAY "$1" --export-png "$FOLDER/gen7.png" --generation 7 "${START[@]}"

shows() { [ "$("$PROBE" compare "$1" "$BX" "$BY")" = "500x500 0" ]; }
start_program "$1" "$2" "$3" --rule HighLife "$FOLDER/moving.cells"
step "the tail down to 30 with [, then Ctrl+K puts the board's link on the clipboard"
focus_window
for _ in $(seq 20); do
    xdotool key bracketleft
done
wait_until "$PATIENCE" "the board on screen is not the one at tail 30" shows "$FOLDER/start.png"
press ctrl+k
link=$(timeout "$PATIENCE" xclip -o -selection clipboard)
echo "$link"
case "$link" in
    "https://tintwheel.github.io/tintwheel/?rle="*"&tail=30&rule=B36%2FS23") ;;
    *) fail "not a link to the board: $link" ;;
esac
close_program

step "the command line exports the link's board as the file's"
env -u DISPLAY "$1" --export-png "$FOLDER/link.png" "$link"
cmp "$FOLDER/link.png" "$FOLDER/start.png" || fail "the link's picture differs from the file's"

step "the link as the argument opens the same board"
start_program "$1" "$2" "$3" "$link"
wait_until "$PATIENCE" "the board on screen is not the linked board" shows "$FOLDER/start.png"
focus_window
press ctrl+c
copied=$(timeout "$PATIENCE" xclip -o -selection clipboard)
expect_equal "$(printf '%s\n' "$copied" | grep -v '^#')" "$(grep -v '^#' "$FOLDER/start.rle")" "the copied board"
close_program

step "with gen= it runs there"
start_program "$1" "$2" "$3" "$link&gen=7"
wait_until "$PATIENCE" "the board on screen is not generation 7" shows "$FOLDER/gen7.png"
close_program
