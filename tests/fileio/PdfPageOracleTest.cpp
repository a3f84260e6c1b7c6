// Page geometry against two outside readers: pages drawn with pycairo are imported here and
// read by poppler (pdftocairo -svg, the SVG read with svgelements) and by MuPDF (mutool draw
// -F trace). Every subpath must come back with the same vertices and the same 8-bit colour:
// within 1e-4 mm of MuPDF's, and within half a step of cairo's fixed-point grid (1/256 point)
// of poppler's, whose SVG output passes through cairo's path storage. Where the import differs on purpose (one path per subpath, closing points
// snapped shut) the readers' side is brought to the same form.
#include "PdfPageSupport.h"

#include "support/MuPdfTrace.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace pdftest;

namespace {

// Draws test pages with outside tools, imports each one and compares its subpaths with what
// poppler and MuPDF read from the same file. kPages writes the PDFs and lists them; kReadSvg and
// kReadTrace turn each reader's output into the same text form, which parseLines makes into
// Subpath lists. ours brings the import into that form as well, and expectSame compares the lists
// by position. Drawing order therefore matters as much as geometry. The test is skipped where the
// tools are missing.
constexpr double kMm = 25.4 / 72.0;
constexpr double kVertexTolMm = 1e-4;
// About 0.00195 point or 0.0007 mm, some seven times looser than kVertexTolMm.
constexpr double kCairoGridTolPt = 0.5 / 256.0;

// Each page: name, then drawing code for the context c of a page of 400 x 500 points.
const char kPages[] = R"PY(
import cairo, sys, math
pages = {
 "lines": """
c.set_source_rgb(1, 0, 0)
c.move_to(10, 10); c.line_to(100, 20); c.line_to(50, 80); c.close_path(); c.fill()
c.set_source_rgb(0, 0, 1); c.set_line_width(2)
c.rectangle(120, 220, 40, 30); c.move_to(10, 280); c.line_to(60, 290); c.stroke()
""",
 "curves and transforms": """
c.save(); c.translate(100, 150); c.rotate(0.5); c.scale(2, 1.5)
c.set_source_rgb(0.2, 0.4, 0.6)
c.move_to(0, 0); c.curve_to(10, 30, 40, 30, 50, 0); c.set_line_width(1); c.stroke()
c.restore()
c.set_source_rgb(0.6, 0.6, 0.6)
c.arc(50, 200, 20, 0, 2 * math.pi); c.fill()
c.save(); c.translate(300, 400); c.scale(-1, 0.5); c.rotate(-1.2)
c.set_source_rgb(0.8, 0.2, 0)
c.move_to(-30, -30); c.curve_to(0, 60, 30, -60, 60, 0); c.line_to(10, 50); c.close_path(); c.fill()
c.restore()
""",
 "compound and grey": """
c.set_source_rgb(0.4, 0.4, 0.4)
c.rectangle(20, 20, 200, 200); c.rectangle(60, 60, 50, 50)
c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD); c.fill()
c.set_source_rgb(0, 0, 0); c.set_line_width(0.5)
for i in range(20):
    c.move_to(250 + i * 5, 20); c.line_to(250 + i * 5, 20 + i * 7.25)
c.stroke()
""",
}
out = sys.stdin.read().strip()
n = 0
for name, code in pages.items():
    s = cairo.PDFSurface("%s/page%d.pdf" % (out, n), 400, 500)
    c = cairo.Context(s)
    exec(code)
    s.finish()
    print(name + "|1"); n += 1

# CMYK colours and forms placed by the PostScript transform, written by Ghostscript. Poppler
# turns CMYK into RGB its own way, so only MuPDF's raw components judge these colours.
import subprocess
ps = """%!PS-Adobe-3.0
<< /PageSize [400 500] >> setpagedevice
0 1 1 0 setcmykcolor
newpath 10 10 moveto 100 10 lineto 100 60 lineto closepath fill
0.2 0 0.4 0.2 setcmykcolor 3 setlinewidth
newpath 20 100 moveto 150 120 lineto 200 300 250 300 300 100 curveto stroke
/F << /FormType 1 /BBox [0 0 50 50] /Matrix [1 0 0 1 0 0]
  /PaintProc { pop 0 0 1 0 setcmykcolor newpath 0 0 moveto 40 0 lineto 40 40 lineto closepath fill } >> def
gsave 200 200 translate F execform grestore
gsave 300 50 translate 0.5 0.5 scale 30 rotate F execform grestore
showpage
"""
subprocess.run(["ps2pdf", "-", "%s/page%d.pdf" % (out, n)], input=ps.encode(), check=True)
print("ghostscript cmyk and forms|0"); n += 1

# Forms with their own matrix, nested, a Contents array and an ArtBox, written by pikepdf.
import pikepdf
pdf = pikepdf.new()
inner = pikepdf.Stream(pdf, b"0 1 0 rg 0 0 m 20 0 l 20 20 l f\n")
inner.Type = pikepdf.Name.XObject; inner.Subtype = pikepdf.Name.Form
inner.BBox = [0, 0, 50, 50]; inner.Matrix = [1, 0, 0, 1, 10, 5]
outer = pikepdf.Stream(pdf, b"1 0 0 1 3 4 cm 0 0 1 rg 0 0 m 30 0 l 0 30 l f /In Do\n")
outer.Type = pikepdf.Name.XObject; outer.Subtype = pikepdf.Name.Form
outer.BBox = [0, 0, 100, 100]; outer.Matrix = [2, 0, 0, 2, 50, 60]
outer.Resources = pikepdf.Dictionary(XObject=pikepdf.Dictionary(In=inner))
page = pikepdf.Dictionary(Type=pikepdf.Name.Page, MediaBox=[0, 0, 400, 500], ArtBox=[36, 72, 300, 400],
    Resources=pikepdf.Dictionary(XObject=pikepdf.Dictionary(Out=outer)),
    Contents=pikepdf.Array([pikepdf.Stream(pdf, b"1 0 0 rg 10 10 m 60 10 l 60 40 l f /Out Do\n"),
                            pikepdf.Stream(pdf, b"0 0 0 RG 5 480 m 395 470 l S\n")]))
pdf.pages.append(pikepdf.Page(page))
pdf.save("%s/page%d.pdf" % (out, n))
print("pikepdf forms, contents array, art box|1"); n += 1
)PY";

