#!/usr/bin/env python3
"""Draws the Tintwheel icon: a glider crossing a small board, dragging the
program's fading rainbow tail, on a slate rounded square. Writes the scalable
SVG and the 48 x 48 PNG from the same drawing, so the two cannot drift apart.

    python3 data/icons/make-icon.py    (from the repository root)
"""
import struct
import zlib
from pathlib import Path

ICON_ID = "io.github.tintwheel.Tintwheel"
SIZE = 48
SLATE = (84, 92, 120)
BACKGROUND = (2, 2, 44, 44, 8)  # x, y, width, height, corner radius
CELLS = 7                       # board cells per side
PITCH, SQUARE = 5, 4            # a 4-pixel square every 5 pixels
TAIL = 16                       # tail length: the oldest cells shown are dark blue
STEPS = 16                      # a glider moves one cell every 4 generations
LIVE = -1


def tail_colour(value):
    """The program's ramp for 0 <= value < TAIL: from black through blue, cyan,
    green, yellow and red to magenta and on toward white."""
    band, t = divmod(value * 1792 // TAIL, 256)
    return [(0, 0, t), (0, t, 255), (0, 255, 255 - t), (t, 255, 0),
            (255, 255 - t, 0), (255, 0, t), (255, t, 255)][band]


def run_glider():
    """Life with the fading tail on an open board large enough to never wrap."""
    size = CELLS + 6
    world = [[0] * size for _ in range(size)]
    for x, y in [(1, 0), (2, 1), (0, 2), (1, 2), (2, 2)]:  # heads down and right
        world[x][y] = LIVE
    for _ in range(STEPS):
        nxt = [row[:] for row in world]
        for x in range(size):
            for y in range(size):
                n = sum(world[i][j] == LIVE
                        for i in range(max(x - 1, 0), min(x + 2, size))
                        for j in range(max(y - 1, 0), min(y + 2, size))
                        if (i, j) != (x, y))
                if world[x][y] == LIVE:
                    nxt[x][y] = LIVE if n in (2, 3) else TAIL
                else:
                    nxt[x][y] = LIVE if n == 3 else max(world[x][y] - 1, 0)
        world = nxt
    return world


def squares():
    """(x, y, side, colour) of every lit cell in the view, centred in the icon."""
    world = run_glider()
    cells = []
    for x in range(CELLS):
        for y in range(CELLS):
            value = world[x][y]
            # The tail is drawn one generation further along its fade than
            # the program would, so the cells that just died are pink, not
            # white, and the white glider stands clear of them; cells that
            # have faded to black are left out.
            if value == LIVE:
                cells.append((x, y, (255, 255, 255)))
            elif value > 1:
                cells.append((x, y, tail_colour(value - 1)))
    def origin(coordinates):
        extent = (max(coordinates) - min(coordinates) + 1) * PITCH - (PITCH - SQUARE)
        return (SIZE - extent) // 2 - min(coordinates) * PITCH
    left = origin([x for x, _, _ in cells])
    top = origin([y for _, y, _ in cells])
    return [(left + x * PITCH, top + y * PITCH, SQUARE, colour) for x, y, colour in cells]


def inside_background(px, py):
    x, y, w, h, r = BACKGROUND
    if not (x <= px < x + w and y <= py < y + h):
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def write_svg(path, lit):
    x, y, w, h, r = BACKGROUND
    hexa = lambda c: "#%02x%02x%02x" % c
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">',
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{hexa(SLATE)}"/>',
    ]
    lines += [f'  <rect x="{sx}" y="{sy}" width="{s}" height="{s}" fill="{hexa(c)}"/>'
              for sx, sy, s, c in lit]
    lines.append("</svg>")
    path.write_text("\n".join(lines) + "\n")


def write_png(path, lit):
    # 4 x 4 samples a pixel smooth the rounded corners; the squares sit on
    # whole pixels and come out sharp.
    grid = 4
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            total = [0, 0, 0, 0]
            for sy in range(grid):
                for sx in range(grid):
                    fx, fy = px + (sx + 0.5) / grid, py + (sy + 0.5) / grid
                    colour = None
                    if inside_background(fx, fy):
                        colour = SLATE
                        for qx, qy, s, c in lit:
                            if qx <= fx < qx + s and qy <= fy < qy + s:
                                colour = c
                    if colour is not None:
                        for i in range(3):
                            total[i] += colour[i]
                        total[3] += 1
            covered = total[3]
            if covered:
                row += bytes(round(total[i] / covered) for i in range(3))
            else:
                row += bytes(3)
            row.append(round(255 * covered / grid ** 2))
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                     + chunk(b"IEND", b""))


def main():
    here = Path(__file__).resolve().parent
    lit = squares()
    write_svg(here / f"{ICON_ID}.svg", lit)
    write_png(here / "48x48" / f"{ICON_ID}.png", lit)


if __name__ == "__main__":
    main()
