#!/usr/bin/env bash
# The real program with no display at all (DISPLAY and WAYLAND_DISPLAY unset):
# every mistake on the command line is one line and status 2, not a crash in
# Qt's search for a display; a file that cannot be read or written says why
# in plain words; text from outside (a file's rule, a file name) reaches the
# terminal cleaned, on one short line; file names are bytes, not UTF-8; and
# an export stopped by Ctrl+C, SIGTERM, SIGHUP or SIGQUIT dies by that
# signal, leaves no temporary file and the old output as it was; exports go
# to standard output (-), pipes and FIFOs, and - reads standard input.
#   CommandLineE2E.sh TINTWHEEL GIF_FRAMES
set -euo pipefail
source "$(dirname "$0")/E2ECommon.sh"
APP=$1
GIF_FRAMES=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
FOLDER=$(mktemp -d)
EXPORT=""
trap '[ -n "$EXPORT" ] && kill -KILL "$EXPORT" 2>/dev/null; rm -rf "$FOLDER"' EXIT
cd "$FOLDER"
# SIGQUIT's default action dumps core; no core of the program's is wanted.
ulimit -c 0

# expect STATUS WORDS ARGUMENTS...: the status, and WORDS in the one line on
# standard error (nothing on it when WORDS is empty).
expect() {
    local status=$1 words=$2 code=0
    shift 2
    "$APP" "$@" >"$FOLDER/out" 2>"$FOLDER/err" </dev/null || code=$?
    [ "$code" = "$status" ] || fail "tintwheel $*: status $code, expected $status; said: $(cat "$FOLDER/err")"
    if [ -z "$words" ]; then
        [ ! -s "$FOLDER/err" ] || fail "tintwheel $*: said $(cat "$FOLDER/err")"
        return 0
    fi
    [ "$(wc -l <"$FOLDER/err")" = 1 ] || fail "tintwheel $*: not one line: $(cat "$FOLDER/err")"
    grep -qF -- "$words" "$FOLDER/err" || fail "tintwheel $*: said '$(cat "$FOLDER/err")', not '$words'"
}

step "mistakes on the command line: status 2 and the reason, before any display is looked for"
expect 2 "tintwheel: Unknown option 'bogus'. (see tintwheel --help)" --bogus
expect 2 "tintwheel: one FILE at most, not 2 (see tintwheel --help)" a b
expect 2 "tintwheel: --export-gif is given twice. (see tintwheel --help)" --export-gif a.gif --export-gif b.gif
expect 2 "tintwheel: --scale is not for the window (see tintwheel --help)" --scale 2
expect 2 "--generations takes a whole number from 1 to 10000" --export-gif x.gif --generations 0
step "Qt's own options are passed over, wherever they stand"
expect 2 "Unknown option 'bogus'" -platform offscreen --bogus
expect 2 "Unknown option 'bogus'" --style=fusion -geometry 10x10+0+0 -reverse --bogus
expect 2 "one FILE at most" -display :99 a b
expect 0 "" --export-png small.png --seed 1 -style fusion
[ -s small.png ] || fail "no small.png"
"$APP" --help -platform offscreen >help.txt
grep -q "^Usage: tintwheel " help.txt || fail "help: $(head -n 1 help.txt)"

step "what cannot be read or written says why"
printf 'x = 3, y = 3\nbo$2bo$3o!\n' >glider.rle
mkfifo pipe
expect 1 "tintwheel: cannot read pipe: Not a regular file" --export-png p.png pipe
expect 1 "tintwheel: cannot read /dev/zero: Not a regular file" --export-png p.png /dev/zero
expect 1 "tintwheel: cannot read $FOLDER: A folder, not a regular file" --export-png p.png "$FOLDER"
code=0
"$APP" --export-png p.png /dev/stdin <glider.rle 2>err || code=$?
[ "$code" = 0 ] || fail "/dev/stdin from a file: status $code: $(cat err)"
code=0
cat glider.rle | "$APP" --export-png p.png /dev/stdin 2>err || code=$?
[ "$code" = 1 ] && grep -qF "cannot read /dev/stdin: Not a regular file" err || fail "/dev/stdin from a pipe: $code $(cat err)"
expect 1 "tintwheel: cannot write /dev/full: The device is full: no space is left on it" --export-gif /dev/full --generations 2
expect 1 "tintwheel: cannot write /dev/full: The device is full" --export-png /dev/full
expect 0 "" --export-gif /dev/null --generations 2
expect 1 "tintwheel: cannot write /proc/version: This is not a file Tintwheel can write" --export-rle /proc/version
# A file that opens but fails on read is no empty file.
if [ -r /proc/self/mem ]; then
    expect 1 "tintwheel: cannot read /proc/self/mem: Input/output error" --export-rle mem.rle /proc/self/mem
    [ ! -e mem.rle ] || fail "/proc/self/mem: mem.rle written"
