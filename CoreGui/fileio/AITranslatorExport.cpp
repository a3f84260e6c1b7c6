// The Illustrator export: the outlines of the shapes as stroked paths of one layer in a flat
// Illustrator 2.0 file, in points, each in its cut layer's colour. The caller opens the device
// and saves through ".new" itself.

#include "fileio/AITranslator.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "fileio/SvgExportCopies.h"

#include <QDebug>
#include <QGuiApplication>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Writes shapes as Illustrator text through one QTextStream: a header with their box, a fixed
// graphics state, the outlines, then a trailer. exportShapes owns that stream and lends it to
// writeIllustratorShape through exportStream, so the recursion into groups and arrays goes on in
// the same buffer. Other shapes reach writeOutline, which sets the stroke colour and has
// OutlineWriter turn primitives into move, line and curve operators. Lengths stay in millimetres
// until pointScale's signed factors are applied, and the header's box uses the same factors, so
// box and paths agree.
constexpr double kPointsPerMm = 2.8346457;
// Significant digits of coordinates and colours; the high-resolution box keeps the stream's 6.
constexpr int kCoordinateDigits = 8;
constexpr int kBoxDigits = 6;

// Ends by opening the layer that the LB at the start of kTrailer closes, and each procset
// initialized here is terminated there in reverse order, so the two lists must change together.
const char *const kHeaderComments[] = {
    "%%DocumentProcessColors: Cyan Magenta Yellow Black",
    "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.2 0",
    "%%+ procset Adobe_typography_AI5 1.0 1",
    "%%+ procset Adobe_ColorImage_AI6 1.1 0",
    "%%+ procset Adobe_Illustrator_AI5 1.2 0",
    "%%+ procset Adobe_cshow 2.0 8",
    "%AI3_ColorUsage: Color",
    "%AI3_DocumentPreview: None",
    "%AI5_NumLayers: 1",
    "%AI5_FileFormat 2.0",
    "%%EndComments",
    "%%BeginProlog",
    "%%IncludeResource: procset Adobe_level2_AI5 1.2 0",
    "%%IncludeResource: procset Adobe_typography_AI5 1.0 1",
    "%%IncludeResource: procset Adobe_ColorImage_AI6 1.1 0",
    "%%IncludeResource: procset Adobe_Illustrator_AI5 1.2 0",
    "%%IncludeResource: procset Adobe_cshow 2.0 8",
    "%%EndProlog",
    "%%BeginSetup",
    "Adobe_level2_AI5 /initialize get exec",
    "Adobe_cshow /initialize get exec",
    "Adobe_Illustrator_AI5_vars Adobe_Illustrator_AI5 Adobe_typography_AI5 /initialize get exec",
    "Adobe_ColorImage_AI6 /initialize get exec",
    "Adobe_Illustrator_AI5 /initialize get exec",
    "%%EndSetup",
    "%AI5_BeginLayer",
    "1 1 1 1 0 0 0 0 0 0 Lb",
    "(Layer 1) Ln",
};

// Stroke state shared by all paths: butt caps, mitred joins, 1 point wide, miter limit 10, no
// dashes. It is written once, before the first shape.
const char *const kGraphicsState[] = {
    "1 XR",
    "0 A",
    "0 O",
    "0 J 0 j 1 w 10 M []0 d",
};

const char *const kTrailer[] = {
    "LB",
    "%AI5_EndLayer--",
    "%%PageTrailer",
    "gsave annotatepage grestore showpage",
    "%%Trailer",
    "Adobe_Illustrator_AI5 /terminate get exec",
    "Adobe_ColorImage_AI6 /terminate get exec",
    "Adobe_typography_AI5 /terminate get exec",
    "Adobe_cshow /terminate get exec",
    "Adobe_level2_AI5 /terminate get exec",
    "%%EOF",
};

// N is deduced from the array, so a line added to a list needs no count changed elsewhere.
template <size_t N>
void writeLines(QTextStream &out, const char *const (&lines)[N])
{
    for (const char *line : lines)
        out << line << '\n';
}

// Points per millimetre on each axis, negative on an axis the view mirrors.
void pointScale(double &sx, double &sy)
{
    // The probe point is there for its signs alone; its size after the flip plays no part in the
    // scale.
    const Point2 sign = DocumentPrefs::flipForView({1.0f, 1.0f});
    sx = sign.x < 0.0f ? -kPointsPerMm : kPointsPerMm;
    sy = sign.y < 0.0f ? -kPointsPerMm : kPointsPerMm;
}

