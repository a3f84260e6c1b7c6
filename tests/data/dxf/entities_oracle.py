# Writes DXF drawings of the plain entities with ezdxf into the folder named on stdin and prints,
# as JSON, what ezdxf itself makes of them: per drawing the header's shift and unit scale, the
# entity counts and bounds, and per entity its type and flattened points in world coordinates.
import json
import math
import os
import random
import re
import sys

import ezdxf
from ezdxf import bbox, path

out_dir = sys.stdin.read().strip()
rows = []

# $INSUNITS values and the millimetres of one drawing unit, as the import reads them.
INSUNITS_MM = {1: 25.4, 2: 304.8, 4: 1.0, 5: 10.0, 6: 1000.0, 7: 1000000.0, 8: 0.0000254}
FLATTEN = 0.01


def add_common(doc, msp):
    # Below and left of the origin, so that the extents shift shows.
    msp.add_line((-12, -8), (-2, -3))
    msp.add_line((0, 0), (40, 0))
    msp.add_line((0, 5), (40, 9), dxfattribs={"color": 1})
    msp.add_circle((20, 20), 5)
    msp.add_arc((50, 20), 8, 30, 200)
    msp.add_polyline2d([(0, 40, 0, 0, 0.5), (10, 40, 0, 0, -1), (10, 50, 0, 0, 0), (0, 55)],
                       format="xyseb")
    closed = msp.add_polyline2d([(60, 40, 0, 0, 0.3), (70, 40, 0, 0, 0), (70, 50, 0, 0, 0)],
                                format="xyseb")
    closed.close(True)
    mesh = msp.add_polyface()
    mesh.append_face([(80, 0, 0), (90, 0, 0), (90, 10, 0), (80, 10, 0)])
    mesh.append_face([(90, 0, 0), (100, 0, 0), (100, 10, 0), (90, 10, 0)])
    mesh.optimize()


def add_modern(doc, msp):
    msp.add_lwpolyline([(0, 70, 0.4), (15, 70, 0), (15, 80, -0.7), (5, 85, 0)], format="xyb",
                       close=True)
    msp.add_lwpolyline([(20, 70), (30, 75), (40, 70)], format="xy")
    msp.add_ellipse((60, 75), major_axis=(10, 3), ratio=0.5)
    msp.add_ellipse((90, 75), major_axis=(8, -2), ratio=0.4, start_param=0.3, end_param=4.0)
    msp.add_line((0, 90), (40, 95), dxfattribs={"true_color": ezdxf.rgb2int((10, 200, 30))})
    doc.linetypes.add("KFDASH", pattern=[1.5, 1.0, -0.5], description="dash __ __")
    msp.add_line((0, 100), (37, 100), dxfattribs={"linetype": "KFDASH", "ltscale": 2.0})
    # Neither the drawing's $LTSCALE nor a layer's line type dashes a line: the line type named
    # on the entity and its own scale do.
    doc.header["$LTSCALE"] = 3.0
    doc.layers.add("DASHED", linetype="KFDASH")
    msp.add_line((0, 105), (30, 105), dxfattribs={"layer": "DASHED"})
    # Drawn in a mirrored object system: the world x of every point is the negated OCS x.
    down = {"extrusion": (0, 0, -1)}
    msp.add_arc((-50, 20), 6, 10, 120, dxfattribs=down)
    msp.add_circle((-70, 20), 3, dxfattribs=down)
    msp.add_lwpolyline([(-20, 110, 0.5), (-30, 110, 0), (-30, 120, 0)], format="xyb",
                       dxfattribs=down)


def write_extents(fname, lo, hi):
    # ezdxf writes its own unset extents on saving; the drawing gets real ones afterwards.
    with open(fname, newline="") as f:
        text = f.read()
    for name, (x, y) in (("$EXTMIN", lo), ("$EXTMAX", hi)):
        text = re.sub(r"(\$%s\r?\n *10\r?\n)[^\r\n]*(\r?\n *20\r?\n)[^\r\n]*" % re.escape(name[1:]),
                      lambda m: "%s%r%s%r" % (m.group(1), x, m.group(2), y), text, count=1)
    with open(fname, "w", newline="") as f:
        f.write(text)