fi
{
    echo "x = 126, y = 97"
    echo "126o96\$o!"
} >wide.rle
expect 1 "tintwheel: wide.rle: The pattern is 126 × 97 cells, too large for the 100 × 100 board" --export-png p.png wide.rle
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod 600 glider.rle
    chmod 755 "$FOLDER"
    code=0
    setpriv --reuid=65534 --regid=65534 --clear-groups "$APP" --export-png /dev/null glider.rle 2>err || code=$?
    [ "$code" = 1 ] && grep -qF "cannot read glider.rle: Permission denied" err || fail "unreadable file: $code $(cat err)"
    chmod 644 glider.rle
elif [ "$(id -u)" != 0 ]; then
    chmod 000 glider.rle
    expect 1 "cannot read glider.rle: Permission denied" --export-png p.png glider.rle
    chmod 644 glider.rle
fi

step "exports go to standard output (-), pipes and FIFOs; - reads standard input"
printf 'x = 3, y = 3\nbo$2bo$3o!\n' >glider.rle
"$APP" --export-rle glider-out.rle glider.rle
"$APP" --export-rle - glider.rle | cat >dash.rle
cmp -s dash.rle glider-out.rle || fail "--export-rle - | cat: $(cat dash.rle)"
grep -qx 'bo$2bo$3o!' dash.rle || fail "--export-rle -: no cells in $(cat dash.rle)"
"$APP" --export-gif glider.gif --generations 20 glider.rle
"$APP" --export-gif /dev/stdout --generations 20 glider.rle | cat >stdout.gif
cmp -s stdout.gif glider.gif || fail "--export-gif /dev/stdout | cat differs from the file export"
"$APP" --export-webp glider.webp --generations 20 glider.rle
"$APP" --export-webp - --generations 20 glider.rle | cat >stdout.webp
cmp -s stdout.webp glider.webp || fail "--export-webp - | cat differs from the file export"
"$APP" --export-png glider.png glider.rle
"$APP" --export-png - glider.rle >redirected.png
cmp -s redirected.png glider.png || fail "--export-png - >file differs from the file export"
[ -z "$(compgen -G 'stdout.*.*' || true)" ] && [ ! -e ./- ] || fail "a temporary or a file named - was left: $(ls)"
rm -f fifo && mkfifo fifo
cat fifo >from-fifo.gif &
EXPORT=$!
expect 0 "" --export-gif fifo --generations 20 glider.rle
wait "$EXPORT"
EXPORT=""
cmp -s from-fifo.gif glider.gif || fail "a FIFO read by a background cat got other bytes"
[ -p fifo ] || fail "the FIFO was replaced"
cat glider.rle | "$APP" --export-rle - - >piped.rle
cmp -s piped.rle glider-out.rle || fail "- from a pipe: $(cat piped.rle)"
gzip -c glider.rle | "$APP" --export-rle - - >gzipped.rle
cmp -s gzipped.rle glider-out.rle || fail "- from a gzipped pipe: $(cat gzipped.rle)"
code=0
"$APP" --export-rle out.rle - </dev/null 2>err || code=$?
[ "$code" = 1 ] && grep -qF "tintwheel: standard input: The file holds no world or pattern." err ||
    fail "empty standard input: $code $(cat err)"
# A reader that stops at the first byte: the export ends, saying why, with no temporary.
for target in - /dev/stdout; do
    set +o pipefail
    "$APP" --export-gif "$target" --generations 400 --scale 4 --seed 3 2>err | head -c1 >/dev/null
    code=${PIPESTATUS[0]}
    set -o pipefail
    [ "$code" = 1 ] || fail "$target into head -c1: status $code, $(cat err)"
    grep -qxF "tintwheel: cannot write $([ "$target" = - ] && echo "standard output" || echo "$target"): The pipe was closed: nothing reads it any more" err ||
        fail "$target into head -c1 said: $(cat err)"
