#!/usr/bin/env bash
# Calm mode with real input, measured off the screen: a random soup of Seeds
# (B2/S, which never settles) run at Fast flashes more than three times a
# second (WCAG 2.3.1's limit); K, and
# the same soup run again, keeps every second at three or fewer; the menu's
# last item turns it off again. tools/flash_count.py counts the flashes of
# the board recorded by the screen probe.
#   CalmE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
FOLDER=$(mktemp -d)
COUNT="$(dirname "$0")/../../tools/flash_count.py"
env -u DISPLAY "$1" --export-rle "$FOLDER/soup.rle" --seed 2026 --rule B2/S
start_program "$1" "$2" "$3" "$FOLDER/soup.rle"
on_exit "rm -rf '$FOLDER'"
# The first seconds of a run at Fast from the soup, the board's cells one
# pixel each. The first run, from generation 0, makes the soup the beginning
# world that B brings back for the others.
record_run() {
    focus_window
    [ "$1" = plain ] || press b
    "$PROBE" record "$BX" "$BY" 500 500 5 3 "$FOLDER/$1.run" &
    press Return
    wait $!
    press Return
    wait_for_input_handled
    python3 "$COUNT" "$FOLDER/$1.run" | tee "$FOLDER/$1.count"
}

step "a run at Fast, plain: more than three flashes in its busiest second"
record_run plain
flashes=$(cut -d' ' -f1 "$FOLDER/plain.count")
python3 -c "import sys; sys.exit(0 if $flashes > 3 else 1)" || fail "the plain run flashed only $flashes times a second"

step "K, and the same run in calm mode: three flashes a second at most"
press k
record_run calm
python3 "$COUNT" --limit 3 "$FOLDER/calm.run" >/dev/null || fail "calm mode flashed: $(cat "$FOLDER/calm.count")"

step "Shift+C, its last item: calm mode off, the board shown as it runs"
press shift+c
wait_until "$PATIENCE" "the menu" find_other_window
press Up Return
expect_no_other_window "after the choice"
record_run again
flashes=$(cut -d' ' -f1 "$FOLDER/again.count")
python3 -c "import sys; sys.exit(0 if $flashes > 3 else 1)" || fail "with calm mode off the run flashed $flashes times a second"

close_program