def effective_aci(doc, e):
    # Colour 256 (by layer) and 0 (by block, here the model space) take the layer's colour.
    aci = e.dxf.get("color", 256)
    if aci in (0, 256):
        aci = abs(doc.layers.get(e.dxf.layer).dxf.color)
    return aci


def entity_points(e):
    if e.dxftype() == "POLYLINE" and e.is_poly_face_mesh:
        faces = []
        for face in e.faces():
            pts = [[v.dxf.location.x, v.dxf.location.y] for v in face[:-1]]
            faces.append(pts + [pts[0]])
        return faces
    return [[[p.x, p.y] for p in path.make_path(e).flattening(FLATTEN)]]


for version in ("R12", "R2000", "R2018"):
    for variant in ("plain", "extents-inch"):
        doc = ezdxf.new(version)
        msp = doc.modelspace()
        add_common(doc, msp)
        if version != "R12":
            add_modern(doc, msp)
        box = bbox.extents(msp)
        for name in ("$EXTMIN", "$EXTMAX", "$INSUNITS"):
            if name in doc.header:
                del doc.header[name]
        if variant == "extents-inch":
            doc.header["$INSUNITS"] = 1
        fname = os.path.join(out_dir, "%s-entities-%s.dxf" % (version, variant))
        doc.saveas(fname)
        if variant == "extents-inch":
            write_extents(fname, (box.extmin.x, box.extmin.y), (box.extmax.x, box.extmax.y))

        # What the file holds, read back as any reader would see it.
        back = ezdxf.readfile(fname)
        shift = [0.0, 0.0]
        if "$EXTMIN" in back.header and "$EXTMAX" in back.header:
            lo, hi = back.header["$EXTMIN"], back.header["$EXTMAX"]
            if hi[0] >= lo[0] and hi[1] >= lo[1]:
                shift = [lo[0], lo[1]]
        scale = INSUNITS_MM.get(back.header.get("$INSUNITS", 0), 1.0)
        entities = []
        counts = {}
        for e in back.modelspace():
            kind = e.dxftype()
            if kind == "POLYLINE" and e.is_poly_face_mesh:
                kind = "POLYFACE"
            counts[kind] = counts.get(kind, 0) + 1
            entities.append({"type": kind, "runs": entity_points(e),
                             "dashed": e.dxf.get("linetype", "") == "KFDASH",
                             "aci": effective_aci(back, e),
                             "trueColor": list(ezdxf.int2rgb(e.dxf.true_color)) if e.dxf.hasattr("true_color") else None,
                             "full": kind == "ELLIPSE" and abs(e.dxf.end_param - e.dxf.start_param) >= 6.2831})
        b = bbox.extents(back.modelspace())
        rows.append({"kind": "entities", "file": fname, "version": version, "variant": variant, "shift": shift,
                     "scale": scale, "counts": counts, "entities": entities,
                     "bounds": [b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y]})


# 200 closed outlines (polygons of 3 to 12 sides, some with a bulged side) exploded into LINEs
# and ARCs, their segments shuffled; the first hundred red, the rest blue: two batches to join.
doc = ezdxf.new("R2018")
doc.units = 4
msp = doc.modelspace()
segments = []
for i in range(200):
    cx, cy = (i % 20) * 30.0, (i // 20) * 30.0
    sides = 3 + i % 10
    points = [(cx + 10 * math.cos(2 * math.pi * k / sides), cy + 10 * math.sin(2 * math.pi * k / sides),
               0.4 if (i % 3 == 0 and k == 0) else 0) for k in range(sides)]
    outline = msp.add_lwpolyline(points, format="xyb", close=True,
                                 dxfattribs={"color": 1 if i < 100 else 5})
    segments.extend(outline.explode())
random.Random(7).shuffle(segments)
for e in segments:
    msp.unlink_entity(e)
    msp.add_entity(e)
fname = os.path.join(out_dir, "outlines.dxf")
doc.saveas(fname)
back = ezdxf.readfile(fname)
counts = {}
for e in back.modelspace():
    key = "%s-%d" % (e.dxftype(), e.dxf.color)
    counts[key] = counts.get(key, 0) + 1
rows.append({"kind": "outlines", "file": fname, "outlines": 200, "counts": counts})

print(json.dumps(rows))
