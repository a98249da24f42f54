#!/usr/bin/env python3
"""Draws a bitmap for each control that is drawn from its profile's bitmap,
laid out as the profile cuts it, into docs/controls/ (or the folder given);
with --check, says which pictures of that folder are not the ones it draws:

  checkBox.png, radio.png  4 pieces: off, on, off pressed, on pressed
  button.png               36 pieces: 4 nine-piece frames (normal, pressed
                           or on, under the mouse, inactive)
  window.png               23 pieces: title bar buttons, title bars, edges
  scroll.png               37 pieces: arrows, thumbs and tracks of both bars
  slider.png               5 pieces: track ends and middle, thumb, thumb
                           under the mouse
  popUp.png                9 pieces: 3 bars (closed, under the mouse, open)
  border.png               8 pieces: a frame's corners and edges
  tree.png                 13 pieces: a tree view's branches

How a profile cuts a bitmap (docs/controls.md shows it with pictures): the
colour of the top-left pixel is the separator. A row of pieces starts at a
line whose first pixel is not the separator, with a piece at its left edge;
the pieces of the row stand side by side, each ended by a separator pixel
to its right and below it; a separator line follows the row. Pieces count
from 0, row by row, left to right. A stretched piece is drawn without its
outer pixel at both ends along the stretch, so it is drawn alike along it.
"""
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from makeDemoImages import SIZE, box, radio, write_png  # noqa: E402

SEPARATOR = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)
EDGE = (230, 230, 230, 255)
SHADE = (20, 26, 44, 255)
FACE = (38, 50, 80, 255)
PRESSED = (80, 110, 180, 255)
HOVER = (60, 80, 130, 255)
INACTIVE = (70, 70, 70, 255)
MARK = (255, 214, 90, 255)
TITLE = (90, 120, 200, 255)
TITLE_AWAY = (90, 90, 110, 255)


def piece(width, height, paint):
    return [[paint(x, y, width, height) for x in range(width)] for y in range(height)]


def solid(colour):
    return lambda x, y, w, h: colour


def framed(face, edge=EDGE):
    """A face with an edge on its outer rim; for a frame's pieces the rim
    runs where the frame's outside is (`sides` names it: l, t, r, b)."""
    def make(sides):
        def paint(x, y, w, h):
            if ("l" in sides and x == 0) or ("r" in sides and x == w - 1) or \
               ("t" in sides and y == 0) or ("b" in sides and y == h - 1):
                return edge
            return face
        return paint
    return make


def nine(face, size=6):
    """A nine-piece frame: top-left, top, top-right, left, centre, right,
    bottom-left, bottom, bottom-right."""
    f = framed(face)
    sides = ["lt", "t", "tr", "l", "", "r", "lb", "b", "rb"]
    return [piece(size, size, f(s)) for s in sides]


def arrow(direction, face, mark=MARK):
    """A square button with a triangle pointing up, down, left or right."""
    def paint(x, y, w, h):
        if x in (0, w - 1) or y in (0, h - 1):
            return EDGE
        u, v = {"up": (x, y), "down": (x, h - 1 - y), "left": (y, x), "right": (y, w - 1 - x)}[direction]
        if 4 <= v <= 10 and abs(u - 7.5) <= (v - 3.5) * 0.8:
            return mark
        return face
    return piece(16, 16, paint)


def title_button(kind, face):
    """A title bar button: close (x), maximize (square), restore (two
    squares) or minimize (a bar)."""
    def paint(x, y, w, h):
        if x in (0, w - 1) or y in (0, h - 1):
            return EDGE
        if kind == "close" and 3 <= x <= 10 and (x - y in (0, 1) or x + y in (13, 14)) and 3 <= y <= 10:
            return MARK
        if kind == "maximize" and 3 <= x <= 10 and 3 <= y <= 10 and (x in (3, 10) or y in (3, 4, 10)):
            return MARK
        if kind == "restore" and ((5 <= x <= 10 and 3 <= y <= 8 and (x in (5, 10) or y in (3, 8))) or
                                  (3 <= x <= 8 and 5 <= y <= 10 and (x in (3, 8) or y in (5, 10)))):
            return MARK
        if kind == "minimize" and 3 <= x <= 10 and 9 <= y <= 10:
            return MARK
        return face
    return piece(14, 14, paint)


def sheet(rows):
    """The bitmap of rows of pieces, separated as a profile cuts them."""
    width = max(sum(len(p[0]) for p in row) + len(row) - 1 for row in rows)
    out = [[SEPARATOR] * width]
    for row in rows:
        height = max(len(p) for p in row)
        lines = [[] for _ in range(height)]
        for i, p in enumerate(row):
            for y in range(height):
                if i:
                    lines[y].append(SEPARATOR)
                lines[y].extend(p[y] if y < len(p) else [SEPARATOR] * len(p[0]))
        for line in lines:
            out.append(line + [SEPARATOR] * (width - len(line)))
        out.append([SEPARATOR] * width)
    return out


def check_strip(draw):
    states = [(False, False), (True, False), (False, True), (True, True)]
    return sheet([[[[draw(x, y, on, pressed) for x in range(SIZE)] for y in range(SIZE)] for on, pressed in states]])


def button():
    rows = []
    for face in (FACE, PRESSED, HOVER, INACTIVE):
        frame = nine(face)
        rows += [frame[0:3], frame[3:6], frame[6:9]]
    return sheet(rows)


