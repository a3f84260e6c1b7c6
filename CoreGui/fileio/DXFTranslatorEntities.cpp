// The entity records of a DXF section: the dispatch and the geometric entities.
#include "fileio/DXFTranslator.h"

#include "core/LogHandler.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

const char kLogPrefix[] = "DXF:";

// Used for the double angle arithmetic: degrees to radians for arcs, and the whole turns added to
// a sweep that comes out on the wrong side.
constexpr double kPi = 3.14159265358979323846;
constexpr float kMinLineLength = 0.0001f;  // mm; shorter lines are noise
constexpr float kPointsEqualTol = 0.0001f; // mm; a polyline that returns this close is closed
// Limit for LWPOLYLINE; a bulge at or below it is drawn as a straight line.
constexpr double kMinBulge = 1e-7;
// Limit for VERTEX records. A smaller bulge is stored as exactly 0, so later code can test it with
// != 0.
constexpr double kMinVertexBulge = 1e-5;
constexpr float kMinDashElement = 0.01f;   // drawing units; a pattern of dots only draws solid
constexpr double kMinCircleRadius = 1e-5;  // mm
// The value of 2 pi in single precision. An end parameter is cast to float before it is compared
// with this, so 6.283185307 from a file counts as a full turn although it is not the double value
// of 2 pi.
constexpr float kFullTurnF = 6.2831855f;
// A pattern that would cut one line into more pieces than this is drawn solid: a tiny pattern
// on a long line would otherwise turn a few bytes of file into millions of segments.
constexpr double kMaxDashSegments = 100000.0;

// Gives the line two vertices of its own instead of joining it to the vertex before, so dashes in
// one path stay separated by gaps.
void appendSegment(PathShape *path, Point2 a, Point2 b)
{
    const int first = path->verts.size();
    path->verts.append(PathVertex::at(a));
    path->verts.append(PathVertex::at(b));
    path->prims.append({PathPrimitive::Line, first, first + 1});
}

// Continues from the last vertex, so the path must already hold one; on an empty path the start
// index would be -1.
void appendLineTo(PathShape *path, Point2 p)
{
    const int last = path->verts.size() - 1;
    path->verts.append(PathVertex::at(p));
    path->prims.append({PathPrimitive::Line, last, last + 1});
}

// Angles, ratios and bulges beyond float range read as 0, like unparsable numbers.
double inFloatRange(double v)
{
    // NaN fails the comparison as well and also becomes 0.
    return std::fabs(v) <= double(std::numeric_limits<float>::max()) ? v : 0.0;
}

