// The DXF translator's export: an ASCII release 12 file with one LAYER record per cut layer
// used and CIRCLE and POLYLINE entities only (R12 has no ELLIPSE). There is no BLOCKS section:
// groups and arrays go out as their members, so any release 12 reader gets the drawing without
// block support.

#include "fileio/DXFTranslator.h"

#include "core/AppGlobals.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>
#include <QIODevice>
#include <QPointF>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char kLogPrefix[] = "DXF export:";

// Handles of the entities start above those a release 12 reader reserves for its tables.
constexpr int32_t kFirstHandle = 0x90;
// Eight significant digits keep a 1 m drawing exact to 10 nm, about what float storage holds.
constexpr int kEntityDigits = 8;
// Below these an ellipse is a circle: radii equal within drawing accuracy, equal scales, no
// skew that would make the radii point apart.
constexpr float kCircleRadiusTolerance = 0.0001f;
constexpr float kCircleScaleTolerance = 0.000001f;
constexpr float kSkewTolerance = 0.00001f;

// Stands in for shapes that have no registered layer. It is static because exportLayerOf returns
// references.
const DxfLayer &noLayer()
{
    static const DxfLayer layer;
    return layer;
}

// Every value in the file takes two lines, the code and then the value, so each call must be
// followed by exactly one value line.
void writeCode(QTextStream &s, int code)
{
    s << "  " << code << '\n';
}

void writeText(QTextStream &s, int code, QLatin1String value)
{
    writeCode(s, code);
    s << value << '\n';
}

void writeText(QTextStream &s, int code, const QString &value)
{
    writeCode(s, code);
    s << value << '\n';
}

void writeInt(QTextStream &s, int code, int value)
{
    writeCode(s, code);
    s << value << '\n';
}

void writeReal(QTextStream &s, int code, double value)
{
    writeCode(s, code);
    // Adding 0 turns -0, which a mirror makes of every zero, into 0.
    s << value + 0.0 << '\n';
}

// A single-precision value keeps its own digits: converted to double only to be printed.
void writeFloat(QTextStream &s, int code, float value)
{
    writeReal(s, code, double(value));
}

// QTextStream buffers its output, so a device error may show up only after the flush; checking the
// status without it could report success too early.
bool streamFailed(QTextStream &s, const char *section)
{
    s.flush();
    if (s.status() == QTextStream::Ok)
        return false;
    qWarning().noquote() << kLogPrefix << "writing the" << section << "section failed:"
                         << (s.device() ? s.device()->errorString() : QString());
    return true;
}

// Transforms a point in double from the float matrix, so that the arc test and the bulges do not
// suffer from a further rounding to single precision.
QPointF mapD(const Matrix2x3 &m, double x, double y)
{
    return {x * double(m.m11) + y * double(m.m21) + double(m.dx),
            x * double(m.m12) + y * double(m.m22) + double(m.dy)};
}

double lengthD(QPointF v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

} // namespace

// Converts document mm to file units, mirroring first. With x mirrored on a 400 mm wide area and a
// unitScale of 25.4, x = 100 becomes 300 mm and is written as about 11.811. The mirror fields must
// have been set by exportShapes.
double DXFTranslator::fileX(double x) const
{
    return (x * double(mirrorX) + double(offX)) / double(unitScale);
}

double DXFTranslator::fileY(double y) const
{
    return (y * double(mirrorY) + double(offY)) / double(unitScale);
}

// Chooses the number or text format by the type stored in the variant.
void DXFTranslator::writeDxfPair(QTextStream &stream, int code, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        writeText(stream, code, value.toString());
        return;
    case QMetaType::Double:
        writeReal(stream, code, value.toDouble());
        return;
    case QMetaType::Float:
        writeFloat(stream, code, value.toFloat());
        return;
    case QMetaType::Int:
        writeInt(stream, code, value.toInt());
        return;
    default:
        qWarning().noquote() << "Invalid DXF property type" << value.typeName();
        // An empty value is still written, because a code without its value line would shift all
        // following pairs.
        writeCode(stream, code);
        stream << '\n';
        return;
    }
}