// The shapes' box in points as written: mirrored axes flip it, so its corners are sorted again.
void pointBox(const QList<Shape *> &shapes, double &x0, double &y0, double &x1, double &y1)
{
    // Needs a list with at least one shape, which writeHeader checks before the call.
    Rect2 box = shapes.first()->bounds();
    for (qsizetype i = 1; i < shapes.size(); ++i)
        box.unite(shapes.at(i)->bounds());
    double sx = 0.0;
    double sy = 0.0;
    pointScale(sx, sy);
    const double ax = box.x * sx;
    // Widening before the sum keeps the far edge from being rounded to float.
    const double bx = (double(box.x) + box.width) * sx;
    const double ay = box.y * sy;
    const double by = (double(box.y) + box.height) * sy;
    // On a mirrored axis, 10 to 30 mm becomes -28.35 and -85.04, so the far edge is now the lower
    // one and has to become x0.
    x0 = std::min(ax, bx);
    x1 = std::max(ax, bx);
    y0 = std::min(ay, by);
    y1 = std::max(ay, by);
}

// Holds the transform and scale for one outline. The stream is borrowed and must outlive the
// writer.
class OutlineWriter
{
public:
    OutlineWriter(QTextStream &out, const Matrix2x3 &t) : out(out), t(t) { pointScale(sx, sy); }

    void point(Point2 p)
    {
        // Transforms in millimetres first and scales to points last, so the mirroring acts on the
        // final position. With no transform and no mirroring, (10, 20) is written as 28.346457
        // 56.692914.
        const double x = double(t.m11) * p.x + double(t.m21) * p.y + t.dx;
        const double y = double(t.m12) * p.x + double(t.m22) * p.y + t.dy;
        out << x * sx << ' ' << y * sy;
    }

    // Primitives are chained by vertex index: one that starts where the last one ended continues
    // the subpath. The pairs 0-1, 1-2, 2-0 give one move, three segments and a closing s, while
    // 0-1, 2-3 give two open subpaths, each ended by S.
    void write(const PathShape &path)
    {
        const int vertexCount = path.verts.size();
        int first = -1;
        int last = -1;
        for (const PathPrimitive &p : std::as_const(path.prims.items)) {
            // Indices from a file are checked where it is read; a stray one is skipped rather
            // than read out of bounds.
            if (p.p0 < 0 || p.p0 >= vertexCount || p.p1 < 0 || p.p1 >= vertexCount)
                continue;
            const PathVertex &s = path.verts.at(p.p0);
            const PathVertex &e = path.verts.at(p.p1);
            // Indices are compared, not positions, so two vertices at the same spot still begin a
            // new subpath. The first primitive also enters here, as last is -1.
            if (p.p0 != last) {
                endSubpath(first, last);
                first = p.p0;
                point(s.pos());
                out << " m\n";
            }
            if (p.isLine()) {
                point(e.pos());
                out << " L\n";
            } else {
                // A curve takes the start vertex's c0 and the end vertex's c1 as its control
                // points, in that order.
                point(s.c0());
                out << ' ';
                point(e.c1());
                out << ' ';
                point(e.pos());
                out << " C\n";
            }
            last = p.p1;
        }
        // The loop ends a subpath when the next one begins, so the last one is ended here.
        endSubpath(first, last);
    }

private:
    void endSubpath(int first, int last)
    {
        // No move has been written yet, so there is nothing to stroke.
        if (first < 0)
            return;
        // The operator s closes the path before stroking it, and S strokes it open.
        out << (last == first ? "s\n" : "S\n");
    }

    QTextStream &out;
    Matrix2x3 t;
    double sx = kPointsPerMm;
    double sy = kPointsPerMm;
};

void writeOutline(QTextStream &out, Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    // Tested before the colour is written, so a shape without a drawable outline leaves no trace
    // in the file.
    if (!outline || outline->vertCount() < 2 || outline->primCount() < 1)
        return;
    if (const LayerPaletteEntry *entry = shape->paletteEntry()) {
        float c = 0.0f;
        float m = 0.0f;
        float y = 0.0f;
        float k = 0.0f;
        // The parts come out between 0 and 1, the range the K operator takes.
        entry->color.toCmyk().getCmykF(&c, &m, &y, &k);
        out << c << ' ' << m << ' ' << y << ' ' << k << ' ' << "K\n";
    }
    // The shape's own transform is enough at the top level. Below a parent, t is overwritten with
    // the product that includes the parent's world transform, so nested shapes keep their place on
    // the page.
    Matrix2x3 t = shape->transform;
    if (shape->parent)
        Matrix2x3::multiply(shape->transform, &t, shape->parent->worldTransform());
    OutlineWriter(out, t).write(*outline);
}