float distance(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Uses m_colour as it stands now, so importers call this after they have read all fields of the
// entity. The shape must then end in either addToParent or discardShape.
void DXFTranslator::fileShape(Shape *shape)
{
    // The running number matches a shape to the entity it came from.
    shape->shapeIndex = nextImportIndex++;
    colorMap().addShape(m_colour, shape);
}

// Counterpart of fileShape for a path that came out empty. The colour map gets the call while the
// shape still exists, and m_colour must still be the one the shape was filed under. A shape
// already given to addToParent must not come here.
void DXFTranslator::discardShape(Shape *shape)
{
    colorMap().moveShape(m_colour, shape);
    delete shape;
}

// Needs a non-null m_parent; readEntities skips drawing entities while there is none.
void DXFTranslator::addToParent(Shape *shape)
{
    m_parent->addChild(shape, false);
}

// Reads the points in fours: start, two controls, end. The start is not used, because each cubic
// continues from the path's last vertex, so the path must already have a vertex at that place.
// Eight points with firstPiece 0 add two vertices and two cubics; an incomplete group at the end
// is ignored.
void DXFTranslator::appendPieces(PathShape *path, const QList<Point2> &pieces, int firstPiece)
{
    for (qsizetype i = qsizetype(firstPiece) * 4; i + 3 < pieces.size(); i += 4) {
        const int last = path->verts.size() - 1;
        // Controls live on the vertices: c0 shapes the curve that leaves a vertex, c1 the one that
        // arrives. An inner vertex therefore serves two neighbouring cubics.
        path->verts[last].setC0(pieces[i + 1]);
        PathVertex end = PathVertex::at(pieces[i + 3]);
        end.setC1(pieces[i + 2]);
        path->verts.append(end);
        path->prims.append({PathPrimitive::Cubic, last, last + 1});
    }
}

// Turns a path that returns to its start into a truly closed one by dropping the duplicate end
// vertex. For a square drawn as vertices 0 to 4, the last line (3, 4) becomes (3, 0) and vertex 4
// goes. A path of just two coincident vertices shrinks to one, which is why callers check the
// vertex count afterwards.
void DXFTranslator::closingMerge(PathShape *path)
{
    const int last = path->verts.size() - 1;
    if (last < 1 || path->prims.isEmpty())
        return;
    if (distance(path->verts[last].pos(), path->verts[0].pos()) > kPointsEqualTol)
        return;
    // A closing curve will end at vertex 0, so its arriving control has to move there before the
    // old end vertex is removed.
    path->verts[0].setC1(path->verts[last].c1());
    PathPrimitive &closing = path->prims[path->prims.size() - 1];
    // The last vertex may only be removed when the final primitive is the one that ends on it and
    // can be redirected.
    if (closing.p1 != last)
        return;
    closing.p1 = 0;
    path->verts.items.removeLast();
}

// Runs through the pairs up to ENDSEC or the end of input and hands each entity to its importer.
// Most importers peek at the next code and stop before a 0, so that this loop reads the next
// entity's name itself. POLYLINE is different: it consumes its VERTEX records through SEQEND.
void DXFTranslator::readEntities(bool inBlocks)
{
    int code = 0;
    QByteArray value;
    while (readPair(code, value)) {
        // Skips whatever an importer left unread, and all the fields of entities that have no
        // importer or are switched off.
        if (code != 0)
            continue;
        if (value == "ENDSEC")
            break;
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << value;
        // Visibility belongs to one entity. Without this reset, one hidden entity would hide those
        // after it.
        m_visible = true;
        // Must come before the parent test, or a BLOCK met while m_parent is null would be skipped
        // with everything else.
        if (value == "BLOCK" || value == "ENDBLK") {
            if (inBlocks)
                (value == "BLOCK") ? beginBlock() : endBlock();
            continue;
        }
        // Outside a definition the BLOCKS section has no group to draw into.
        if (!m_parent)
            continue;
        if (value == "LWPOLYLINE")
            importLwPolyline();
        else if (value == "POLYLINE")
            importPolyline();
        else if (value == "LINE")
            importLine();
        else if (value == "CIRCLE")
            importCircle();
        else if (value == "ELLIPSE")
            importEllipse();
        else if (value == "ARC")
            importArc();
        else if (value == "DIMENSION")
            importDimension();
        else if (value == "SPLINE")
            readSpline();
        else if (value == "MTEXT" || value == "TEXT") {
            // When text is ignored nothing is read here; the loop then passes over the entity's
            // fields as ordinary non-zero codes.
            if (!DocumentPrefs::dxfIgnoreText())
                (value == "MTEXT") ? readMText() : importText();
        } else if (value == "ATTRIB")
            importAttrib();
        else if (value == "INSERT" || value == "MINSERT")
            importInsert();
        else if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "Unhandled entity:" << value;
    }
}

// Reads both end points, converts them to mm and adds one path, either as a single segment or as
// one segment per dash of the line type. A line type that is unknown, has no real dash or is too
// fine gives the solid line.
void DXFTranslator::importLine()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 1.0;
    // One bit for each required coordinate; 15 means that all four were present. Z values are read
    // and dropped.
    int have = 0;
    QString lineType;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: x1 = toReal(value); have |= 1; break;
        case 20: y1 = toReal(value); have |= 2; break;
        case 11: x2 = toReal(value); have |= 4; break;
        case 21: y2 = toReal(value); have |= 8; break;
        case 30: case 31: break;
        case 6: lineType = toText(value); break;
        case 48: scale = toReal(value); break;
        default: applyCommonCode(code, value); break;
        }
    }
    if (have != 15 || (skipInvisible && !m_visible))
        return;
    const Point2 p1{mapX(x1), mapY(y1)};
    const Point2 p2{mapX(x2), mapY(y2)};
    const double length = distance(p1, p2);
    // Written as a negated >= so that a NaN length is rejected too.
    if (!(length >= kMinLineLength))
        return;

    auto *path = new PathShape;
    fileShape(path);

    const DxfLineType *type = nullptr;
    if (!lineType.isEmpty()) {
        const auto found = lineTypes.constFind(lineType.toUpper());
        // One drawn element above the limit is enough. Gaps are negative and dots are 0, so
        // neither can qualify a pattern.
        if (found != lineTypes.constEnd())
            for (float e : found->elements)
                if (e > kMinDashElement) {
                    // Points into lineTypes, so that table must not change while the dashes are
                    // being cut.
                    type = &*found;
                    break;
                }
    }
    double period = 0.0;
    if (type) {
        // Pattern length in mm: drawing units times unitScale times the entity's own scale.
        period = double(type->patternLength) * unitScale * scale;
        if (!(scale > 0.0) || !std::isfinite(period) || !(period > 0.0)) {
            qWarning().noquote() << kLogPrefix << "line type scale" << scale << "not usable, drawn solid";
            // Estimates the pieces before any are made. A 1000 mm line with a 0.01 mm period and 4
            // elements would give 400000, over the limit, and is drawn solid.
            type = nullptr;
        } else if (length / period * double(type->elements.size()) > kMaxDashSegments) {
            qWarning().noquote() << kLogPrefix << "line type" << type->name << "too fine for its line, drawn solid";
            type = nullptr;
        }
    }
    if (!type) {
        appendSegment(path, p1, p2);
        addToParent(path);
        return;
    }

    // Unit direction of the line, kept in double because the pen position is summed up over many
    // dashes.
    const double dx = (double(p2.x) - p1.x) / length;
    const double dy = (double(p2.y) - p1.y) / length;
    double px = p1.x, py = p1.y;
    // Whole patterns are drawn first, then the remainder. With length 25, period 10 and elements 6
    // and -4 at scale 1, n is 2.5: the first loop draws 0 to 6 and 10 to 16, and the second draws
    // 20 to 25, its dash cut at the end point.
    const double n = length / period;
    const double full = std::floor(n);
    const double k = double(unitScale) * scale;
    // Elements whose sum exceeds the pattern length would run past the end point; they are
    // cut there, so no dash ever leaves the line.
    double along = 0.0;
    bool reachedEnd = false;
    for (double r = 0; r < full && !reachedEnd; ++r) {
        for (float e : type->elements) {
            double len = std::fabs(double(e)) * k;
            if (along + len >= length) {
                len = length - along;
                reachedEnd = true;
            }
            along += len;
            const double nx = px + dx * len, ny = py + dy * len;
            // Negative elements only move the pen. The final dash ends on p2 itself, not on the
            // summed position, so rounding cannot shift the line's end.
            if (e >= 0.0f)
                appendSegment(path, {float(px), float(py)}, reachedEnd ? p2 : Point2{float(nx), float(ny)});
            px = nx;
            py = ny;
            if (reachedEnd)
                break;
        }
    }
    if (!reachedEnd && n > full && !type->elements.isEmpty()) {
        double t = full * period;
        // Starts the pattern over for the last partial repeat. The chosen type has at least one
        // element above kMinDashElement, so t keeps growing from round to round.
        for (qsizetype i = 0; t < length; i = (i + 1) % type->elements.size()) {
            const float e = type->elements[i];
            const double len = std::fabs(double(e)) * k;
            t += len;
            if (t >= length) {
                if (e > 0.0f)
                    appendSegment(path, {float(px), float(py)}, p2);
                break;
            }
            const double nx = px + dx * len, ny = py + dy * len;
            if (e > 0.0f)
                appendSegment(path, {float(px), float(py)}, {float(nx), float(ny)});
            px = nx;
            py = ny;
        }
    }
    addToParent(path);
}