// Finds the closest palette entry by squared RGB distance over the indices 1 to 255. An exact
// match ends the search, and on a tie the lowest index wins. The largest possible sum, 3 * 255 *
// 255 = 195075, fits easily in an int.
int DXFTranslator::nearestAciIndex(const QColor &colour)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    int best = 7;
    int bestDistance = -1;
    for (int i = 1; i <= 255; ++i) {
        const QColor c = aciColour(i);
        const int dr = c.red() - r;
        const int dg = c.green() - g;
        const int db = c.blue() - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d == 0)
            return i;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Sets units and mirroring first, since all coordinates written later depend on them, then writes
// the sections in file order. The tables must come before the entities because they fill
// m_exportLayers, where each entity looks up its layer. The first section that fails stops the
// export, and what was already written stays on the device.
bool DXFTranslator::exportShapes(const QList<Shape *> &shapes, QIODevice *device)
{
    setUnitsFromPreference(DocumentPrefs::dxfUnits());
    const Point2 workArea = appGlobals.workspace.workAreaSize;
    mirrorX = DocumentPrefs::mirrorX() ? -1.0f : 1.0f;
    // Mirroring maps x to width - x, so the drawing stays within the work area instead of moving
    // to negative coordinates.
    offX = DocumentPrefs::mirrorX() ? workArea.x : 0.0f;
    mirrorY = DocumentPrefs::mirrorY() ? -1.0f : 1.0f;
    offY = DocumentPrefs::mirrorY() ? workArea.y : 0.0f;
    if (shapes.isEmpty() || !device)
        return false;
    return writeHeader(shapes, device) && writeTables(shapes, device) && writeEntities(shapes, device);
}

bool DXFTranslator::writeHeader(const QList<Shape *> &, QIODevice *device)
{
    QTextStream s(device);
    writeText(s, 0, QLatin1String("SECTION"));
    writeText(s, 2, QLatin1String("HEADER"));
    writeText(s, 9, QLatin1String("$ACADVER"));
    // The version mark of release 12.
    writeText(s, 1, QLatin1String("AC1009"));
    writeText(s, 0, QLatin1String("ENDSEC"));
    return !streamFailed(s, "HEADER");
}

// Collects the palette entries used by a shape and everything inside it, one record per entry.
// Shapes without an entry add no record, but their children are still visited.
void DXFTranslator::registerLayer(Shape *shape)
{
    if (!shape)
        return;
    if (LayerPaletteEntry *entry = shape->paletteEntry(); entry && !m_exportLayers.contains(entry)) {
        ExportLayer record;
        record.layer.name = QStringLiteral("Layer_%0").arg(entry->index);
        record.layer.colour = entry->color;
        record.layer.colourNumber = nearestAciIndex(entry->color);
        record.layer.flags = 0;
        record.layer.visible = true;
        record.index = entry->index;
        // Remembers the order of first use, which decides between two entries with the same index
        // in writeTables.
        record.order = int(m_exportLayers.size());
        m_exportLayers.insert(entry, record);
    }
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *child = static_cast<GroupShape *>(shape)->firstChild(); child; child = child->nextShape())
            registerLayer(child);
    } else if (shape->kind() == ShapeKind::Array) {
        // The instances are copies of the sources and carry their layers; the sources stand
        // for them, so that no instance is made just to find its layer.
        for (Shape *source : static_cast<ArrayShape *>(shape)->sources)
            registerLayer(source);
    }
}