done
expect 0 "" --export-webp /dev/null --generations 2
expect 0 "" --export-rle /dev/null glider.rle
expect 1 "tintwheel: cannot write $FOLDER: A folder, not a regular file" --export-rle "$FOLDER" glider.rle
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' socket
expect 1 "tintwheel: cannot write socket: Not a regular file" --export-rle socket glider.rle
expect 2 "each do one thing; give one" --export-rle - --export-gif - glider.rle

step "an export stopped by a signal leaves no temporary file and the old output"
# The old output, which must stay byte for byte.
"$APP" --export-gif big.gif --generations 2 --seed 5
cp big.gif old.gif
temporary_exists() { compgen -G 'big.gif.*' >/dev/null; }
for signal in INT TERM HUP QUIT; do
    # A background job of a script would ignore SIGINT; Ctrl+C reaches a
    # program that has the default action.
    env --default-signal=INT,TERM,HUP,QUIT "$APP" --export-gif big.gif --generations 10000 --scale 4 --seed 7 2>err &
    EXPORT=$!
    wait_until "$PATIENCE" "SIG$signal: no temporary file" temporary_exists
    kill -0 "$EXPORT" || fail "SIG$signal: the export ended before the signal"
    kill -"$signal" "$EXPORT"
    code=0
    wait "$EXPORT" 2>/dev/null || code=$?
    EXPORT=""
    case $signal in
        INT) expect_code=130 ;;
        TERM) expect_code=143 ;;
        HUP) expect_code=129 ;;
        QUIT) expect_code=131 ;;
    esac
    [ "$code" = "$expect_code" ] || fail "SIG$signal: status $code, expected death by the signal ($expect_code)"
    left=$(compgen -G 'big.gif.*' || true)
    [ -z "$left" ] || fail "SIG$signal: left $left behind"
    cmp -s big.gif old.gif || fail "SIG$signal: big.gif changed"
done
step "an animated WebP stopped by a signal leaves no temporary file either"
"$APP" --export-webp big.webp --generations 2 --seed 5
cp big.webp old.webp
webp_temporary_exists() { compgen -G 'big.webp.*' >/dev/null; }
env --default-signal=TERM "$APP" --export-webp big.webp --generations 10000 --scale 4 --seed 7 2>err &
EXPORT=$!
wait_until "$PATIENCE" "SIGTERM: no temporary WebP file" webp_temporary_exists
kill -TERM "$EXPORT"
code=0
wait "$EXPORT" 2>/dev/null || code=$?
EXPORT=""
[ "$code" = 143 ] || fail "WebP, SIGTERM: status $code, expected death by the signal (143)"
left=$(compgen -G 'big.webp.*' || true)
[ -z "$left" ] || fail "WebP, SIGTERM: left $left behind"
cmp -s big.webp old.webp || fail "WebP, SIGTERM: big.webp changed"

step "--loop writes one whole period of a settled board, or refuses with no file"
# The frames of a WebP file, counted from its chunks as the container
# format lays them out: RIFF, then chunks of a four-byte tag and a
# little-endian size, padded to even.
webp_frames() {
    python3 - "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WEBP', 'not a WebP file'
frames, at = 0, 12
while at + 8 <= len(data):
    tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
    frames += tag == b'ANMF'
    at += 8 + size + (size & 1)
print(frames)
PYTHON
}
printf '!Name: Pulsar\n..OOO...OOO..\n.............\nO....O.O....O\nO....O.O....O\nO....O.O....O\n..OOO...OOO..\n.............\n..OOO...OOO..\nO....O.O....O\nO....O.O....O\nO....O.O....O\n.............\n..OOO...OOO..\n' >pulsar.cells
expect 0 "" --export-gif pulsar.gif --loop pulsar.cells
expect_equal "$("$GIF_FRAMES" pulsar.gif)" "3 500 500" "frames of a pulsar's loop"
expect 0 "" --export-webp pulsar.webp --loop --scale 2 pulsar.cells
expect_equal "$(webp_frames pulsar.webp)" 3 "WebP frames of a pulsar's loop"
# A glider crosses the 100-cell torus in 400 generations, and only then is
# the board as it was.
expect 0 "" --export-gif glider.gif --loop --tail 3 glider.rle
expect_equal "$("$GIF_FRAMES" glider.gif)" "400 500 500" "frames of a glider's loop"
expect 0 "" --export-webp glider.webp --loop --tail 3 glider.rle
expect_equal "$(webp_frames glider.webp)" 400 "WebP frames of a glider's loop"
expect 1 "tintwheel: no loop: the board has not settled, tails and all, by generation 300" \
    --export-webp unsettled.webp --loop --generations 300 glider.rle
