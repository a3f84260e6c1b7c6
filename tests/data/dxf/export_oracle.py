# Reads DXF files with ezdxf and prints, as JSON, what ezdxf makes of each: the audit's errors
# and fixes, the entity count per type in modelspace, the layers of the LAYER table and the
# drawing's bounds. The file names come one per line on stdin.
import json
import sys
from collections import Counter

import ezdxf
from ezdxf import bbox

rows = []
for name in sys.stdin.read().split():
    row = {"file": name}
    try:
        doc = ezdxf.readfile(name)
    except Exception as e:  # the test reports what ezdxf could not read
        row["error"] = repr(e)
        rows.append(row)
        continue
    msp = doc.modelspace()
    row["version"] = doc.dxfversion
    auditor = doc.audit()
    row["errors"] = [str(e.message) for e in auditor.errors]
    row["fixes"] = [str(f.message) for f in auditor.fixes]
    row["counts"] = dict(Counter(e.dxftype() for e in msp))
    row["vertices"] = sum(len(e.vertices) for e in msp if e.dxftype() == "POLYLINE")
    row["layers"] = sorted(layer.dxf.name for layer in doc.layers)
    row["colours"] = {layer.dxf.name: layer.dxf.color for layer in doc.layers}
    ext = bbox.extents(msp, fast=False)
    row["bounds"] = [ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y] if ext.has_data else []
    rows.append(row)
print(json.dumps(rows))