def window():
    buttons = []
    for kind in ("close", "maximize", "restore", "minimize"):
        # Normal, pressed, and a third the window does not draw.
        buttons += [title_button(kind, FACE), title_button(kind, PRESSED), title_button(kind, INACTIVE)]
    f = framed(TITLE)
    g = framed(TITLE_AWAY)
    edges = framed(FACE)
    return sheet([
        buttons,
        [piece(6, 20, f("lt")), piece(6, 20, f("tr")), piece(6, 20, f("t"))],
        [piece(6, 20, g("lt")), piece(6, 20, g("tr")), piece(6, 20, g("t"))],
        [piece(4, 6, edges("l")), piece(4, 6, edges("r"))],
        [piece(4, 4, edges("lb")), piece(6, 4, edges("b")), piece(4, 4, edges("rb"))],
    ])


def scroll():
    def thumb(sides, length, vertical):
        def make(face):
            paint = framed(face)(sides)
            return piece(16, length, paint) if vertical else piece(length, 16, paint)
        return [make(FACE), make(PRESSED), make(INACTIVE)]

    def track(vertical):
        return [piece(16, 8, solid(c)) if vertical else piece(8, 16, solid(c)) for c in (SHADE, HOVER, INACTIVE)]

    return sheet([
        [arrow("up", FACE), arrow("up", PRESSED), arrow("up", INACTIVE, EDGE)],
        [arrow("down", FACE), arrow("down", PRESSED), arrow("down", INACTIVE, EDGE)],
        thumb("ltr", 4, True), thumb("lr", 8, True), thumb("lrb", 4, True),
        track(True),
        [arrow("left", FACE), arrow("left", PRESSED), arrow("left", INACTIVE, EDGE)],
        [arrow("right", FACE), arrow("right", PRESSED), arrow("right", INACTIVE, EDGE)],
        thumb("tbl", 4, False), thumb("tb", 8, False), thumb("tbr", 4, False),
        track(False),
        [piece(16, 16, solid(INACTIVE))],
    ])


def slider():
    f = framed(SHADE)
    return sheet([[piece(4, 6, f("ltb")), piece(8, 6, f("tb")), piece(4, 6, f("trb")),
                   piece(10, 16, framed(FACE)("ltrb")), piece(10, 16, framed(PRESSED, MARK)("ltrb"))]])


def pop_up():
    rows = []
    for face in (FACE, HOVER, PRESSED):
        f = framed(face)
        cap = arrow("down", face)
        rows.append([piece(4, 16, f("ltb")), piece(8, 16, f("tb")), cap])
    return sheet(rows)


def border():
    f = framed(FACE)
    return sheet([
        [piece(6, 6, f("lt")), piece(6, 6, f("t")), piece(6, 6, f("tr"))],
        [piece(6, 6, f("l")), piece(6, 6, f("r"))],
        [piece(6, 6, f("lb")), piece(6, 6, f("b")), piece(6, 6, f("rb"))],
    ])


def tree():
    def branch(up, down, right, button=None):
        def paint(x, y, w, h):
            if button and 4 <= x <= 11 and 4 <= y <= 11:
                if x in (4, 11) or y in (4, 11):
                    return EDGE
                if y == 7 or y == 8:
                    return MARK if 6 <= x <= 9 else FACE
                if button == "+" and x in (7, 8) and 6 <= y <= 9:
                    return MARK
                return FACE
            if x in (7, 8) and ((up and y <= 8) or (down and y >= 7)):
                return EDGE
            if y in (7, 8) and right and x >= 7:
                return EDGE
            return CLEAR
        return piece(16, 16, paint)
    pieces = [piece(16, 16, solid(CLEAR)), branch(True, False, True), branch(True, True, True)]
    for sign in ("-", "+"):
        pieces += [branch(False, False, True, sign), branch(False, True, True, sign),
                   branch(True, False, True, sign), branch(True, True, True, sign)]
    pieces += [branch(True, True, False), piece(16, 16, solid(HOVER))]
    return sheet([pieces[0:7], pieces[7:13]])


def png_pixels(path):
    """The size and the unpacked rows of a PNG as write_png writes it, or
    None when the file is missing or written otherwise."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    header, image, at = None, b"", 8
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            image += body
        at += 12 + length
    try:
        return header, zlib.decompress(image)
    except zlib.error:
        return None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    folder = args[0] if args else os.path.join(root, "docs", "controls")
    skins = {
        "checkBox.png": check_strip(box), "radio.png": check_strip(radio), "button.png": button(),
        "window.png": window(), "scroll.png": scroll(), "slider.png": slider(), "popUp.png": pop_up(),
        "border.png": border(), "tree.png": tree(),
    }
    if check:
        # The page's pictures are the ones this tool draws: compared pixel by
        # pixel, since another zlib may pack the same rows otherwise.
        stale = 0
        with tempfile.TemporaryDirectory() as fresh:
            for name, pixels in skins.items():
                write_png(os.path.join(fresh, name), pixels)
                if png_pixels(os.path.join(fresh, name)) != png_pixels(os.path.join(folder, name)):
                    stale += 1
                    print("%s is not the picture tools/makeSkinImages.py draws: run it" % os.path.join(folder, name))
        print("%d of %d pictures as drawn" % (len(skins) - stale, len(skins)))
        return 1 if stale else 0
    os.makedirs(folder, exist_ok=True)
    for name, pixels in skins.items():
        write_png(os.path.join(folder, name), pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
