#!/usr/bin/env bash
# A run at Fast, started and stopped with real clicks on a machine kept
# busy, stops on one exact generation: the board on screen is that
# generation's picture as the program paints it with no display, and the
# board it copies is that generation's board.
#   FastE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
FOLDER=$(mktemp -d)
# A glider and a blinker that it never meets: the board never settles, and
# no two generations within the glider's 400 round the torus look the same.
printf '.O........\n..O....OOO\nOOO.......\n' > "$FOLDER/moving.cells"
start_program "$1" "$2" "$3" "$FOLDER/moving.cells"
on_exit "rm -rf '$FOLDER'"

# Both cores busy for as long as the script runs.
for _ in 1 2; do
    ( while :; do :; done ) &
    on_exit "kill $! 2>/dev/null || true"
done

step "Run at Fast, then Stop"
before=$(board_hash)
click_at 558 36
expect_change "the board while running" "$before" board_hash
sleep 1
click_at 558 69
wait_for_input_handled
expect_steady "the board after Stop" board_hash

step "the board copied names its generation, and it is that generation's board"
focus_window
press ctrl+c
copied=$(timeout "$PATIENCE" xclip -o -selection clipboard)
generation=$(printf '%s\n' "$copied" | sed -n 's/^#C Made with Tintwheel, generation \([0-9]*\)$/\1/p')
[ -n "$generation" ] || fail "no generation in the copied board: $copied"
[ "$generation" -gt 0 ] || fail "the run did not move: generation $generation"
echo "stopped at generation $generation"
env -u DISPLAY "$APP" --export-rle "$FOLDER/expected.rle" --generation "$generation" "$FOLDER/moving.cells"
expect_equal "$(printf '%s\n' "$copied" | grep -v '^#')" "$(grep -v '^#' "$FOLDER/expected.rle")" \
    "the copied board against generation $generation"

step "the screen shows exactly that generation"
env -u DISPLAY "$APP" --export-png "$FOLDER/expected.png" --generation "$generation" "$FOLDER/moving.cells"
expect_equal "$("$PROBE" compare "$FOLDER/expected.png" "$BX" "$BY")" "500x500 0" \
    "the board on screen against generation $generation"

close_program
