#!/usr/bin/env bash
# Stop when settled with real input: W, then a click on Run at Fast, and the
# run ends by itself on the generation where the soup's cycle has shown once
# whole, as the program with no display (--identify) finds it.
#   SettleE2E.sh TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
run_in_xvfb "$0" "$@"
FOLDER=$(mktemp -d)
env -u DISPLAY "$1" --export-rle "$FOLDER/soup.rle" --seed 2026
read -r word start _ period own own_period rest < <(env -u DISPLAY "$1" --identify "$FOLDER/soup.rle")
[ "$word" = settled ] && [ "$own" = own-period ] && [ "$own_period" = "$period" ] && [ -z "${rest:-}" ] ||
    fail "the soup does not settle as expected: $word $start $period $own $own_period $rest"
closes=$((start + period))
start_program "$1" "$2" "$3" "$FOLDER/soup.rle"
on_exit "rm -rf '$FOLDER'"

step "W, then Run: the run stops by itself where the cycle closes ($closes)"
focus_window
press w
click_at 558 36
expect_steady "the board once settled" board_hash

# The generation the board stopped on, from the board it copies.
copied_generation() {
    focus_window
    press ctrl+c
    timeout "$PATIENCE" xclip -o -selection clipboard | sed -n 's/^#C Made with Tintwheel, generation \([0-9]*\)$/\1/p'
}
expect_equal "$(copied_generation)" "$closes" "the generation the run stopped on"

step "Run again on the settled board: one whole period more ($((closes + period))), and it stops again"
click_at 558 36
expect_steady "the board once more settled" board_hash
expect_equal "$(copied_generation)" "$((closes + period))" "the generation the second run stopped on"
closes=$((closes + period))

step "W again, and a run goes on past it until Stop"
press w
click_at 558 36
sleep 1
click_at 558 69
wait_for_input_handled
expect_steady "the board after Stop" board_hash
after=$(copied_generation)
[ "$after" -gt "$closes" ] || fail "the run without stop when settled ended at $after"

step "W on, and a go-to far ahead: it stops one period on ($((after + period))) and says why by the counter"
press w
click_at 626 69
press ctrl+a
xdotool type --delay 50 $((after + 100000))
press Return
expect_steady "the board of the go-to" board_hash
expect_equal "$(copied_generation)" "$((after + period))" "the generation the go-to stopped on"
# The words themselves are the session's, checked where they are made; here
# that a tooltip stands by the counter, where none stood before.
expect_no_other_window "before the second go-to"
click_at 626 69
press ctrl+a
xdotool type --delay 50 $((after + period + 100000))
press Return
wait_until "$PATIENCE" "a tooltip by the counter after the go-to" find_other_window

close_program