[ ! -e unsettled.webp ] || fail "a refused loop left unsettled.webp"
expect 2 "--loop is not for --export-png" --export-png p.png --loop glider.rle

step "--population prints one 'G P' line a generation and nothing else"
printf 'x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n' >glider.rle
expect 0 "" --population 8 glider.rle
expect_equal "$(cat out)" "$(for g in $(seq 0 8); do echo "$g 5"; done)" "glider populations"
# The HighLife replicator (12 cells): counts from Golly's bgolly
# (bgolly -m N replicator.rle); under Conway's rule the third would be other.
printf 'x = 5, y = 5, rule = B36/S23\n2b3o$bo2bo$o3bo$o2bo$3o!\n' >replicator.rle
expect 0 "" --population 4 --rule B36/S23 replicator.rle
expect_equal "$(cat out)" "$(printf '0 12\n1 20\n2 17\n3 30\n4 20')" "replicator populations under B36/S23"

step "a world saved at another tail comes back live; a file with no world or pattern says so"
# A glider as a world file saved at tail 40 (live 41), with the line that
# names its rule and tail: read at the start tail it has 5 live cells.
python3 - <<'PYTHON'
cells = {(1, 0), (2, 1), (0, 2), (1, 2), (2, 2)}
with open('glider40.txt', 'w', newline='') as out:
    for x in range(100):
        out.write(''.join(('41 ' if (x, y) in cells else '0 ') for y in range(100)) + '\r\n')
    out.write('rule B3/S23 tail 40\r\n')
PYTHON
expect 0 "" --population 0 glider40.txt
expect_equal "$(cat out)" "0 5" "a world saved at tail 40, read at 50"
printf -- '-- A Golly script\nlocal g = golly()\n' >loop.lua
expect 1 "holds no world or pattern: it is a Lua script" --export-rle out.rle loop.lua
[ ! -e out.rle ] || fail "a script wrote out.rle"
: >empty.txt
expect 1 "holds no world or pattern." --population 0 empty.txt

step "a world file that lacks values is said, and taken only with --accept-partial; a damaged rule and tail line is refused"
grep -q -- "--accept-partial" help.txt || fail "--help does not list --accept-partial"
printf '51 0 51' >short.txt
expect 1 "tintwheel: short.txt: Read 3 of 10${THIN}000 values: line 1 ends the file. (--accept-partial takes it as it is)" \
    --population 0 short.txt
expect 0 "tintwheel: short.txt: Read 3 of 10${THIN}000 values: line 1 ends the file." --population 0 --accept-partial short.txt
expect_equal "$(cat out)" "0 2" "the short world's two live cells"
python3 -c "import sys; sys.stdout.write('51 \\n' * 10000)" >high.txt
expect 1 "10${THIN}000 values above the live value 31 are not live" --population 0 --tail 30 high.txt
sed 's/tail 40/tail 101/' glider40.txt >tail101.txt
expect 1 "tintwheel: tail101.txt: World file, line 101: the tail \"101\" is not a whole number from 0 to 100." \
    --population 0 tail101.txt
sed 's/rule B3\/S23/rule Life!!!/' glider40.txt >badrule.txt
expect 1 "World file, line 101: the rule \"Life!!!\" cannot be read" --export-rle out.rle badrule.txt
[ ! -e out.rle ] || fail "a damaged rule line wrote out.rle"

