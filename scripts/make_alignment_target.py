#!/usr/bin/env python3
"""Writes the camera alignment wizard's target and its picture. The project's own work:

- CoreGui/resources/misc/alignmenttargets.kfpj: one group drawn around the origin in mm (y up):
  two circles (r 5.5 and 10.5) in the middle, and four corner marks 180 mm apart, numbered
  1 to 4 from the top left clockwise. A mark is two filled quarter discs (r 7.5; the quadrants
  up-right and down-left of its centre) on the fill layer 0, and a circle (r 10.5), a 21 mm
  cross and an outlined digit about 18 mm tall beside it toward the middle on the line layer 1;
- CoreGui/resources/graphics/alignment-targets.png: the same target drawn 3 px per mm.

Plain Python, no packages needed; the output is the same on every run:
    /usr/bin/python3 scripts/make_alignment_target.py
"""

import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "CoreGui" / "resources"
HALF = 90.0
KAPPA = 0.5522847498  # cubic Bezier handle of a quarter circle
CORNERS = [(-HALF, HALF), (HALF, HALF), (HALF, -HALF), (-HALF, -HALF)]
SEGMENT_W = 2.4
DIGIT_W, DIGIT_H = 10.0, 18.0
# Seven segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc"}


def fmt(v):
    s = "%.4f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def segment_rects(digit, x0, y0):
    """The digit's segments as rectangles (x, y, w, h), y up, lower left corner at (x0, y0)."""
    w, h, t = DIGIT_W, DIGIT_H, SEGMENT_W
    half = h / 2
    boxes = {
        "a": (x0, y0 + h - t, w, t),
        "d": (x0, y0, w, t),
        "g": (x0, y0 + half - t / 2, w, t),
        "b": (x0 + w - t, y0 + half, t, half),
        "c": (x0 + w - t, y0, t, half),
        "f": (x0, y0 + half, t, half),
        "e": (x0, y0, t, half),
    }
    return [boxes[s] for s in SEGMENTS[digit]]


def path_xml(cut, verts, prims, indent):
    pad = " " * indent
    out = [pad + '<Shape Type="Path" CutIndex="%d">' % cut, pad + "    <XForm>1 0 0 1 0 0</XForm>"]
    for v in verts:
        attrs = 'vx="%s" vy="%s"' % (fmt(v[0]), fmt(v[1]))
        if len(v) > 2 and v[2] is not None:
            attrs += ' c0x="%s" c0y="%s"' % (fmt(v[2][0]), fmt(v[2][1]))
        if len(v) > 3 and v[3] is not None:
            attrs += ' c1x="%s" c1y="%s"' % (fmt(v[3][0]), fmt(v[3][1]))
        out.append(pad + "    <V %s/>" % attrs)
    for kind, a, b in prims:
        out.append(pad + '    <P T="%s" p0="%d" p1="%d"/>' % (kind, a, b))
    out.append(pad + "</Shape>")
    return out


def ellipse_xml(cut, r, cx, cy, indent):
    pad = " " * indent
    return [pad + '<Shape Type="Ellipse" CutIndex="%d" Rx="%s" Ry="%s">' % (cut, fmt(r), fmt(r)),
            pad + "    <XForm>1 0 0 1 %s %s</XForm>" % (fmt(cx), fmt(cy)), pad + "</Shape>"]


def quarter_disc(cx, cy, r, sx, sy):
    """Centre, then along x to the rim, a quarter arc to the rim along y, back to the centre."""
    k = KAPPA * r
    p0 = (cx, cy)
    p1 = (cx + sx * r, cy)
    p2 = (cx, cy + sy * r)
    verts = [p0, (p1[0], p1[1], (p1[0], p1[1] + sy * k)), (p2[0], p2[1], None, (p2[0] + sx * k, p2[1]))]
    return verts, [("L", 0, 1), ("B", 1, 2), ("L", 2, 0)]