// A comment ends at its line: a line break in a name would carry the rest of the name out of
// the comment as PostScript to be run.
QString commentText(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void writeHeader(QTextStream &out, const QList<Shape *> &shapes)
{
    if (shapes.isEmpty())
        return;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    pointBox(shapes, x0, y0, x1, y1);
    const QString title = appGlobals.document ? appGlobals.document->filePath : QString();
    // The whole-number box is rounded outwards to keep the art inside it: -85.04 to -28.35 becomes
    // -86 to -28.
    out << "%!PS-Adobe-3.0\n"
        << "%%Creator: " << commentText(QGuiApplication::applicationDisplayName()) << '\n'
        << "%%Title: " << commentText(title) << '\n'
        << "%%BoundingBox: " << qint64(std::floor(x0)) << ' ' << qint64(std::floor(y0)) << ' '
        << qint64(std::ceil(x1)) << ' ' << qint64(std::ceil(y1)) << '\n';
    // The precision is put back because the caller's stream goes on to write coordinates with it.
    const int digits = out.realNumberPrecision();
    out.setRealNumberPrecision(kBoxDigits);
    out << "%%HiResBoundingBox: " << x0 << ' ' << y0 << ' ' << x1 << ' ' << y1 << '\n';
    out.setRealNumberPrecision(digits);
    writeLines(out, kHeaderComments);
}

} // namespace

bool AITranslator::exportShapes(const QList<Shape *> &shapes, QIODevice *device)
{
    if (shapes.isEmpty() || !device)
        return false;
    QTextStream out(device);
    out.setRealNumberPrecision(kCoordinateDigits);
    // Must be set before the first shape is written, or each shape would open a stream of its own
    // on the device.
    exportStream = &out;
    writeHeader(out, shapes);
    writeLines(out, kGraphicsState);
    for (Shape *shape : shapes)
        writeIllustratorShape(shape, device);
    writeLines(out, kTrailer);
    // Text is buffered until now, so a refused write may show in the status only after the flush.
    out.flush();
    // The stream is local; the member must not keep its address after the return.
    exportStream = nullptr;
    const bool ok = out.status() == QTextStream::Ok;
    if (!ok && fileLoggingOn)
        qDebug() << "Illustrator export: the device refused the data:" << device->errorString();
    return ok;
}

bool AITranslator::writeIllustratorHeader(const QList<Shape *> &shapes, QIODevice *device)
{
    // This stream hands its text to the device when it is destroyed at the return.
    QTextStream out(device);
    out.setRealNumberPrecision(kCoordinateDigits);
    writeHeader(out, shapes);
    return true;
}

bool AITranslator::writeIllustratorShape(Shape *shape, QIODevice *device)
{
    if (!shape)
        return true;
    // During exportShapes the devices match and the shape goes straight to the switch below.
    if (!exportStream || exportStream->device() != device) {
        // A direct call: a stream of its own for this shape.
        QTextStream own(device);
        own.setRealNumberPrecision(kCoordinateDigits);
        // With own installed, the repeated call finds a matching device and takes the normal path.
        // The previous stream is put back afterwards, so an export to another device can carry on.
        QTextStream *previous = std::exchange(exportStream, &own);
        writeIllustratorShape(shape, device);
        exportStream = previous;
        return true;
    }
    switch (shape->kind()) {
    case ShapeKind::Group:
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            writeIllustratorShape(c, device);
        break;
    case ShapeKind::Array: {
        // Owned until written, then unlinked and deleted as the array deletes its own.
        SvgExportCopies copies;
        // The array writes nothing itself; its instances are written one by one, and copies must
        // live until that loop is done.
        const QList<Shape *> taken = static_cast<ArrayShape *>(shape)->takeInstances();
        copies.adopt(taken);
        for (Shape *c : taken)
            writeIllustratorShape(c, device);
        break;
    }
    case ShapeKind::Bitmap:
        break;
    default:
        writeOutline(*exportStream, shape);
        break;
    }
    return true;
}
