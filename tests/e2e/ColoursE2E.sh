#!/usr/bin/env bash
# Tail colours with real input: the window started with --colours, then C
# and the Shift+C menu, each time the board on screen pixel for pixel the
# PNG the command line exports with the same colours and no display; round
# to the rainbow, the picture the program has always shown.
#   ColoursE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
FOLDER=$(mktemp -d)
env -u DISPLAY "$1" --export-rle "$FOLDER/soup.rle" --seed 7
for colours in rainbow cividis greys fire ice; do
    env -u DISPLAY "$1" --export-png "$FOLDER/$colours.png" --colours "$colours" --generation 30 "$FOLDER/soup.rle"
done
cmp -s "$FOLDER/rainbow.png" "$FOLDER/fire.png" && fail "fire exports as the rainbow does"
env -u DISPLAY "$1" --export-png "$FOLDER/plain.png" --generation 30 "$FOLDER/soup.rle"
cmp -s "$FOLDER/rainbow.png" "$FOLDER/plain.png" || fail "--colours rainbow is not the plain export"
start_program "$1" "$2" "$3" --colours fire "$FOLDER/soup.rle"
on_exit "rm -rf '$FOLDER'"
on_screen() { "$PROBE" compare "$FOLDER/$1.png" "$BX" "$BY"; }

step "--colours fire: thirty steps on, the board is the fire export"
focus_window
for _ in $(seq 30); do press s; done
expect_soon "the board in fire" "500x500 0" on_screen fire

step "C: the next colours, ice"
press c
expect_soon "the board in ice" "500x500 0" on_screen ice

step "Shift+C: a menu of the colours; the second item is cividis"
press shift+c
wait_until "$PATIENCE" "the colours menu" find_other_window
press Down Down Return
expect_no_other_window "after the choice"
expect_soon "the board in cividis" "500x500 0" on_screen cividis

step "C round the rest, greys, fire, ice, and back to the rainbow"
for colours in greys fire ice rainbow; do
    press c
    expect_soon "the board in $colours" "500x500 0" on_screen "$colours"
done

close_program