step "--export-rle writes the cells and names the rule they run under"
# The rule's part of an RLE header, and its rows of cells.
rle_rule() { grep '^x = ' "$1" | sed -n 's/.*rule = *\([^ ]*\).*/\1/p'; }
rle_body() { grep -v '^#' "$1" | grep -v '^x = ' | tr -d '\n'; }
expect 0 "" --export-rle four.rle --generation 4 glider.rle
# A Generations rule with B0, which Golly cannot run, is written with a line that says so.
expect 0 "" --export-rle b0.rle --rule /0/3 glider.rle
grep -qx "#C Golly cannot run this rule: a Generations rule with B0." b0.rle || fail "no word on B0 in $(cat b0.rle)"
grep -q "Golly cannot run" four.rle && fail "a word on B0 under Conway's rule"
grep -qx 'x = 3, y = 3, rule = B3/S23' four.rle || fail "glider after 4: header in $(cat four.rle)"
# Four generations move a glider one cell on and bring back its shape.
expect_equal "$(rle_body four.rle)" 'bo$2bo$3o!' "glider after 4 generations"
expect 0 "" --export-rle high.rle --rule HighLife glider.rle
expect_equal "$(rle_rule high.rle)" "B36/S23" "rule named in the export under --rule HighLife"
expect_equal "$(rle_body high.rle)" 'bo$2bo$3o!' "glider exported under HighLife"

step "a rule this program cannot run is a mistake on the command line"
expect 2 "B2/S34H" --export-rle x.rle --rule B2/S34H glider.rle
[ ! -e x.rle ] || fail "--rule B2/S34H wrote x.rle"
expect 2 "Nosuchrule" --export-rle x.rle --rule Nosuchrule glider.rle
[ ! -e x.rle ] || fail "--rule Nosuchrule wrote x.rle"

step "--rule replaces whatever rule FILE names, one this program cannot run included"
printf 'x = 3, y = 3, rule = 23/3/8\nbo$2bo$3o!\n' >brain.rle
expect 0 "" --rule B3/S23 --population 3 brain.rle
expect_equal "$(cat out)" "$(printf '0 5\n1 5\n2 5\n3 5')" "a glider under --rule B3/S23 in place of 23/3/8"
expect 0 "" --rule B3/S23 --export-rle brain-out.rle brain.rle
expect_equal "$(rle_rule brain-out.rle)" "B3/S23" "rule named in the export under --rule"
expect 0 "" --export-rle brain-own.rle brain.rle
expect_equal "$(rle_rule brain-own.rle)" "23/3/8" "a Generations rule named in the export as Golly writes it"
printf 'x = 3, y = 3, rule = B2/S34H\nbo$2bo$3o!\n' >hex.rle
expect 1 'tintwheel: hex.rle: Rule "B2/S34H": hexagonal' --population 3 hex.rle

step "a rule from a file or the command line reaches the terminal cleaned, on one short line"
printf 'x = 3, y = 3, rule = \033]0;pwned\007\033[2JB3/S23\nbo$2bo$3o!\n' >escape.rle
expect 1 'Rule "\x1B]0;pwned\x07\x1B[2JB3/S23": the control character \x1B' --population 1 escape.rle
printf 'x = 3, y = 3, rule = B3\000/S23\nbo$2bo$3o!\n' >nul.rle
expect 1 'Rule "B3\x00/S23": the control character \x00' --population 1 nul.rle
{
    printf 'x = 3, y = 3, rule = B3/S23'
    printf '%0900d' 0
    printf '\nbo$2bo$3o!\n'
} >long.rle
expect 1 "longer than any rule (at most 256 characters)" --population 1 long.rle
expect 2 'the control character \x1B' --population 1 --rule $'B3\e[2J/S23'
expect 2 "longer than any rule" --population 1 --rule "$(printf 'B3/S23%.0s' $(seq 100))"
for file in escape.rle nul.rle long.rle; do
    "$APP" --population 1 "$file" 2>err || true
    [ "$(wc -c <err)" -lt 300 ] || fail "$file: a message of $(wc -c <err) bytes"
    ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' err || fail "$file: a control character reached the terminal"
done
expect 2 "tintwheel: Unknown option '\x1B]0;pwned\x07'." $'--\e]0;pwned\a'
expect 2 'tintwheel: --tail takes a whole number from 0 to 100, not "1\n2"' --population 1 --tail $'1\n2'
step "rule names are whole words; anything else is refused with the parser's reason"
expect 2 'Rule "L-i-f-e": not a known rule name' --population 1 --rule L-i-f-e
expect 2 'Rule "Life!!!": not a known rule name' --population 1 --rule 'Life!!!'
expect 2 'Rule "2/x/2": unexpected '"'"'x'"'"'' --population 1 --rule 2/x/2
expect 2 'Rule "3/4/life": a third part' --population 1 --rule 3/4/life
expect 0 "" --population 0 --rule 'day & night' glider.rle