// Prints one line per subpath with segments: "r,g,b x,y x,y ..." in points, y down from the
// top of the page, the closing point dropped when it lies on the first.
const char kReadSvg[] = R"PY(
import sys, svgelements as se
def emit(col, pts):
    if len(pts) > 1 and abs(pts[-1][0] - pts[0][0]) < 1e-3 and abs(pts[-1][1] - pts[0][1]) < 1e-3:
        pts = pts[:-1]
    print(col, " ".join("%.6f,%.6f" % p for p in pts))
svg = se.SVG.parse(sys.stdin.read().strip(), reify=True)
# The page is given in points; svgelements answers in pixels of 1/96 inch.
k = svg.viewbox.width / svg.width
for e in svg.elements():
    if not isinstance(e, se.Path):
        continue
    paint = e.fill if e.fill is not None and e.fill.value is not None else e.stroke
    col = "%d,%d,%d" % (paint.red, paint.green, paint.blue)
    sub, segs = [], 0
    for s in e.segments():
        if isinstance(s, se.Move):
            if segs: emit(col, sub)
            sub, segs = [(s.end.x * k, s.end.y * k)], 0
        elif not isinstance(s, se.Close):
            sub.append((s.end.x * k, s.end.y * k)); segs += 1
    if segs: emit(col, sub)
)PY";