// Builds the layer list anew for this drawing and writes one record per index. If no shape has a
// palette entry, the section is left out and that counts as success.
bool DXFTranslator::writeTables(const QList<Shape *> &shapes, QIODevice *device)
{
    // The map is keyed by pointer, so records from an earlier export must not survive into this
    // one.
    m_exportLayers.clear();
    for (Shape *s : shapes)
        registerLayer(s);
    if (m_exportLayers.isEmpty())
        return true;

    // In slot order, so that the same drawing always gives the same bytes. Two entries of one
    // slot (a private copy beside the slot's own) share one record: a name is listed once.
    std::vector<const ExportLayer *> ordered;
    // The pointers refer into m_exportLayers, which must stay unchanged until the last record is
    // written.
    ordered.reserve(size_t(m_exportLayers.size()));
    for (const ExportLayer &l : std::as_const(m_exportLayers))
        ordered.push_back(&l);
    std::sort(ordered.begin(), ordered.end(), [](const ExportLayer *a, const ExportLayer *b) {
        return a->index != b->index ? a->index < b->index : a->order < b->order;
    });
    // Works only on the sorted list, where equal indices are neighbours; the entry used first is
    // kept. The dropped ones remain in m_exportLayers, so shapes that use them still find their
    // layer name.
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const ExportLayer *a, const ExportLayer *b) { return a->index == b->index; }),
                  ordered.end());

    QTextStream s(device);
    writeText(s, 0, QLatin1String("SECTION"));
    writeText(s, 2, QLatin1String("TABLES"));
    writeText(s, 0, QLatin1String("TABLE"));
    writeText(s, 2, QLatin1String("LAYER"));
    writeInt(s, 70, int(ordered.size()));
    for (const ExportLayer *l : ordered) {
        writeText(s, 0, QLatin1String("LAYER"));
        writeText(s, 2, l->layer.name);
        writeInt(s, 70, l->layer.flags);
        writeInt(s, 62, l->layer.colourNumber);
        writeText(s, 6, QLatin1String("CONTINUOUS"));
    }
    writeText(s, 0, QLatin1String("ENDTAB"));
    writeText(s, 0, QLatin1String("ENDSEC"));
    return !streamFailed(s, "TABLES");
}

// Writes the shapes one after another. One that reports failure does not stop the others, and the
// end marks are still written, so the file keeps its complete structure.
bool DXFTranslator::writeEntities(const QList<Shape *> &shapes, QIODevice *device)
{
    QTextStream s(device);
    s.setRealNumberNotation(QTextStream::SmartNotation);
    // Set on this stream only; each section has its own, and the earlier ones write no real
    // numbers.
    s.setRealNumberPrecision(kEntityDigits);
    handleCounter = kFirstHandle;
    writeText(s, 0, QLatin1String("SECTION"));
    writeText(s, 2, QLatin1String("ENTITIES"));
    bool ok = true;
    for (Shape *shape : shapes) {
        if (!writeShape(shape, s))
            ok = false;
    }
    writeText(s, 0, QLatin1String("ENDSEC"));
    writeText(s, 0, QLatin1String("EOF"));
    // The stream check stands first so that the flush happens even when ok is already false.
    return !streamFailed(s, "ENTITIES") && ok;
}

// A shape with a null entry or an unregistered one gets the default layer. The returned reference
// points into m_exportLayers and is valid only as long as that map is not changed.
const DxfLayer &DXFTranslator::exportLayerOf(const Shape *shape) const
{
    const auto it = m_exportLayers.constFind(shape->paletteEntry());
    return it == m_exportLayers.cend() ? noLayer() : it->layer;
}

// Writes the lines that every entity begins with. Handles are hexadecimal and count up by one,
// from 90 through 9f to a0 and on, so no two entities share one. Vertices leave out the colour.
void DXFTranslator::writeEntityStart(const char *type, const DxfLayer &layer, QTextStream &s, bool withColour)
{
    writeText(s, 0, QLatin1String(type));
    writeText(s, 5, QString::number(handleCounter++, 16));
    writeText(s, 8, layer.name);
    if (withColour)
        writeInt(s, 62, layer.colourNumber);
}

