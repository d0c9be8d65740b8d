#!/usr/bin/env python3
"""Draws the editor's 81 built-in 16x16 badge pictures as PNG files.

badge00.png is the overdue mark; badge01..badge80 are eight sets of ten:
dots, squares, triangles, stars, digits, flags, hearts and signs, each set
in ten colours or ten symbols.  Everything here is drawn from geometric
shapes by this script, so the pictures carry the project's own licence.

Run from this folder:  python3 make_badges.py
"""
import math
import struct
import zlib

SIZE = 16
SS = 4  # supersampling per axis

PALETTE = [
    (220, 40, 40), (240, 130, 20), (235, 200, 20), (60, 170, 60), (20, 160, 160),
    (40, 90, 220), (120, 60, 200), (210, 60, 160), (120, 80, 40), (110, 110, 110),
]


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(layers):
    """layers: list of (predicate(x, y) -> bool, (r, g, b)); later layers on top."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / (SS * SS))))
        pixels.append(row)
    return pixels


def darker(c, f=0.55):
    return tuple(int(v * f) for v in c)


def lighter(c, f=0.45):
    return tuple(int(v + (255 - v) * f) for v in c)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def grow(points, cx, cy, d):
    out = []
    for x, y in points:
        l = math.hypot(x - cx, y - cy) or 1
        out.append((x + (x - cx) / l * d, y + (y - cy) / l * d))
    return out


def outlined(shape_outer, shape_inner, colour):
    return [(shape_outer, darker(colour)), (shape_inner, colour)]


def dot(c):
    return outlined(circle(8, 8, 7), circle(8, 8, 6), c) + [(circle(6, 6, 2), lighter(c))]


def square(c):
    return outlined(rect(1.5, 1.5, 14.5, 14.5), rect(2.5, 2.5, 13.5, 13.5), c) + [(rect(4, 4, 7, 7), lighter(c))]


def triangle(c):
    pts = [(8, 1.5), (15, 14.5), (1, 14.5)]
    return outlined(polygon(grow(pts, 8, 10, 1.0)), polygon(pts), c)


def star(c):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 7.4 if i % 2 == 0 else 3.1
        pts.append((8 + r * math.cos(a), 8.6 + r * math.sin(a)))
    return outlined(polygon(grow(pts, 8, 8.6, 0.9)), polygon(pts), c)


def heart(c):
    def inside(x, y):
        u = (x - 8) / 6.6
        v = -(y - 7.6) / 6.6
        return (u * u + v * v - 0.55) ** 3 - u * u * v ** 3 * 1.2 <= 0
    def inner(x, y):
        u = (x - 8) / 5.6
        v = -(y - 7.8) / 5.6
        return (u * u + v * v - 0.55) ** 3 - u * u * v ** 3 * 1.2 <= 0
    return [(inside, darker(c)), (inner, c)]


def flag(c):
    pole = rect(2, 1, 3.2, 15)
    cloth_o = polygon([(3, 1.5), (14.5, 1.5), (12, 5.5), (14.5, 9.5), (3, 9.5)])
    cloth_i = polygon([(3.2, 2.5), (13, 2.5), (10.8, 5.5), (13, 8.5), (3.2, 8.5)])
    return [(pole, (70, 50, 30)), (cloth_o, darker(c)), (cloth_i, c)]


# 3x5 digit shapes, drawn as blocks.
DIGITS = {
    0: ["111", "101", "101", "101", "111"], 1: ["010", "110", "010", "010", "111"],
    2: ["111", "001", "111", "100", "111"], 3: ["111", "001", "111", "001", "111"],
    4: ["101", "101", "111", "001", "001"], 5: ["111", "100", "111", "001", "111"],
    6: ["111", "100", "111", "101", "111"], 7: ["111", "001", "010", "010", "010"],
    8: ["111", "101", "111", "101", "111"], 9: ["111", "101", "111", "001", "111"],
}


def digit(n):
    c = (40, 90, 220)
    rows = DIGITS[n]
    def glyph(x, y):
        gx = int((x - 5) // 2)
        gy = int((y - 3) // 2)
        return 0 <= gx < 3 and 0 <= gy < 5 and x >= 5 and y >= 3 and rows[gy][gx] == "1"
    return outlined(circle(8, 8, 7.5), circle(8, 8, 6.5), c) + [(glyph, (255, 255, 255))]


def thick_line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
    return inside


def sign(n):
    back = [(rect(1, 1, 15, 15), (90, 90, 90)), (rect(2, 2, 14, 14), (250, 250, 245))]
    ink = [(200, 30, 30), (30, 140, 40)]
    if n == 0:  # check mark
        return back + [(lambda x, y: thick_line(4, 8.5, 7, 11.5, 2.4)(x, y) or thick_line(7, 11.5, 12.5, 4.5, 2.4)(x, y), ink[1])]
    if n == 1:  # cross
        return back + [(lambda x, y: thick_line(4.5, 4.5, 11.5, 11.5, 2.4)(x, y) or thick_line(11.5, 4.5, 4.5, 11.5, 2.4)(x, y), ink[0])]
    if n == 2:  # plus
        return back + [(lambda x, y: rect(7, 3.5, 9, 12.5)(x, y) or rect(3.5, 7, 12.5, 9)(x, y), ink[1])]
    if n == 3:  # minus
        return back + [(rect(3.5, 7, 12.5, 9), ink[0])]
    if n == 4:  # exclamation
        return back + [(lambda x, y: rect(7, 3, 9, 9.5)(x, y) or circle(8, 12, 1.3)(x, y), ink[0])]
    if n == 5:  # question
        q = lambda x, y: ((5 <= x <= 11 and 3 <= y <= 9 and 2.2 <= math.hypot(x - 8, y - 6) <= 3.6 and not (x < 8 and y > 6.5))
                          or rect(7, 8.5, 9, 10)(x, y) or circle(8, 12.5, 1.2)(x, y))
        return back + [(q, (40, 90, 220))]
    arrows = {6: [(8, 2.5), (13, 8), (10, 8), (10, 13.5), (6, 13.5), (6, 8), (3, 8)],
              7: [(8, 13.5), (13, 8), (10, 8), (10, 2.5), (6, 2.5), (6, 8), (3, 8)],
              8: [(2.5, 8), (8, 3), (8, 6), (13.5, 6), (13.5, 10), (8, 10), (8, 13)],
              9: [(13.5, 8), (8, 3), (8, 6), (2.5, 6), (2.5, 10), (8, 10), (8, 13)]}
    return back + [(polygon(arrows[n]), (40, 90, 220))]


def overdue():
    c = (215, 25, 25)
    mark = lambda x, y: rect(7, 3, 9, 9.5)(x, y) or circle(8, 12, 1.3)(x, y)
    return outlined(circle(8, 8, 7.6), circle(8, 8, 6.6), c) + [(mark, (255, 255, 255))]


def main():
    images = [overdue()]
    for maker in (dot, square, triangle, star):
        images += [maker(c) for c in PALETTE]
    images += [digit(n) for n in range(10)]
    images += [flag(c) for c in PALETTE]
    images += [heart(c) for c in PALETTE]
    images += [sign(n) for n in range(10)]
    assert len(images) == 81
    for i, layers in enumerate(images):
        with open("badge%02d.png" % i, "wb") as f:
            f.write(png(render(layers)))
    with open("badges.qrc", "w") as f:
        f.write("<RCC>\n  <qresource prefix=\"/badges\">\n")
        for i in range(81):
            f.write("    <file>badge%02d.png</file>\n" % i)
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