const char kReadTrace[] = R"PY(
import sys, xml.etree.ElementTree as ET
def emit(col, pts):
    if len(pts) > 1 and abs(pts[-1][0] - pts[0][0]) < 1e-3 and abs(pts[-1][1] - pts[0][1]) < 1e-3:
        pts = pts[:-1]
    print(col, " ".join("%.6f,%.6f" % p for p in pts))
root = ET.fromstring(sys.stdin.read())
for e in root.iter():
    if e.tag not in ("fill_path", "stroke_path"):
        continue
    a, b, c, d, tx, ty = [float(v) for v in e.get("transform").split()]
    comps = [float(v) for v in e.get("color").split()]
    if len(comps) == 1: comps = comps * 3
    if len(comps) == 4:
        k = comps[3]
        comps = [min(1.0, max(0.0, 1.0 - (v * (1.0 - k) + k))) for v in comps[:3]]
    col = ",".join(str(int(round(v * 255))) for v in comps)
    m = lambda x, y: (x * a + y * c + tx, x * b + y * d + ty)
    sub, segs = [], 0
    for s in e:
        if s.tag == "moveto":
            if segs: emit(col, sub)
            sub, segs = [m(float(s.get("x")), float(s.get("y")))], 0
        elif s.tag == "lineto":
            sub.append(m(float(s.get("x")), float(s.get("y")))); segs += 1
        elif s.tag == "curveto":
            sub.append(m(float(s.get("x3")), float(s.get("y3")))); segs += 1
    if segs: emit(col, sub)
)PY";

struct Subpath
{
    // Compared as text in the form "r,g,b", so both sides must write it without blanks, and whole
    // numbers only.
    QByteArray colour;
    std::vector<Point2> points; // in points, y down from the top of the page
};

// Reads the scripts' output, where one line is one subpath. Blanks separate the colour from the
// points and the points from each other, while commas stay inside a field.
std::vector<Subpath> parseLines(const QByteArray &text)
{
    std::vector<Subpath> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // The newline at the end of the output leaves an empty last line, which splits into one
        // field and is passed over.
        if (fields.size() < 2)
            continue;
        Subpath s;
        s.colour = fields[0];
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QList<QByteArray> xy = fields[i].split(',');
            if (xy.size() == 2)
                s.points.push_back(Point2(xy[0].toFloat(), xy[1].toFloat()));
        }
        out.push_back(s);
    }
    return out;
}

// In points, and the same for each page that kPages makes: the cairo surfaces, the PostScript page
// size and the MediaBox agree on it. Another height there would shift each y in ours.
constexpr float kPageHeight = 500.0f;

// The import's paths in the readers' terms, its ArtBox origin taken off again.
std::vector<Subpath> ours(const Imported &in)
{
    // In millimetres, the unit of the vertices. For the page with an ArtBox at (36, 72) points it
    // is (12.7, 25.4).
    const Point2 origin = in.translator.origin;
    std::vector<Subpath> out;
    // One path is one subpath, taken in the order of the import, since expectSame pairs the lists
    // by index.
    for (const PathShape *p : in.paths()) {
        const QColor c = filedColour(in.translator.colorMap(), p);
        Subpath s;
        s.colour = QByteArray::number(c.red()) + "," + QByteArray::number(c.green()) + "," + QByteArray::number(c.blue());
        for (int i = 0; i < p->vertCount(); ++i) {
            // Origin first, then units, then direction: on the ArtBox page the point (10, 10) is
            // stored at 16.228, 28.928 mm, becomes 3.528, 3.528 and ends as x = 10, y = 500 - 10 =
            // 490.
            const Point2 v = p->vertexPos(i) - origin;
            s.points.push_back(Point2(float(v.x / kMm), float(kPageHeight - v.y / kMm)));
        }
        out.push_back(s);
    }
    return out;
}