def target_xml():
    body = []
    ind = 12
    body += ellipse_xml(1, 5.5, 0, 0, ind)
    body += ellipse_xml(1, 10.5, 0, 0, ind)
    for n, (cx, cy) in enumerate(CORNERS, start=1):
        sx = 1 if cx < 0 else -1  # toward the middle
        for qx, qy in ((1, 1), (-1, -1)):
            v, p = quarter_disc(cx, cy, 7.5, qx, qy)
            body += path_xml(0, v, p, ind)
        body += ellipse_xml(1, 10.5, cx, cy, ind)
        cross = [(cx - 10.5, cy), (cx + 10.5, cy), (cx, cy - 10.5), (cx, cy + 10.5)]
        body += path_xml(1, cross, [("L", 0, 1), ("L", 2, 3)], ind)
        # Between 62 and 77 mm from the vertical centre line, on the side nearer the middle.
        x0 = (cx + sx * 13.0) if sx > 0 else (cx - 13.0 - DIGIT_W)
        verts, prims = [], []
        for (x, y, w, h) in segment_rects(n, x0, cy - DIGIT_H / 2):
            i = len(verts)
            verts += [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
            prims += [("L", i, i + 1), ("L", i + 1, i + 2), ("L", i + 2, i + 3), ("L", i + 3, i)]
        body += path_xml(1, verts, prims, ind)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<KerforaProject AppVersion="2.0.01" FormatVersion="0" MaterialHeight="0" MirrorX="False" '
             'MirrorY="False">',
             '    <CutSetting type="Scan">',
             '        <index Value="0"/>', '        <name Value="C00"/>', '        <priority Value="0"/>',
             '        <interval Value="0.2"/>', '        <bidir Value="1"/>', '        <overscan Value="1"/>',
             '        <overscanPercent Value="5"/>', '    </CutSetting>',
             '    <CutSetting type="Cut">', '        <index Value="1"/>', '        <name Value="C01"/>',
             '        <priority Value="1"/>', '    </CutSetting>',
             '    <Shape Type="Group" CutIndex="1">', '        <XForm>1 0 0 1 0 0</XForm>', '        <Children>']
    lines += body
    lines += ['        </Children>', '    </Shape>', '</KerforaProject>', '']
    return "\n".join(lines)


def png_bytes(width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def target_png():
    ppm, margin = 3, 15.0
    size = int((2 * (HALF + margin)) * ppm)
    rows = [[250] * size for _ in range(size)]

    def put(x, y):
        col = int(round((x + HALF + margin) * ppm))
        row = int(round((HALF + margin - y) * ppm))
        for dy in (0, 1):
            for dx in (0, 1):
                if 0 <= row + dy < size and 0 <= col + dx < size:
                    rows[row + dy][col + dx] = 30

    def circle(cx, cy, r):
        for i in range(720):
            a = i * math.pi / 360
            put(cx + r * math.cos(a), cy + r * math.sin(a))

    def line(x0, y0, x1, y1):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * ppm * 2) + 1
        for i in range(n + 1):
            t = i / n
            put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)

    circle(0, 0, 5.5)
    circle(0, 0, 10.5)
    for n, (cx, cy) in enumerate(CORNERS, start=1):
        sx = 1 if cx < 0 else -1
        steps = int(7.5 * ppm * 2)
        for iy in range(-steps, steps + 1):
            for ix in range(-steps, steps + 1):
                x, y = ix / (2 * ppm), iy / (2 * ppm)
                if x * x + y * y <= 7.5 * 7.5 and x * y >= 0:
                    put(cx + x, cy + y)
        circle(cx, cy, 10.5)
        line(cx - 10.5, cy, cx + 10.5, cy)
        line(cx, cy - 10.5, cx, cy + 10.5)
        x0 = (cx + sx * 13.0) if sx > 0 else (cx - 13.0 - DIGIT_W)
        for (x, y, w, h) in segment_rects(n, x0, cy - DIGIT_H / 2):
            line(x, y, x + w, y)
            line(x + w, y, x + w, y + h)
            line(x + w, y + h, x, y + h)
            line(x, y + h, x, y)
    return png_bytes(size, size, rows)


def main():
    (RES / "misc" / "alignmenttargets.kfpj").write_text(target_xml(), encoding="utf-8")
    (RES / "graphics" / "alignment-targets.png").write_bytes(target_png())


if __name__ == "__main__":
    main()
