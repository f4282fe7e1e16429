# Shared by the end-to-end tests: start the program, find its window, click
# in window coordinates, read the screen, close the window like a window
# manager would and check the exit code.

# Runs the calling script again inside a server of its own, once; 24-bit
# colour, so that the board's colours read back exactly.
run_in_xvfb() {
    if [ -z "${TINTWHEEL_IN_XVFB:-}" ]; then
        export TINTWHEEL_IN_XVFB=1
        exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$@"
    fi
}

# How long to wait for something to appear or happen. Only a freeze lasts
# for ever; a busy machine, or a build under sanitizers, can take many
# seconds to work through queued clicks and keys, so every wait is generous.
PATIENCE=60
# The thin space the program groups digits with ("10 000").
THIN=$'\xe2\x80\x89'

step() { echo "--- $*"; }
fail() {
    echo "FAILED: $*" >&2
    # What the screen showed when the check failed, for whoever reads the log.
    if [ -n "${PROBE:-}" ] && [ -n "${OUT:-}" ]; then
        "$PROBE" save "$OUT/failed.png" && echo "screenshot: $OUT/failed.png" >&2
    fi
    exit 1
}
expect_equal() { [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"; }
expect_differ() { [ "$1" != "$2" ] || fail "$3: unchanged"; }

# wait_until SECONDS DESCRIPTION COMMAND...
# Runs COMMAND every tenth of a second until it succeeds; fails with
# DESCRIPTION once SECONDS have passed.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what (after $seconds s)"
        sleep 0.1
    done
}

# expect_soon DESCRIPTION EXPECTED COMMAND...
# Waits for COMMAND to print EXPECTED: the screen after input shows the
# answer once the window has got to that input.
expect_soon() {
    local what=$1 expected=$2
    shift 2
    local got deadline=$((SECONDS + PATIENCE))
    until got=$("$@") && [ "$got" = "$expected" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: got '$got', expected '$expected' (after $PATIENCE s)"
        sleep 0.1
    done
}

# expect_change DESCRIPTION BEFORE COMMAND...
# Waits for COMMAND to print something other than BEFORE.
expect_change() {
    local what=$1 before=$2
    shift 2
    local got deadline=$((SECONDS + PATIENCE))
    until got=$("$@") && [ "$got" != "$before" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: unchanged (after $PATIENCE s)"
        sleep 0.1
    done
}

# expect_steady DESCRIPTION COMMAND...
# COMMAND prints the same twice, half a second apart. Meaningful only once
# the window has handled the input before it: the caller waits for a sign
# of that first.
expect_steady() {
    local what=$1
    shift
    local before
    before=$("$@")
    sleep 0.5
    expect_equal "$("$@")" "$before" "$what"
}

# start_program TINTWHEEL SCREEN_PROBE OUTPUT_FOLDER [ARGUMENTS...]
start_program() {
    APP=$1 PROBE=$2 OUT=$3
    shift 3
    mkdir -p "$OUT"
    rm -f "$OUT/failed.png"                        # from an earlier run
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    "$APP" "$@" &
    PID=$!
    trap 'kill "$PID" 2>/dev/null || true; clean_up' EXIT
    WINDOW=$(timeout "$PATIENCE" xdotool search --sync --onlyvisible --pid "$PID" | head -n 1)
    [ -n "$WINDOW" ] || fail "no window"
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WX=$X WY=$Y
    BX=$((WX + 15)) BY=$((WY + 15))
    expect_equal "${WIDTH}x${HEIGHT}" "682x526" "window size"
    wait_for_input_handled
}

# Commands a script adds to run when it ends, however it ends: helpers it
# started, files it wrote.
CLEANUP=""
on_exit() { CLEANUP+="$*; "; }

# Puts a glider's RLE on the clipboard and waits until the clipboard serves it.
# xclip stays in the foreground to serve the selection (-quiet), with no hold
# on this script's output; CLIP is its process, ended with the script.
clipboard_holds_glider() { timeout 2 xclip -o -selection clipboard 2>/dev/null | grep -q '^bo\$2bo\$3o!$'; }
put_glider_on_clipboard() {
    printf '#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n' |
        xclip -selection clipboard -quiet >/dev/null 2>&1 &
    CLIP=$!
    on_exit 'kill "$CLIP" 2>/dev/null || true'
    wait_until "$PATIENCE" "xclip did not take the clipboard" clipboard_holds_glider
}
clean_up() {
    eval "$CLEANUP"
    CLEANUP=""
    rm -rf "$XDG_RUNTIME_DIR"
}

# Input at a person's pace. The pause is no wait for an answer: every check
# that follows input polls the screen for it.

# A click at a point of the window's client area; button 1 left, 2 middle, 3 right.
click_at() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click "${3:-1}"
    sleep 0.4
}

board_hash() { "$PROBE" hash "$BX" "$BY" 500 500; }
board_not_black() { "$PROBE" count "$BX" "$BY" 500 500 0 0 0; }
board_lit_above() { [ "$(board_not_black)" -gt "$1" ]; }
counter_hash() { "$PROBE" hash $((WX + 598)) $((WY + 59)) 57 21; }
# The colour of the middle of board cell (x, y).
cell_colour() { "$PROBE" pixel $((BX + $1 * 5 + 2)) $((BY + $2 * 5 + 2)); }
# The middle pixel of board column or row N, in the window's own coordinates
# (for xdotool mousemove --window): the board starts at 15, 15.
cell_x() { echo $((15 + $1 * 5 + 2)); }
cell_y() { cell_x "$1"; }

# Without a window manager, a dialog that closes leaves the keyboard focus
# nowhere; a click on the form's plain background, right of the board, gives
# it back to the window without pressing a control. The mouse then rests
# where no control shows a tooltip.
focus_window() {
    click_at 520 500
    wait_until "$PATIENCE" "the window did not take the keyboard focus" has_focus "$WINDOW"
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Real key presses (XTEST) to whichever window has the focus.
press() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

# Waits until the window has handled all the input sent to it so far, so
# that a check that nothing changed means something. The window handles
# input in order: once a mouse move onto the Stop button has lit up its face
# and a move away has dimmed it again, everything before has been handled.
# The mouse ends where no control shows a tooltip. Not while a dialog is open.
stop_button_face() { "$PROBE" pixel $((WX + 538)) $((WY + 69)); }
wait_for_input_handled() {
    xdotool mousemove --window "$WINDOW" 558 69
    expect_soon "the Stop button under the mouse" "250 250 250" stop_button_face
    xdotool mousemove --window "$WINDOW" 520 500
    expect_soon "the Stop button after the mouse left it" "245 245 245" stop_button_face
    expect_no_other_window "after the mouse left the Stop button"
}

# The program's windows on screen besides its main one: dialogs, tooltips,
# lists.
other_windows() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -vx "$WINDOW" || true; }
# Sets DIALOG to the first of them; fails, for wait_until, while there is none.
find_other_window() { DIALOG=$(other_windows | head -n 1); [ -n "$DIALOG" ]; }
find_dialog_titled() {
    DIALOG=$(xdotool search --all --onlyvisible --pid "$PID" --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$DIALOG" ]
}
window_gone() { ! xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -qx "$1"; }
program_ended() { ! kill -0 "$PID" 2>/dev/null; }

# Waits for a window of the program titled $1 and sets DIALOG to its id.
wait_for_dialog() {
    wait_until "$PATIENCE" "no window titled '$1'" find_dialog_titled "$1"
}

# Waits until the window $1 is no longer on screen.
wait_for_dialog_gone() {
    wait_until "$PATIENCE" "window $1 still on screen" window_gone "$1"
}

# Types a path into the file dialog that has just opened, accepts it, and
# waits for the dialog to close.
answer_file_dialog() {
    wait_until "$PATIENCE" "no file dialog" find_other_window
    local dialog=$DIALOG
    sleep 0.5
    type_into_dialog "$dialog" "$1"
    wait_for_dialog_gone "$dialog"
}

# type_into_dialog DIALOG TEXT: TEXT over what the dialog's field holds, then
# Return.
type_into_dialog() {
    xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
    sleep 0.3
    xdotool key Return
}

# Nothing of a dialog that has closed stays on screen: no window of the
# program but its main one (a name completer's list once lingered).
expect_no_other_window() {
    expect_soon "$1: windows on screen besides the window" "" other_windows
}

close_program() {
    local code=0
    "$PROBE" close "$WINDOW"
    wait_until "$PATIENCE" "still running after the close" program_ended
    wait "$PID" || code=$?
    expect_equal "$code" 0 "exit code"
    trap - EXIT
    clean_up
    echo "closed cleanly"
}