// Walks groups and arrays down to single shapes. No transform is passed along, because each shape
// supplies its own world transform. The simple shapes return true even when nothing is written for
// them; errors of the stream itself are found at the end of the section.
bool DXFTranslator::writeShape(Shape *shape, QTextStream &stream)
{
    if (!shape)
        return true;
    switch (shape->kind()) {
    case ShapeKind::Group: {
        bool ok = true;
        for (Shape *child = static_cast<GroupShape *>(shape)->firstChild(); child; child = child->nextShape()) {
            if (!writeShape(child, stream))
                ok = false;
        }
        return ok;
    }
    case ShapeKind::Array: {
        bool ok = true;
        writeArrayInstances(shape, stream, ok);
        return ok;
    }
    // A bitmap has no entity in this output and is left out without counting as a failure.
    case ShapeKind::Bitmap:
        return true;
    case ShapeKind::Ellipse:
        writeEllipseOrOutline(shape, exportLayerOf(shape), stream);
        return true;
    default:
        writeOutline(shape, exportLayerOf(shape), stream);
        return true;
    }
}

void DXFTranslator::writeArrayInstances(Shape *array, QTextStream &stream, bool &ok)
{
    QList<Shape *> instances = static_cast<ArrayShape *>(array)->takeInstances();
    LaserDocument *document = appGlobals.document;
    for (Shape *&instance : instances) {
        // Owned from here, so that nothing is left behind whatever the writer does.
        std::unique_ptr<Shape> owned(std::exchange(instance, nullptr));
        if (!writeShape(owned.get(), stream))
            ok = false;
        // A copy is linked into the document like its source; it must leave the link map
        // before it goes, as the array deletes its own copies.
        if (document)
            document->unlinkShapeTree(owned.get());
    }
}

// Only for shapes of kind Ellipse, as the cast relies on it. A CIRCLE needs equal radii, equal
// scales and no skew, each tested separately: radii 5 and 10 under scales 2 and 1 look round, yet
// go out as an outline.
void DXFTranslator::writeEllipseOrOutline(Shape *shape, const DxfLayer &layer, QTextStream &s)
{
    const auto *ellipse = static_cast<const EllipseShape *>(shape);
    const Matrix2x3 w = shape->worldTransform();
    float rotation = 0.0f;
    Point2 translation;
    Point2 scale;
    float skew = 0.0f;
    w.decompose(&rotation, &translation, &scale, &skew);
    const float rx = ellipse->halfWidth;
    const float ry = ellipse->halfHeight;
    const float cx = float(fileX(translation.x));
    const float cy = float(fileY(translation.y));

    if (std::fabs(rx - ry) < kCircleRadiusTolerance
        && std::fabs(std::fabs(scale.x) - std::fabs(scale.y)) < kCircleScaleTolerance
        && std::fabs(skew) < kSkewTolerance) {
        writeEntityStart("CIRCLE", layer, s, true);
        writeFloat(s, 10, cx);
        writeFloat(s, 20, cy);
        writeInt(s, 30, 0);
        // A mirrored shape can have a negative scale, hence the absolute value. Radius 5 at scale
        // 2 is 10 mm, or about 0.3937 with a unitScale of 25.4. Page mirroring does not change a
        // radius.
        writeFloat(s, 40, std::fabs(scale.x) * rx / unitScale);
        return;
    }
    // R12 has no ELLIPSE (it came with R13): any other ellipse is written as its outline, a
    // POLYLINE within the output tolerance.
    writeOutline(shape, layer, s);
}

// Outlines without a primitive or with fewer than two vertices write nothing. The preference then
// decides whether circular curves keep their arcs as bulges or everything becomes short lines.
void DXFTranslator::writeOutline(Shape *shape, const DxfLayer &layer, QTextStream &s)
{
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->vertCount() <= 1 || outline->primCount() < 1)
        return;
    if (DocumentPrefs::dxfExportArcs())
        writePathWithArcs(shape, layer, s);
    else
        writeFlattened(shape, layer, s);
}

