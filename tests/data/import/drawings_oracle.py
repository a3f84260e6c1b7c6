# Writes small drawings into the folder named on stdin and prints, for each, how an outside
# reader draws it: ezdxf for DXF (blocks expanded, curves flattened to 0.001 mm), hp2xx for
# HPGL (its plot in plotter units, moved to start at its lower left), LinuxCNC's rs274 for
# G-code (its burnt feeds and arcs), MuPDF for PDF and, after Ghostscript has turned it into
# PDF, for EPS (mutool's trace of the page: a fill closes every subpath, an image is its placed
# unit square). A row: {"name", "file", "runs": [[[x, y], ...], ...], "images": [[x0, y0, x1, y1]],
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


MM_PER_POINT = 25.4 / 72


def mupdf_trace(pdf):
    """Runs and image boxes of the first page, in millimetres with y up."""
    import xml.etree.ElementTree as ET
    xml = subprocess.run(["mutool", "draw", "-F", "trace", "-o", "-", pdf], capture_output=True, check=True).stdout
    page = ET.fromstring(xml).find("page")
    height = float(page.get("mediabox").split()[3])

    def mapper(transform):
        a, b, c, d, e, f = [float(v) for v in transform.split()]
        return lambda x, y: [(a * x + c * y + e) * MM_PER_POINT, (height - (b * x + d * y + f)) * MM_PER_POINT]

    runs, images = [], []
    for item in page.iter():
        if item.tag in ("fill_path", "stroke_path"):
            to = mapper(item.get("transform"))
            closes = item.tag == "fill_path"
            run = []
            for op in item:
                if op.tag == "moveto":
                    if len(run) > 1:
                        runs.append(run + [run[0]] if closes else run)
                    run = [to(float(op.get("x")), float(op.get("y")))]
                elif op.tag == "lineto":
                    run.append(to(float(op.get("x")), float(op.get("y"))))
                elif op.tag == "curveto":
                    raise ValueError("the fixtures hold no curves")
                elif op.tag == "closepath" and run:
                    run.append(run[0])
            if len(run) > 1:
                runs.append(run + [run[0]] if closes else run)
        elif item.tag == "fill_image":
            # The image's transform maps its unit square into device space.
            a, b, c, d, e, f = [float(v) for v in item.get("transform").split()]
            xs = [e + a * u + c * v for u, v in ((0, 0), (1, 0), (0, 1), (1, 1))]
            ys = [height - (f + b * u + d * v) for u, v in ((0, 0), (1, 0), (0, 1), (1, 1))]
            images.append([min(xs) * MM_PER_POINT, min(ys) * MM_PER_POINT, max(xs) * MM_PER_POINT,
                           max(ys) * MM_PER_POINT])
    return runs, images


def pdf_rows():
    if not shutil.which("mutool"):
        return [{"name": "PDF", "skip": "mutool (mupdf-tools) is not installed"}]
    import zlib
    # A compound fill (a 35 mm square around a smaller one) and a grey inline image as
    # Ghostscript writes them.
    content = (b"q 0 0 0 rg\n10 10 m 109.2126 10 l 109.2126 109.2126 l 10 109.2126 l\n"
               b"30 30 m 60 30 l 60 60 l 30 60 l f\nQ\nq 40 0 0 20 150 150 cm\n"
               b"BI\n/CS/G\n/W 2\n/H 1\n/BPC 8\n/F/Fl\nID " + zlib.compress(b"\x40\xc0") + b"\nEI Q\n")
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
            b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
    data = b"%PDF-1.4\n"
    offsets = []
    for i, o in enumerate(objs):
        offsets.append(len(data))
        data += b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    data += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    data += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    file = os.path.join(folder, "pdf-compound-fill.pdf")
    with open(file, "wb") as f:
        f.write(data)
    runs, images = mupdf_trace(file)
    return [{"name": "pdf-compound-fill", "file": file, "runs": runs, "images": images, "tolerance": 0.001}]


def eps_rows():
    if not shutil.which("gs") or not shutil.which("mutool"):
        return [{"name": "EPS", "skip": "Ghostscript or mutool is not installed"}]
    # An Illustrator-style EPS whose prolog gives Ghostscript the operators it uses.
    text = """%!PS-Adobe-3.0 EPSF-3.0
%%Creator: Adobe Illustrator(R) 8.0
%%BoundingBox: 0 0 300 300
%AI5_FileFormat 3
%%EndComments
%%BeginProlog
/m {moveto} bind def /l {lineto} bind def /L {lineto} bind def /s {closepath stroke} bind def
/S {stroke} bind def /K {setcmykcolor} bind def /w {setlinewidth} bind def
%%EndProlog
%%BeginSetup
%%EndSetup
0 0 0 1 K
1 w
20 20 m
210 20 L
210 120 L
20 120 L
s
50 160 m
150 260 L
250 160 L
S
%%Trailer
%%EOF
"""
    file = os.path.join(folder, "illustrator-art.eps")
    with open(file, "w") as f:
        f.write(text)
    pdf = os.path.join(folder, "illustrator-art.pdf")
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + pdf, file], capture_output=True, check=True)
    runs, images = mupdf_trace(pdf)
    # -dEPSCrop puts the bounding box's corner at the page's: only the shape is known.
    return [{"name": "eps-illustrator-art", "file": file, "runs": runs, "tolerance": 0.001, "normalise": True}]


for part in (dxf_rows, hpgl_rows, gcode_rows, pdf_rows, eps_rows):
    try:
        rows.extend(part())
    except Exception as e:  # a reader that fails is reported, not hidden
        rows.append({"name": part.__name__, "error": repr(e)})
print(json.dumps(rows))