// Appends the arc between two polyline vertices; the path's last vertex must already be at from.
// The bulge is the tangent of a quarter of the arc's angle, and its sign gives the turning
// direction. Chord 10 with bulge 1 gives h = 5, s = 5 and radius 5, a half circle; with bulge
// 0.4142, s is 2.071 and the radius 7.071, a quarter circle. If no arc can be made, a straight
// line is added instead, so the path stays connected.
void DXFTranslator::appendBulgeArc(Point2 from, Point2 to, float bulge, PathShape *path, bool mirrored)
{
    const double c = distance(from, to);
    // Coincident ends define no arc; they are joined like an unbulged vertex.
    if (!(c > 0.0) || !std::isfinite(bulge)) {
        appendLineTo(path, to);
        return;
    }
    const double mx = (double(from.x) + to.x) / 2, my = (double(from.y) + to.y) / 2;
    // Unit vector from the chord's midpoint towards from; turning it by 90 degrees below gives the
    // direction of the arc's highest point.
    const double wx = (from.x - mx) / (c / 2), wy = (from.y - my) / (c / 2);
    const double h = c / 2;
    // Height of the arc above its chord; with half the chord it fixes the radius.
    const double s = std::fabs(double(bulge)) * h;
    const double radius = (s * s + h * h) / (2 * s);
    // A negative bulge runs clockwise. Mirroring the entity reverses the sense, so the two
    // conditions cancel when both hold.
    const bool clockwise = mirrored != (bulge < 0);
    const double vx = clockwise ? wy : -wy;
    const double vy = clockwise ? -wx : wx;
    // For arcs beyond a half circle s exceeds the radius, the factor turns negative and the centre
    // moves to the arc's side of the chord, as it must.
    const double cx = mx - (radius - s) * vx, cy = my - (radius - s) * vy;
    const double a0 = std::atan2(from.y - cy, from.x - cx);
    double sweep = std::atan2(to.y - cy, to.x - cx) - a0;
    // The difference of two atan2 results can have the wrong sign. Counterclockwise from 170 to
    // -170 degrees gives -340, which becomes the intended 20.
    if (clockwise && sweep >= 0)
        sweep -= 2 * kPi;
    else if (!clockwise && sweep <= 0)
        sweep += 2 * kPi;
    QList<Point2> pieces;
    const int count = appendArcBeziers({float(cx), float(cy)}, float(radius), float(a0), float(a0 + sweep), pieces);
    if (count == 0 || !std::isfinite(radius)) {
        appendLineTo(path, to);
        return;
    }
    // The computed ends carry rounding errors. The last point becomes the new vertex, so it is set
    // to the exact target; the next segment then starts there, and closingMerge can recognise a
    // return to the start.
    pieces[0] = from;
    pieces[pieces.size() - 1] = to;
    appendPieces(path, pieces, 0);
}