step "file names are the system's bytes, opened and written as given"
odd=$'\xff\xfe.rle'
cp glider.rle "$odd"
expect 0 "" --population 2 "$odd"
expect_equal "$(cat out)" "$(printf '0 5\n1 5\n2 5')" "a glider from a file named with bytes ff fe"
expect 0 "" --export-rle $'out\xff.rle' "$odd"
[ -f $'out\xff.rle' ] || fail "--export-rle wrote $(ls out* | od -c | head -n 2), not out\\xff.rle"
replacement=$'\xef\xbf\xbd'
expect 1 "tintwheel: cannot read ${replacement}missing.rle: No such file or directory" --population 1 $'\xffmissing.rle'
expect 1 'tintwheel: cannot read two\nlines\x1B[2J.rle: No such file or directory' --population 1 $'two\nlines\e[2J.rle'
step "--identify: one line, what a plain simulation of the same cells finds"
# A glider goes round the torus in 400 generations, a cell down and right
# every 4; a blinker flips every generation. A copperhead moves a cell up
# every 10, round the torus in 1 000: named at its first return, moved.
expect 0 "" --identify glider.rle
expect_equal "$(cat out)" "settled 0 period 400 moves 1 1 every 4 own-period 4" "the glider"
printf 'x = 8, y = 12\n b2o2b2o$3b2o$3b2o$obo2bobo$o6bo2$o6bo$b2o2b2o$2b4o2$3b2o$3b2o!\n' >copperhead.rle
expect 0 "" --identify --generations 10 copperhead.rle
expect_equal "$(cat out)" "settled 0 period 1000 moves 0 -1 every 10 own-period 10" "the copperhead, within 10 generations"
printf 'x = 3, y = 1\n3o!\n' >blinker.rle
expect 0 "" --identify blinker.rle
expect_equal "$(cat out)" "settled 0 period 2 own-period 2" "the blinker"
expect 0 "" --identify --generations 50 --seed 2026
expect_equal "$(cat out)" "unsettled 50" "a soup looked at for 50 generations"
# Soups, written out as RLE and run by a brute-force Life of sets until a
# generation's live cells come back.
brute() {
    python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
header = next(l for l in text.splitlines() if l.startswith('x'))
rule = re.search(r'rule = *B(\d*)/S(\d*)', header)
born, keep = {int(c) for c in rule.group(1)}, {int(c) for c in rule.group(2)}
body = ''.join(l for l in text.splitlines() if not l.startswith(('#', 'x')))
cells, x, y, run = set(), 0, 0, ''
for ch in body:
    if ch.isdigit():
        run += ch
        continue
    n = int(run or 1)
    run = ''
    if ch == 'o':
        cells.update((x + i, y) for i in range(n))
    if ch in 'bo':
        x += n
    elif ch == '$':
        x, y = 0, y + n
    elif ch == '!':
        break
seen, g = {}, 0
while frozenset(cells) not in seen:
    seen[frozenset(cells)] = g
    counts = {}
    for (cx, cy) in cells:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if dx or dy:
                    k = ((cx + dx) % 100, (cy + dy) % 100)
                    counts[k] = counts.get(k, 0) + 1
    cells = {k for k, c in counts.items() if (c in keep if k in cells else c in born)}
    g += 1
start = seen[frozenset(cells)]
print(f"settled {start} period {g - start} own-period {g - start}")
PY
}
for soup in "2026 B3/S23" "7 B3/S23" "11 B36/S23"; do
    set -- $soup
    expect 0 "" --export-rle soup.rle --seed "$1" --rule "$2"
    expect 0 "" --identify --seed "$1" --rule "$2"
    expect_equal "$(cat out)" "$(brute soup.rle)" "the soup of seed $1 under $2"
done
expect 2 "tintwheel: --tail is not for --identify" --identify --tail 3
expect 2 "--generations takes a whole number from 1 to 10000000" --identify --generations 0
expect 2 "each do one thing; give one" --identify --population 3
echo "all passed"
