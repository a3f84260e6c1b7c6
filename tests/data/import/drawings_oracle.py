# Writes small drawings into the folder named on stdin and prints, for each, how an outside
# reader draws it: ezdxf for DXF (blocks expanded, curves flattened to 0.001 mm), hp2xx for
# HPGL (its plot in plotter units, moved to start at its lower left), LinuxCNC's rs274 for
# G-code (its burnt feeds and arcs). A row: {"name", "file", "runs": [[[x, y], ...], ...],
# "tolerance": the reader's own flattening, "normalise": true when only the shape is known,
# "skip": why there is no reference}.
import json
import math
import os
import re
import shutil
import subprocess
import sys

folder = sys.stdin.read().strip()
rows = []


def dxf_rows():
    try:
        import ezdxf
        from ezdxf import path as ezpath
    except ImportError:
        return [{"name": "DXF", "skip": "python3-ezdxf is not installed"}]

    def flatten(entity, out):
        if entity.dxftype() in ("INSERT", "MINSERT"):
            for insert in entity.multi_insert() if entity.mcount > 1 else [entity]:
                for e in insert.virtual_entities():
                    flatten(e, out)
            return
        p = ezpath.make_path(entity)
        for sub in p.sub_paths():
            out.append([[v.x, v.y] for v in sub.flattening(0.001)])

    def write(name, build):
        doc = ezdxf.new("R2000")
        doc.header["$INSUNITS"] = 4
        build(doc)
        file = os.path.join(folder, name + ".dxf")
        doc.saveas(file)
        back = ezdxf.readfile(file)
        runs = []
        for e in back.modelspace():
            flatten(e, runs)
        return {"name": name, "file": file, "runs": runs, "tolerance": 0.001}

    def minsert(doc):
        b = doc.blocks.new("CELL")
        b.add_lwpolyline([(0, 0), (10, 0), (10, 5)], close=True)
        ins = doc.modelspace().add_blockref("CELL", (20, 30), dxfattribs={"rotation": 30})
        ins.grid(size=(2, 3), spacing=(15, 25))

    def fit_spline(doc):
        doc.modelspace().add_spline([(0, 0), (120, 80), (250, -40), (400, 60), (520, 0)])

    def fit_spline_tangents(doc):
        s = doc.modelspace().add_spline([(0, 0), (60, 40), (130, 10), (200, 50)])
        s.dxf.start_tangent = (0, 1, 0)
        s.dxf.end_tangent = (1, -1, 0)

    def mirrored_insert(doc):
        b = doc.blocks.new("FLAG")
        b.add_lwpolyline([(0, 0), (30, 0), (30, 20), (0, 12)], close=True)
        b.add_circle((15, 8), 4)
        doc.modelspace().add_blockref("FLAG", (50, 10), dxfattribs={"extrusion": (0, 0, -1), "rotation": 20})

    out = [write("minsert-grid", minsert), write("fit-point-spline", fit_spline),
           write("fit-point-spline-tangents", fit_spline_tangents), write("mirrored-insert", mirrored_insert)]
    return out


def hpgl_rows():
    if not shutil.which("hp2xx"):
        return [{"name": "HPGL", "skip": "hp2xx is not installed"}]
    plots = {
        "hpgl-relative-square": "IN;SP1;PU1000,1000;PR;PD2000,0,0,2000,-2000,0,0,-2000;PA;PU;",
        "hpgl-circle": "IN;SP1;PU0,0;PD400,0;PU2000,2000;CI400;PU;",
        "hpgl-scaled-square": "IN;IP0,0,3200,3200;SC0,80,0,80;SP1;PU0,0;PD80,0,80,80,0,80,0,0;PU;",
    }
    out = []
    for name, text in plots.items():
        file = os.path.join(folder, name + ".hpgl")
        with open(file, "w") as f:
            f.write(text + "\n")
        plot = subprocess.run(["hp2xx", "-t", "-q", "-m", "hpgl", "-f", "-", file], capture_output=True,
                              text=True, check=True).stdout
        runs, run = [], []
        for cmd, x, y in re.findall(r"(PU|PD)([-\d.]+),([-\d.]+)", plot):
            p = [float(x) * 0.025, float(y) * 0.025]
            if cmd == "PU":
                if len(run) > 1:
                    runs.append(run)
                run = [p]
            else:
                run.append(p)
        if len(run) > 1:
            runs.append(run)
        # hp2xx draws a circle in 5-degree chords, 0.0095 of the radius inside it.
        out.append({"name": name, "file": file, "runs": runs, "tolerance": 0.01, "normalise": True})
    return out