// Works in two passes over the fields: the common ones up to the first code 10, then the vertices.
// The points are converted together at the end, because the extrusion that decides on mirroring
// may also come after them.
void DXFTranslator::importLwPolyline()
{
    int flags = 0;
    double extrusionZ = 1.0;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && code != 10 && readPair(code, value)) {
        switch (code) {
        case 70: flags = toInt(value); break;
        case 230: extrusionZ = toReal(value); break;
        case 38: case 210: case 220: break;
        default: applyCommonCode(code, value); break;
        }
    }
    if (!peekCode(code) || code != 10)
        return;

    struct Vertex { double x, y, bulge; };
    QList<Vertex> vertices;
    Vertex current{0, 0, 0};
    bool pending = false;
    for (;;) {
        const bool more = peekCode(code) && code != 0;
        // A vertex has no end mark. It is complete when a code of 10 or less follows or the entity
        // ends; codes 20 and 42 in between still belong to it.
        if (pending && (!more || code <= 10)) {
            vertices.append(current);
            // Code 42 is optional, so a bulge left over from one vertex would otherwise bend the
            // next segment too.
            current.bulge = 0;
            pending = false;
        }
        if (!more || !readPair(code, value))
            break;
        switch (code) {
        case 10: current.x = toReal(value); pending = true; break;
        case 20: current.y = toReal(value); pending = true; break;
        case 42: current.bulge = inFloatRange(toReal(value)); pending = true; break;
        case 230: extrusionZ = toReal(value); break;
        default: break;
        }
    }
    if (vertices.size() < 2 || (skipInvisible && !m_visible))
        return;

    auto *path = new PathShape;
    fileShape(path);
    // An extrusion pointing down describes the entity as seen from behind: x changes sign, and the
    // arcs turn the other way.
    const bool mirrored = extrusionZ < 0;
    QList<Point2> points;
    points.reserve(vertices.size());
    for (const Vertex &v : vertices)
        points.append({mapX(mirrored ? -v.x : v.x), mapY(v.y)});
    path->verts.append(PathVertex::at(points[0]));
    for (qsizetype i = 1; i < points.size(); ++i) {
        // A vertex's bulge belongs to the segment that leaves it, so the arc to point i takes its
        // bulge from vertex i - 1.
        const double b = vertices[i - 1].bulge;
        if (std::fabs(b) > kMinBulge)
            appendBulgeArc(points[i - 1], points[i], float(b), path, mirrored);
        else
            appendLineTo(path, points[i]);
    }
    // Bit 1 marks a closed polyline. Its last vertex's bulge shapes the closing segment. No line
    // is added if the path already ends at its start.
    if (flags & 1) {
        const double b = vertices.last().bulge;
        const Point2 last = path->verts[path->verts.size() - 1].pos();
        if (std::fabs(b) > kMinBulge)
            appendBulgeArc(last, points[0], float(b), path, mirrored);
        else if (distance(last, points[0]) > kPointsEqualTol)
            path->prims.append({PathPrimitive::Line, path->verts.size() - 1, 0});
    }
    // Also runs for polylines without the closed flag, so one that merely returns to its start
    // becomes closed as well.
    closingMerge(path);
    if (path->verts.size() > 1) {
        addToParent(path);
    } else {
        discardShape(path);
    }
}

