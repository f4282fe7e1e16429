#!/usr/bin/env python3
"""Counts the flashes of a recorded run of the board, as WCAG 2.3.1 (three flashes) counts them.

    python3 tools/flash_count.py RECORDING [--limit N]

RECORDING is what `screen_probe record X Y W H STEP SECONDS FILE` writes of the board on screen (tests/window/
ScreenProbe.cpp): a line "W H", then for each frame the milliseconds since the start (8 bytes, little-endian) and its
RGB bytes. Between two frames a pixel makes a transition where its relative luminance changes by 0.1 or more and the
darker of the two is below 0.8 (WCAG's general flash threshold). Where the pixels making a transition in the same
direction, lighter or darker, cover more than a quarter of the board, the board has made a transition; a flash is a
pair of opposing transitions, so each one counts half. Prints the largest number of flashes within any second of the
recording and the number of frames that changed at all; with --limit, exits 1 when that largest number is above N.
"""
import argparse
import struct
import sys


def luminance_table():
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return [linear(c) for c in range(256)]


def read(path):
    with open(path, "rb") as file:
        width, height = (int(v) for v in file.readline().split())
        size = width * height * 3
        frames = []
        while True:
            stamp = file.read(8)
            pixels = file.read(size)
            if len(stamp) < 8 or len(pixels) < size:
                return width * height, frames
            frames.append((struct.unpack("<Q", stamp)[0], pixels))


def luminances(pixels, table):
    return [0.2126 * table[pixels[i]] + 0.7152 * table[pixels[i + 1]] + 0.0722 * table[pixels[i + 2]]
            for i in range(0, len(pixels), 3)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("recording")
    parser.add_argument("--limit", type=float)
    args = parser.parse_args()
    table = luminance_table()
    area, frames = read(args.recording)
    if len(frames) < 2:
        sys.exit("flash_count: fewer than two frames")
    transitions, changed = [], 0
    before = luminances(frames[0][1], table)
    for at, pixels in frames[1:]:
        now = luminances(pixels, table)
        lighter = darker = 0
        moved = False
        for a, b in zip(before, now):
            if a != b:
                moved = True
            if abs(a - b) >= 0.1 and min(a, b) < 0.8:
                if b > a:
                    lighter += 1
                else:
                    darker += 1
        changed += moved
        if max(lighter, darker) > area / 4:
            transitions.append(at)
        before = now
    # The most transitions within any one second, halved: flashes.
    most = 0
    for i, start in enumerate(transitions):
        within = sum(1 for t in transitions[i:] if t - start < 1000)
        most = max(most, within)
    flashes = most / 2
    print(f"{flashes:g} flashes in the busiest second; {len(transitions)} transitions, {changed} of "
          f"{len(frames) - 1} frames changed, over {frames[-1][0] / 1000:.1f} s")
    if args.limit is not None and flashes > args.limit:
        sys.exit(1)


if __name__ == "__main__":
    main()