// A failed ASSERT leaves only this function. The caller goes on, so a mismatch with poppler does
// not keep MuPDF's comparison from running.
void expectSame(const std::vector<Subpath> &mine, const std::vector<Subpath> &theirs, double tolPt,
                bool colours = true)
{
    // Both sizes are checked before indexing, here for the subpaths and below for the points,
    // because a shorter list on the readers' side would be read past its end.
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE(i);
        // Turned off for the CMYK page when poppler is the reader; the points are compared all the
        // same.
        if (colours) {
            EXPECT_EQ(mine[i].colour, theirs[i].colour);
        }
        ASSERT_EQ(mine[i].points.size(), theirs[i].points.size());
        for (size_t k = 0; k < mine[i].points.size(); ++k) {
            // The readers print six decimals.
            EXPECT_NEAR(mine[i].points[k].x, theirs[i].points[k].x, tolPt + 1e-6);
            EXPECT_NEAR(mine[i].points[k].y, theirs[i].points[k].y, tolPt + 1e-6);
        }
    }
}

TEST(PdfPageOracle, GeometryAgreesWithPopplerAndMuPdf)
{
    if (QStandardPaths::findExecutable("pdftocairo").isEmpty() || QStandardPaths::findExecutable("mutool").isEmpty())
        GTEST_SKIP() << "poppler-utils or mupdf-tools missing";
    PagePrefs prefs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script gets the folder on its standard input and writes page0.pdf, page1.pdf and so on
    // into it.
    const auto made = testsupport::runPython(kPages, dir.path().toUtf8());
    // A Python module that cannot be imported also ends the script with an error code, so it leads
    // to a skip and not to a failure.
    if (!made.started || made.exitCode != 0)
        GTEST_SKIP() << "python3-cairo, ghostscript or python3-pikepdf missing: " << made.err.toStdString();
    // One "name|flag" row for each file, in the order of the file numbers. The flag is 1 where
    // poppler's colours can be compared.
    const QList<QByteArray> names = made.out.trimmed().split('\n');
    // Three pages by cairo, one by Ghostscript and one by pikepdf. A page added to kPages needs
    // this count raised.
    EXPECT_EQ(names.size(), 5);
    // The row index is also the number in the file name, so the script must print a row for each
    // file it writes, and in step.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QList<QByteArray> row = names[i].split('|');
        ASSERT_EQ(row.size(), 2);
        SCOPED_TRACE(row[0].toStdString());
        const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(i));
        const QString svg = dir.filePath(QStringLiteral("page%1.svg").arg(i));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Imported in(f.readAll());
        ASSERT_NE(in.group, nullptr);
        const std::vector<Subpath> mine = ours(in);
        // The simplest pages here have three subpaths. Without this bound an import and a reader
        // that both found nothing would agree.
        EXPECT_GE(mine.size(), 3u);

        const auto cairo = testsupport::runTool(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), pdf, svg});
        ASSERT_EQ(cairo.exitCode, 0) << cairo.err.toStdString();
        // This script is given the name of the SVG file, whereas kReadTrace below gets the trace
        // text itself on its input.
        const auto fromSvg = testsupport::runPython(kReadSvg, svg.toUtf8());
        ASSERT_EQ(fromSvg.exitCode, 0) << fromSvg.err.toStdString();
        {
            SCOPED_TRACE("poppler");
            // Comparing the flag yields the colours argument: "0" for the Ghostscript page, "1"
            // for the others.
            expectSame(mine, parseLines(fromSvg.out), kCairoGridTolPt, row[1] == "1");
        }

        const auto trace = testsupport::muPdfTrace(pdf);
        ASSERT_EQ(trace.exitCode, 0) << trace.err.toStdString();
        const auto fromTrace = testsupport::runPython(kReadTrace, trace.out);
        ASSERT_EQ(fromTrace.exitCode, 0) << fromTrace.err.toStdString();
        {
            SCOPED_TRACE("mupdf");
            // expectSame measures in points, so the tolerance is converted: 1e-4 mm is about
            // 0.00028 point. Colours are compared here on each page, CMYK included, as kReadTrace
            // converts the raw components itself.
            expectSame(mine, parseLines(fromTrace.out), kVertexTolMm / kMm);
        }
    }
}

} // namespace