// Reads the header, then collects all VERTEX records up to SEQEND, and only then builds the path.
// One entity type carries two things: a chain of vertices with bulges, or, with flag 64, a mesh
// whose face records name vertices by index.
void DXFTranslator::importPolyline()
{
    int flags = 0;
    double extrusionZ = 1.0;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 70: flags = toInt(value); break;
        case 230: extrusionZ = toReal(value); break;
        case 210: case 220: break;
        default: applyCommonCode(code, value); break;
        }
    }
    const bool mirrored = extrusionZ < 0;
    const bool polyface = flags & 64;

    struct Record
    {
        double x = 0, y = 0, bulge = 0;
        // mask has one bit for each of the codes 71 to 74 that was seen; a record with a non-zero
        // mask is treated as a face.
        int flags = 0, mask = 0, indexCount = 0;
        int index[4] = {0, 0, 0, 0};
    };
    QList<Record> records;
    Record current;
    bool pending = false;
    while (readPair(code, value)) {
        // The next 0 pair completes the record before it. Coordinates are converted here once, so
        // stored records are already in mm.
        if (code == 0) {
            if (pending) {
                Record r = current;
                r.x = mapX(mirrored ? -r.x : r.x);
                r.y = mapY(r.y);
                if (std::fabs(r.bulge) < kMinVertexBulge)
                    r.bulge = 0;
                records.append(r);
                pending = false;
            }
            if (value == "VERTEX")
                current = Record();
            else if (value == "SEQEND")
                break;
            continue;
        }
        switch (code) {
        case 10: current.x = toReal(value); pending = true; break;
        case 20: current.y = toReal(value); pending = true; break;
        case 42: current.bulge = inFloatRange(toReal(value)); pending = true; break;
        case 70: current.flags = toInt(value); break;
        case 71: case 72: case 73: case 74: {
            const int k = code - 71;
            current.index[k] = toInt(value);
            current.mask |= 1 << k;
            ++current.indexCount;
            pending = true;
            break;
        }
        default: break;
        }
    }
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << (polyface ? "POLYFACE MESH" : "POLYLINE");
    // Tested only after the whole sequence is read; returning earlier would leave the VERTEX
    // records to the dispatch loop.
    if (skipInvisible && !m_visible)
        return;

    auto *path = new PathShape;
    fileShape(path);
    const Record *previous = nullptr;
    for (const Record &r : records) {
        // Bit 16 marks a control point of a spline frame, which is not on the curve. It is skipped
        // without becoming previous, so its neighbours are joined directly.
        if (r.flags & 16)
            continue;
        const Point2 p{float(r.x), float(r.y)};
        path->verts.append(PathVertex::at(p));
        if (!polyface) {
            if (path->verts.size() >= 2 && previous) {
                if (previous->bulge != 0) {
                    // appendBulgeArc adds the end vertex itself and continues from the last one,
                    // so the vertex just appended has to go first.
                    path->verts.items.removeLast();
                    appendBulgeArc({float(previous->x), float(previous->y)}, p, float(previous->bulge), path,
                                   mirrored);
                } else {
                    const int last = path->verts.size() - 1;
                    path->prims.append({PathPrimitive::Line, last - 1, last});
                }
            }
        } else if (r.mask) {
            // The edges follow from which indices are present: two give a single edge, three a
            // triangle, four a quadrilateral. Other combinations draw nothing.
            const int edges = r.mask == 3 ? 1 : r.mask == 7 ? 3 : r.mask == 15 ? 4 : 0;
            const int known = path->verts.size();
            for (int k = 0; k < edges && r.indexCount > 0; ++k) {
                // A negative index hides the edge that starts there but still ends the edge before
                // it. Indices 1, 2, -3, 4 give the edges 1-2, 2-3 and 4-1.
                const int a = r.index[k];
                const int b = std::abs(r.index[(k + 1) % r.indexCount]);
                // Indices name vertices appended so far; anything else is a broken file.
                if (a <= 0 || b == 0 || a > known || b > known)
                    continue;
                path->prims.append({PathPrimitive::Line, a - 1, b - 1});
            }
        }
        previous = &r;
    }
    if (!polyface && (flags & 1) && path->verts.size() >= 2 && previous) {
        const Point2 last = path->verts[path->verts.size() - 1].pos();
        const Point2 first = path->verts[0].pos();
        if (previous->bulge != 0)
            appendBulgeArc(last, first, float(previous->bulge), path, mirrored);
        else if (distance(last, first) > kPointsEqualTol)
            path->prims.append({PathPrimitive::Line, path->verts.size() - 1, 0});
    }
    if (!polyface && !path->prims.isEmpty())
        closingMerge(path);
    // A mesh without usable faces has vertices but no primitives and is dropped here.
    if (path->verts.size() > 1 && !path->prims.isEmpty()) {
        if (polyface)
            path->compactVertices();
        addToParent(path);
    } else {
        discardShape(path);
    }
}