// Writes one POLYLINE for each subpath, with curves already cut into lines within the output
// tolerance. Each run is taken over by owned, so skipped ones are deleted too.
void DXFTranslator::writeFlattened(Shape *shape, const DxfLayer &layer, QTextStream &s)
{
    QList<Shape *> runs;
    shape->appendSubpaths(runs, double(DocumentPrefs::outputTolerance()));
    for (Shape *&run : runs) {
        std::unique_ptr<Shape> owned(std::exchange(run, nullptr));
        PathShape *path = owned ? owned->outlinePath() : nullptr;
        if (!path || path->primCount() == 0)
            continue;
        writeEntityStart("POLYLINE", layer, s, true);
        if (owned->isClosed())
            writeInt(s, 70, 1);
        // Code 66 announces that vertices follow; the zero point after it is only a placeholder,
        // since the real positions are in the VERTEX records.
        writeInt(s, 66, 1);
        writeInt(s, 10, 0);
        writeInt(s, 20, 0);
        writeInt(s, 30, 0);
        // The runs come in document space already: only the file conversion applies.
        int previous = -1;
        // Neighbouring primitives share a vertex, so an index equal to the one just written is
        // skipped: (0, 1) and (1, 2) give the vertices 0, 1, 2.
        const auto writeVertex = [&](int index) {
            if (index == previous)
                return;
            previous = index;
            const Point2 p = path->vertexPos(index);
            writeEntityStart("VERTEX", layer, s, false);
            writeFloat(s, 10, (p.x * mirrorX + offX) / unitScale);
            writeFloat(s, 20, (p.y * mirrorY + offY) / unitScale);
        };
        for (int i = 0; i < path->primCount(); ++i) {
            const PathPrimitive &prim = path->prims[i];
            writeVertex(prim.p0);
            writeVertex(prim.p1);
        }
        writeText(s, 0, QLatin1String("SEQEND"));
        // SEQEND also uses up a handle number, although none is written for it.
        ++handleCounter;
    }
}

