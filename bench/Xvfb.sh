# Shared by the benchmark scripts that need a display: each runs itself again
# inside an Xvfb of its own (24-bit, no window manager), with a private
# runtime folder for Qt that goes when the script ends.
#   source bench/Xvfb.sh; bench_in_xvfb "$0" "$@"
bench_in_xvfb() {
    if [ -z "${TINTWHEEL_IN_XVFB:-}" ]; then
        export TINTWHEEL_IN_XVFB=1
        exec xvfb-run -a -s "-screen 0 1024x768x24 -br -nolisten tcp" bash "$@"
    fi
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
}