// Requires centre, radius and both angles (31 is all five bits). Angles are in degrees and run
// counterclockwise from start to end.
void DXFTranslator::importArc()
{
    double x = 0, y = 0, radius = 0, start = 0, end = 0, extrusionZ = 1.0;
    int have = 0;
    int code = 0;
    QByteArray value;
    if (!readCommonCodesToFirstPoint())
        return;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: x = toReal(value); have |= 1; break;
        case 20: y = toReal(value); have |= 2; break;
        case 40: radius = toReal(value); have |= 4; break;
        case 50: start = inFloatRange(toReal(value)); have |= 8; break;
        case 51: end = inFloatRange(toReal(value)); have |= 16; break;
        case 230: extrusionZ = toReal(value); break;
        case 210: case 220: break;
        default: applyCommonCode(code, value); break;
        }
    }
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << "ARC fields:" << have << "point:" << x << y << "rad:" << radius
                           << "ext:" << extrusionZ;
    if (have != 31 || (skipInvisible && !m_visible))
        return;
    // Mirroring x maps an angle a to 180 - a and reverses the direction, so start and end also
    // change places: 0 to 90 becomes 90 to 180.
    if (extrusionZ < 0) {
        x = -x;
        const double s = start;
        start = 180 - end;
        end = 180 - s;
    }
    // An arc through 0 degrees has the smaller end angle: 350 to 10 becomes 350 to 370, a sweep of
    // 20.
    if (end < start)
        end += 360;
    // Only the start's place on the circle matters; a huge angle would leave a float no
    // precision for the sweep.
    const double arcSweep = end - start;
    start = std::fmod(start, 360.0);
    end = start + arcSweep;
    QList<Point2> pieces;
    const int count = appendArcBeziers({mapX(x), mapY(y)}, mapLength(radius), float(start * kPi / 180),
                                       float(end * kPi / 180), pieces);
    // A sweep too small for one piece (equal angles, say) is no arc at all.
    if (count == 0)
        return;
    auto *path = new PathShape;
    fileShape(path);
    path->verts.append(PathVertex::at(pieces[0]));
    appendPieces(path, pieces, 0);
    if (path->verts.size() > 1)
        addToParent(path);
    else
        discardShape(path);
}

// Returns true with the code 10 pair still unread, so the caller's own loop picks it up. On false
// the entity has no point, and its following 0 pair is left for readEntities.
bool DXFTranslator::readCommonCodesToFirstPoint()
{
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && code != 10 && readPair(code, value))
        applyCommonCode(code, value);
    return peekCode(code) && code == 10;
}