// Joins consecutive primitives into runs and writes each as one POLYLINE. Lines give plain
// vertices, circular cubics give a bulge, and other cubics are flattened within the tolerance.
// Points are collected in document space and converted only in writePolyline.
void DXFTranslator::writePathWithArcs(Shape *shape, const DxfLayer &layer, QTextStream &s)
{
    PathShape *outline = shape->outlinePath();
    if (!outline)
        return;
    const Matrix2x3 w = shape->worldTransform();
    const double tolerance = double(DocumentPrefs::outputTolerance());
    // Mirroring one axis reverses the direction of every arc; mirroring both restores it, as -1
    // times -1 is 1. The shape's own transform needs no such factor, because the mapped points
    // already include it.
    const double orientation = double(mirrorX) * double(mirrorY);

    QList<DxfPolylineVertex> list;
    int h = -1; // the last end vertex; none yet
    int f = outline->primCount() > 0 ? outline->prims[0].p0 : -1;
    QList<QPointF> flat;
    const auto append = [&list](QPointF p) { list.append(DxfPolylineVertex{p.x(), p.y(), 0.0}); };

    for (int i = 0; i < outline->primCount(); ++i) {
        const PathPrimitive &prim = outline->prims[i];
        const int sIndex = prim.p0;
        const int eIndex = prim.p1;
        // A primitive that does not start where the last one ended begins a new run. For (0, 1),
        // (1, 2), (3, 4) the first two are written at this point, as open because 2 is not the
        // first index 0.
        if (h >= 0 && sIndex != h) {
            writePolyline(list, h == f, layer, s);
            list.clear();
            f = sIndex;
        }
        const PathVertex &sv = outline->verts[sIndex];
        const PathVertex &ev = outline->verts[eIndex];
        const QPointF p0 = mapD(w, sv.vx, sv.vy);
        const QPointF p3 = mapD(w, ev.vx, ev.vy);
        if (prim.isLine()) {
            // Inside a run the start point is already the last in the list; adding it again would
            // double the vertex.
            if (sIndex != h)
                append(p0);
            if (eIndex != sIndex)
                append(p3);
        } else {
            const QPointF c1 = mapD(w, sv.c0x, sv.c0y);
            const QPointF c2 = mapD(w, ev.c1x, ev.c1y);
            QPointF centre;
            double radius = 0.0;
            if (bezierIsCircularArc(p0, c1, c2, p3, &centre, &radius)) {
                if (sIndex != h)
                    append(p0);
                const QPointF d0 = p0 - centre;
                const QPointF d1 = p3 - centre;
                const double l0 = lengthD(d0);
                const double l1 = lengthD(d1);
                double bulge = 0.0;
                if (l0 > 0.0 && l1 > 0.0) {
                    const QPointF u0 = d0 / l0;
                    const QPointF u1 = d1 / l1;
                    // Rounding can push the product slightly past 1, for which acos would return
                    // NaN.
                    const double dot = std::clamp(u0.x() * u1.x() + u0.y() * u1.y(), -1.0, 1.0);
                    double angle = std::acos(dot);
                    // acos gives only the size of the angle, from 0 to pi. The cross product
                    // supplies the direction, corrected for mirrored axes.
                    if ((u0.x() * u1.y() - u0.y() * u1.x()) * orientation < 0.0)
                        angle = -angle;
                    // A quarter circle has an angle of pi / 2 and so a bulge of tan(pi / 8), about
                    // 0.4142.
                    bulge = std::tan(angle / 4.0);
                }
                // The bulge belongs to the vertex where the arc starts, which is the last in the
                // list only until p3 is appended.
                list.last().bulge = bulge;
                append(p3);
            } else {
                flat.clear();
                flattenBezierD(p0, c1, c2, p3, tolerance, flat);
                // The flattened curve begins with its own start point, which is skipped when the
                // run already ends there.
                for (qsizetype k = (sIndex == h ? 1 : 0); k < flat.size(); ++k)
                    append(flat[k]);
            }
        }
        h = eIndex;
    }
    // The loop writes a run only when the next one begins, so the last is still waiting here.
    if (!list.isEmpty())
        writePolyline(list, f == h, layer, s);
}

// Writes one run with its vertices, converted to file units.
void DXFTranslator::writePolyline(const QList<DxfPolylineVertex> &vertices, bool closed, const DxfLayer &layer,
                                  QTextStream &s)
{
    writeEntityStart("POLYLINE", layer, s, true);
    if (closed)
        writeInt(s, 70, 1);
    writeInt(s, 66, 1);
    writeInt(s, 10, 0);
    writeInt(s, 20, 0);
    writeInt(s, 30, 0);
    qsizetype count = vertices.size();
    // The closed flag already leads back to the start, so a repeated end point is dropped: a
    // square collected as 5 points is written as 4 vertices. No bulge is lost, since the closing
    // arc keeps its bulge on the vertex before.
    if (closed && count > 1 && vertices.last().x == vertices.first().x && vertices.last().y == vertices.first().y)
        --count;
    for (qsizetype i = 0; i < count; ++i) {
        const DxfPolylineVertex &v = vertices[i];
        writeEntityStart("VERTEX", layer, s, false);
        writeReal(s, 10, fileX(v.x));
        writeReal(s, 20, fileY(v.y));
        // Left out for straight segments, where a missing code 42 means 0.
        if (v.bulge != 0.0)
            writeReal(s, 42, v.bulge);
    }
    writeText(s, 0, QLatin1String("SEQEND"));
    ++handleCounter;
}
