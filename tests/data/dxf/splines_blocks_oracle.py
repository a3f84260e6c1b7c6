# Writes DXF drawings with ezdxf into the folder named on stdin and prints, as JSON, what
# ezdxf itself makes of them: the Bezier pieces and points of every spline, and the entity
# counts and bounds of every drawing with nested block inserts.
import json
import math
import os
import sys

import ezdxf
from ezdxf import disassemble, path
from ezdxf.math import BSpline

out_dir = sys.stdin.read().strip()
rows = []

CONTROL = [(0, 0), (10, 5), (20, -5), (30, 10), (40, 0), (50, 5), (60, 0), (70, 8), (80, -2)]
WEIGHTS = [1, 2, 1, 0.5, 1, 3, 1, 0.7, 1]


def points3(pts):
    return [(x, y, 0) for x, y in pts]


def spline_rows(version):
    cases = []
    for degree in range(1, 6):
        cases.append(("open-d%d" % degree, degree, CONTROL[:7], None, None, False))
    # doubled steps: 0,1,3,4 and 0,2,3,5 in units of one
    cases.append(("doubled-d3", 3, CONTROL[:6], None, [0, 0, 0, 0, 1, 3, 4, 4, 4, 4], False))
    cases.append(("doubled-d2", 2, CONTROL[:6], None, [0, 0, 0, 1, 3, 4, 5, 5, 5], False))
    cases.append(("uneven-d3", 3, CONTROL[:6], None, [0, 0, 0, 0, 0.5, 1.7, 4, 4, 4, 4], False))
    cases.append(("uneven-d2", 2, CONTROL[:6], None, [0, 0, 0, 0.3, 1.9, 2.2, 5, 5, 5], False))
    for degree in (2, 3, 4):
        cases.append(("rational-d%d" % degree, degree, CONTROL[:7], WEIGHTS[:7], None, False))
    for degree in (2, 3):
        cases.append(("closed-d%d" % degree, degree, CONTROL[:7], None, None, True))
        cases.append(("closed-rational-d%d" % degree, degree, CONTROL[:7], WEIGHTS[:7], None, True))

    for name, degree, pts, weights, knots, closed in cases:
        doc = ezdxf.new(version)
        doc.units = 4  # millimetres
        msp = doc.modelspace()
        if closed:
            e = msp.add_spline()
            if weights:
                e.set_closed_rational(points3(pts), weights, degree=degree)
            else:
                e.set_closed(points3(pts), degree=degree)
        elif weights:
            e = msp.add_rational_spline(pts, weights, degree=degree, knots=knots)
        else:
            e = msp.add_open_spline(pts, degree=degree, knots=knots)
        fname = os.path.join(out_dir, "%s-%s.dxf" % (version, name))
        doc.saveas(fname)

        bs = e.construction_tool()
        k = list(bs.knots())
        lo, hi = (k[degree], k[bs.count]) if closed else (0.0, bs.max_t)
        ts = [lo + (hi - lo) * i / 2000 for i in range(2001)]
        pts_out = [[p.x, p.y] for p in bs.points(ts)]
        pieces = []
        # Polynomial, open, degree 2 or 3, knots in equal or doubled steps: the exact cases.
        if not weights and not closed and degree in (2, 3) and not name.startswith("uneven"):
            # A double step converts as two single ones, split at its middle.
            if name.startswith("doubled"):
                bs = bs.insert_knot(2.0)
            for seg in bs.bezier_decomposition():
                seg = list(seg)
                if degree == 2:
                    q0, q1, q2 = seg
                    seg = [q0, q0 + (q1 - q0) * (2 / 3), q2 + (q1 - q2) * (2 / 3), q2]
                pieces.append([[p.x, p.y] for p in seg])
        # Closed polynomial curves of degree 2 or 3 with uniform knots convert exactly too;
        # ezdxf decomposes only clamped curves ("Clamped B-Spline required."), so they are
        # judged by their points and their count of knot spans.
        exact = bool(pieces) or (closed and not weights and degree in (2, 3))
        rows.append({"file": fname, "kind": "spline", "name": name, "degree": degree,
                     "rational": bool(weights), "closed": closed, "exact": exact,
                     "spans": bs.count - degree, "pieces": pieces, "points": pts_out})


def part_block(doc, name, base):
    b = doc.blocks.new(name, base_point=base)
    b.add_line((0, 0), (8, 0))
    b.add_line((8, 0), (8, 4), dxfattribs={"color": 1})
    b.add_circle((4, 2), 1.5)
    b.add_arc((2, 2), 1, 30, 200)
    b.add_lwpolyline([(0, 4, 0, 0, 0.5), (3, 6, 0, 0, 0), (6, 4)], format="xyseb")
    return b


def block_rows(version):
    for order in ("users-first", "definitions-first"):
        doc = ezdxf.new(version)
        doc.units = 4
        names = ["SHEET", "ROW", "PART"] if order == "users-first" else ["PART", "ROW", "SHEET"]
        made = {}
        for n in names:
            if n == "PART":
                made[n] = part_block(doc, "PART", (5, 5))
            else:
                made[n] = doc.blocks.new(n, base_point=(1, 2) if n == "ROW" else (0, 0))
        made["ROW"].add_blockref("PART", (0, 0))
        made["ROW"].add_blockref("PART", (20, 0), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 30})
        made["ROW"].add_line((0, -3), (30, -3))
        made["SHEET"].add_blockref("ROW", (0, 0))
        made["SHEET"].add_blockref("ROW", (0, 40), dxfattribs={"rotation": 90, "xscale": 1.5, "yscale": 1.5})
        msp = doc.modelspace()
        msp.add_blockref("SHEET", (100, 50), dxfattribs={"rotation": 15})
        msp.add_blockref("PART", (-20, -10), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 90})
        msp.add_line((0, 0), (1, 1))
        fname = os.path.join(out_dir, "%s-blocks-%s.dxf" % (version, order))
        doc.saveas(fname)

        # Counted on the entities as written: the decomposition turns a circle under an
        # uneven scale into an ellipse and splits such a polyline at its bulges.
        counts = {}
        red = [0]

        def count(entities):
            for e in entities:
                if e.dxftype() == "INSERT":
                    count(doc.blocks[e.dxf.name])
                    continue
                counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
                if e.dxf.get("color", 256) == 1:
                    red[0] += 1

        count(msp)
        red = red[0]
        xs, ys = [], []
        for e in disassemble.recursive_decompose(msp):
            for p in path.make_path(e).flattening(0.0001):
                xs.append(p.x)
                ys.append(p.y)
        rows.append({"file": fname, "kind": "blocks", "name": order, "counts": counts, "red": red,
                     "bounds": [min(xs), min(ys), max(xs), max(ys)]})


for v in ("R2000", "R2018"):
    spline_rows(v)
    block_rows(v)
print(json.dumps(rows))