void DXFTranslator::importCircle()
{
    double x = 0, y = 0, radius = 0, extrusionZ = 1.0;
    int have = 0;
    int code = 0;
    QByteArray value;
    if (!readCommonCodesToFirstPoint())
        return;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: x = toReal(value); have |= 1; break;
        case 20: y = toReal(value); have |= 2; break;
        case 40: radius = toReal(value); have |= 4; break;
        case 230: extrusionZ = toReal(value); break;
        case 210: case 220: break;
        default: applyCommonCode(code, value); break;
        }
    }
    const float r = mapLength(radius);
    // The negated test also refuses NaN and negative radii.
    if (have != 7 || !(r >= kMinCircleRadius) || (skipInvisible && !m_visible))
        return;
    auto *circle = new EllipseShape;
    circle->halfWidth = r;
    circle->halfHeight = r;
    fileShape(circle);
    circle->translate({mapX(extrusionZ < 0 ? -x : x), mapY(y)});
    addToParent(circle);
}

// The ellipse is built around the origin with its major axis along x, then turned by a matrix and
// moved to its centre. A full turn becomes an EllipseShape, a part of one a path of cubics.
void DXFTranslator::importEllipse()
{
    double x = 0, y = 0, ax = 0, ay = 0, ratio = 1, start = 0, end = 0, extrusionZ = 1.0;
    // Only the centre, the axis's x and the ratio are required. Without parameters, start and end
    // are both 0, which counts as a full ellipse.
    int have = 0;
    int code = 0;
    QByteArray value;
    if (!readCommonCodesToFirstPoint())
        return;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: x = toReal(value); have |= 1; break;
        case 20: y = toReal(value); have |= 2; break;
        case 11: ax = toReal(value); have |= 4; break;
        case 21: ay = toReal(value); break;
        case 40: ratio = inFloatRange(toReal(value)); have |= 8; break;
        case 41: start = inFloatRange(toReal(value)); break;
        case 42: end = inFloatRange(toReal(value)); break;
        case 230: extrusionZ = toReal(value); break;
        case 210: case 220: break;
        default: applyCommonCode(code, value); break;
        }
    }
    if (have != 15 || (skipInvisible && !m_visible))
        return;
    const bool full = end == start || (start == 0 && float(end) == kFullTurnF);
    const float axisX = mapLength(ax);
    const float axisY = mapLength(extrusionZ < 0 ? -ay : ay);
    const float major = std::hypot(axisX, axisY);
    Matrix2x3 m;
    m.rotate(std::atan2(-axisY, axisX));
    if (extrusionZ < 0)
        m.scaleBy(1.0f, -1.0f);
    const Point2 centre{mapX(x), mapY(y)};

    if (full) {
        auto *ellipse = new EllipseShape;
        fileShape(ellipse);
        ellipse->setTransform(m);
        ellipse->halfWidth = major;
        ellipse->halfHeight = major * float(ratio);
        ellipse->translate(centre);
        addToParent(ellipse);
        return;
    }
    if (end < start)
        end += 2 * kPi;
    const double arcSweep = end - start;
    start = std::fmod(start, 2 * kPi);
    end = start + arcSweep;
    QList<Point2> pieces;
    const int count = appendArcBeziers({0, 0}, major, float(start), float(end), pieces);
    if (count == 0)
        return;
    // The pieces were made on a circle with the major radius; squeezing y by the ratio gives the
    // ellipse. Scaling a cubic's control points scales the curve itself, so this adds no error,
    // and the file's parameters can be used as angles on that circle.
    for (Point2 &p : pieces)
        p.y *= float(ratio);
    auto *path = new PathShape;
    fileShape(path);
    path->setTransform(m);
    path->translate(centre);
    path->verts.append(PathVertex::at(pieces[0]));
    appendPieces(path, pieces, 0);
    if (path->verts.size() > 1)
        addToParent(path);
    else
        discardShape(path);
}

// Adds no shape. The listed fields are passed over so that they do not reach applyCommonCode, and
// the rest go there as for other entities.
void DXFTranslator::importDimension()
{
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 1: case 3: case 42: case 10: case 11: case 20: case 21: case 70: case 71: case 72: break;
        default: applyCommonCode(code, value); break;
        }
    }
}
