# Writes DXF drawings of texts with ezdxf into the folder named on stdin and prints, as JSON,
# what ezdxf says of each text in file order: its justification codes, the point they name,
# its rotation, and for MTEXT its attachment point and plain text.
import json
import os
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

out_dir = sys.stdin.read().strip()
rows = []

for version in ("R2000", "R2018"):
    doc = ezdxf.new(version)
    doc.units = 4
    doc.styles.new("LIB", dxfattribs={"font": "LiberationSans-Regular.ttf"})
    msp = doc.modelspace()
    entities = []
    for angle in (0, 30, 90):
        for align in TextEntityAlignment:
            if align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT):
                continue
            t = msp.add_text("HXH", height=2.5, rotation=angle, dxfattribs={"style": "LIB"})
            t.set_placement((10 + angle, 20), align=align)
            entities.append(t)
    block = doc.blocks.new("TAGGED")
    block.add_line((0, 0), (4, 0))
    block.add_attdef("TAG", (1, 1), dxfattribs={"height": 2.0, "style": "LIB"})
    ref = msp.add_auto_blockref("TAGGED", (50, 50), {"TAG": "HXH"})
    texts = [
        ("plain", "HXH"),
        ("paragraphs", "HXH\\PXHX"),
        ("font groups", "{\\fArial|b1;HXH} {\\fTimes|i1;XHX}"),
        ("height code", "\\H3.5;HXH"),
        ("width code", "\\W0.8;HXH"),
        ("colour code", "\\c255;HXH"),
        ("underline", "\\LHXH\\l tail"),
    ]
    mtexts = []
    for attachment in range(1, 10):
        for name, content in texts[:1] if attachment != 1 else texts:
            m = msp.add_mtext(content, dxfattribs={"char_height": 2.5, "attachment_point": attachment,
                                                   "insert": (100 + attachment * 10, 20), "style": "LIB"})
            mtexts.append((name, m))
    turned = msp.add_mtext("HXH", dxfattribs={"char_height": 2.5, "attachment_point": 7, "insert": (5, 5),
                                              "rotation": 30, "style": "LIB"})
    mtexts.append(("rotation angle", turned))
    direction = msp.add_mtext("HXH", dxfattribs={"char_height": 2.5, "attachment_point": 7, "insert": (5, 5),
                                                 "text_direction": (0, 1, 0), "style": "LIB"})
    mtexts.append(("direction vector", direction))
    fname = os.path.join(out_dir, "%s-texts.dxf" % version)
    doc.saveas(fname)

    # In file order: the TEXT records, the ATTRIB after the INSERT, then the MTEXT records.
    for t in entities:
        h, v = t.dxf.halign, t.dxf.valign
        p = t.dxf.insert if (h, v) == (0, 0) else t.dxf.align_point
        rows.append({"file": fname, "kind": "TEXT", "h": h, "v": v, "x": p.x, "y": p.y,
                     "rotation": t.dxf.rotation})
    # The attributes sit in the anonymous block that the returned insert places.
    placing = ref.matrix44()
    for inner in doc.blocks[ref.dxf.name].query("INSERT"):
        for a in inner.attribs:
            h, v = a.dxf.halign, a.dxf.valign
            p = placing.transform(a.dxf.insert if (h, v) == (0, 0) else a.dxf.align_point)
            rows.append({"file": fname, "kind": "ATTRIB", "h": h, "v": v, "x": p.x, "y": p.y,
                         "rotation": a.dxf.rotation + ref.dxf.rotation})
    for name, m in mtexts:
        rows.append({"file": fname, "kind": "MTEXT", "name": name, "attachment": m.dxf.attachment_point,
                     "x": m.dxf.insert.x, "y": m.dxf.insert.y, "rotation": m.get_rotation(),
                     "plain": m.plain_text()})
print(json.dumps(rows))