def gcode_rows():
    if not shutil.which("rs274"):
        return [{"name": "G-code", "skip": "rs274 (linuxcnc-uspace) is not installed"}]
    programs = {
        "gcode-arcs-no-units": "G90\nM3 S100\nG1 X10 Y0 F300\nG2 X30 Y0 I10 J0\nG3 X50 Y20 R20\nG3 X50 Y20 I-5 J0\nM2\n",
        "gcode-comments-lower-case": "g90\nm3 s100\ng1 x50 (to the right) y10 f300\ng1 x10 y50\nM2\n",
    }
    out = []
    for name, text in programs.items():
        file = os.path.join(folder, name + ".nc")
        with open(file, "w") as f:
            f.write(text)
        canon = os.path.join(folder, name + ".canon")
        subprocess.run(["rs274", "-g", file, canon], capture_output=True, env=dict(os.environ, HOME=folder))
        runs, x, y, unit, on, speed = [], 0.0, 0.0, 1.0, False, 0.0
        with open(canon) as f:
            for line in f:
                m = re.search(r"(\w+)\((.*)\)", line)
                if not m:
                    continue
                op, args = m.group(1), [a.strip() for a in m.group(2).split(",")]
                if op == "USE_LENGTH_UNITS":
                    unit = 25.4 if "INCHES" in args[0] else 1.0
                elif op == "SET_SPINDLE_SPEED":
                    speed = float(args[1])
                elif op.startswith("START_SPINDLE"):
                    on = True
                elif op == "STOP_SPINDLE_TURNING":
                    on = False
                elif op in ("STRAIGHT_FEED", "STRAIGHT_TRAVERSE", "ARC_FEED"):
                    nx, ny = float(args[0]) * unit, float(args[1]) * unit
                    burn = on and speed > 0 and op != "STRAIGHT_TRAVERSE"
                    if op == "ARC_FEED":
                        cx, cy, turns = float(args[2]) * unit, float(args[3]) * unit, int(args[4])
                        r = math.hypot(x - cx, y - cy)
                        a0 = math.atan2(y - cy, x - cx)
                        sweep = math.atan2(ny - cy, nx - cx) - a0
                        if turns > 0:
                            while sweep <= 1e-9:
                                sweep += 2 * math.pi
                            sweep += 2 * math.pi * (turns - 1)
                        else:
                            while sweep >= -1e-9:
                                sweep -= 2 * math.pi
                            sweep -= 2 * math.pi * (-turns - 1)
                        steps = 720
                        pts = [[cx + r * math.cos(a0 + sweep * k / steps), cy + r * math.sin(a0 + sweep * k / steps)]
                               for k in range(steps + 1)]
                    else:
                        pts = [[x, y], [nx, ny]]
                    if burn and (nx, ny) != (x, y) or (burn and op == "ARC_FEED"):
                        runs.append(pts)
                    x, y = nx, ny
        out.append({"name": name, "file": file, "runs": runs, "tolerance": 0.001})
    return out


for part in (dxf_rows, hpgl_rows, gcode_rows):
    try:
        rows.extend(part())
    except Exception as e:  # a reader that fails is reported, not hidden
        rows.append({"name": part.__name__, "error": repr(e)})
print(json.dumps(rows))
