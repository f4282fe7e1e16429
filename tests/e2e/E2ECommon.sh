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
    WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --pid "$PID" | head -n 1)
    [ -n "$WINDOW" ] || fail "no window"
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WX=$X WY=$Y
    BX=$((WX + 15)) BY=$((WY + 15))
    expect_equal "${WIDTH}x${HEIGHT}" "682x526" "window size"
    sleep 0.5
}

# Commands a script adds to run when it ends, however it ends: helpers it
# started, files it wrote.
CLEANUP=""
on_exit() { CLEANUP+="$*; "; }
clean_up() {
    eval "$CLEANUP"
    CLEANUP=""
    rm -rf "$XDG_RUNTIME_DIR"
}

# A click at a point of the window's client area; button 1 left, 2 middle, 3 right.
click_at() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click "${3:-1}"
    sleep 0.4
}

board_hash() { "$PROBE" hash "$BX" "$BY" 500 500; }
board_not_black() { "$PROBE" count "$BX" "$BY" 500 500 0 0 0; }
counter_hash() { "$PROBE" hash $((WX + 598)) $((WY + 59)) 57 21; }
# The colour of the middle of board cell (x, y).
cell_colour() { "$PROBE" pixel $((BX + $1 * 5 + 2)) $((BY + $2 * 5 + 2)); }

# Without a window manager, a dialog that closes leaves the keyboard focus
# nowhere; a click on the form's plain background, right of the board, gives
# it back to the window without pressing a control. The mouse then rests
# where no control shows a tooltip.
focus_window() {
    click_at 520 500
    for _ in $(seq 20); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ] && return 0
        sleep 0.1
    done
    fail "the window did not take the keyboard focus"
}

# Real key presses (XTEST) to whichever window has the focus.
press() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

# Waits for a window of the program titled $1 and sets DIALOG to its id.
wait_for_dialog() {
    DIALOG=""
    for _ in $(seq 50); do
        DIALOG=$(xdotool search --all --onlyvisible --pid "$PID" --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$DIALOG" ] && return 0
        sleep 0.1
    done
    fail "no window titled '$1'"
}

# Waits until the window $1 is no longer on screen.
wait_for_dialog_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    fail "window $1 still on screen"
}

# Types a path into the file dialog that has just opened, and accepts it.
answer_file_dialog() {
    local dialog=""
    for _ in $(seq 50); do
        dialog=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$WINDOW\$" | head -n 1 || true)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no file dialog"
    sleep 0.5
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    xdotool key Return
    sleep 0.8
}

# Nothing of a dialog that has closed stays on screen: no window of the
# program but its main one (a name completer's list once lingered).
expect_no_other_window() {
    local others=""
    for _ in $(seq 10); do
        others=$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -v "^$WINDOW\$" || true)
        [ -z "$others" ] && return 0
        sleep 0.1
    done
    fail "$1: still on screen besides the window: $others"
}

close_program() {
    local code=0
    "$PROBE" close "$WINDOW"
    for _ in $(seq 100); do
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$PID" 2>/dev/null; then "$PROBE" save "$OUT/stuck.png"; fail "still running 10 s after the close"; fi
    wait "$PID" || code=$?
    expect_equal "$code" 0 "exit code"
    trap - EXIT
    clean_up
    echo "closed cleanly"
}
