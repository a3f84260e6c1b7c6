#include "document/ShapeXml.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/XmlValues.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <memory>

namespace {

// Layer indices from 31 on fold onto the two tool layers by parity.
constexpr int32_t kFirstFoldedIndex = 31;
constexpr int32_t kEvenToolIndex = 30;
constexpr int32_t kOddToolIndex = 31;
// Room reserved per vertex and per primitive of a compact list before formatting.
constexpr int kVertexTextReserve = 25;
constexpr int kPrimitiveTextReserve = 12;
// The FormatVersion 0 vertex defaults of the control points.
constexpr float kV0ControlX = 1.0f;
constexpr float kV0ControlY = 0.0f;

Shape *createShape(QStringView type)
{
    if (type == u"Path")
        return new PathShape;
    if (type == u"Ellipse")
        return new EllipseShape;
    if (type == u"Rect")
        return new RectShape;
    if (type == u"Polygon")
        return new PolygonShape;
    if (type == u"Star")
        return new StarShape;
    if (type == u"DualStar")
        return new DualStarShape;
    if (type == u"Model")
        return new ModelShape;
    if (type == u"Group")
        return new GroupShape;
    if (type == u"VirtualArray")
        return new ArrayShape;
    return nullptr;
}

int32_t foldLayerIndex(int32_t index)
{
    if (index < 0)
        return 0;
    if (index >= kFirstFoldedIndex)
        return (index % 2 == 0) ? kEvenToolIndex : kOddToolIndex;
    return index;
}

bool hasStartAndDirection(int kind)
{
    return kind >= ShapeKind::Path && kind <= ShapeKind::DualStar;
}

bool writesStartAndDirection(int kind)
{
    return hasStartAndDirection(kind) && kind != ShapeKind::Text;
}

void noteReaderError(LaserDocument *document, const QXmlStreamReader &reader)
{
    if (reader.hasError())
        addLoadWarning(document, QStringLiteral("%1 (line %2?)").arg(reader.errorString()).arg(reader.lineNumber()));
}

QString general(double value, int digits)
{
    QByteArray text;
    appendGeneral(text, value, digits);
    return QString::fromLatin1(text);
}

bool isNumberEnd(char c)
{
    return c == ' ' || c == 'S' || c == 'T' || c == 'V' || c == 'c';
}

bool isIntegerEnd(char c)
{
    return c == ' ' || c == 'B' || c == 'L' || c == 'N' || c == 'V';
}

// One token from pos: a single leading space skipped, then up to an end character or the end.
// False when it is longer than a list token may be.
template <typename IsEnd>
bool nextToken(const char *&pos, const char *end, const char *&tokBegin, const char *&tokEnd, IsEnd isEnd)
{
    if (pos < end && *pos == ' ')
        ++pos;
    tokBegin = pos;
    while (pos < end && !isEnd(*pos))
        ++pos;
    tokEnd = pos;
    return tokEnd - tokBegin <= kMaxListTokenLength;
}

// The shared-list step of a path after its children: a primitive list by id, and a check that
// every primitive names one of the path's own vertices (lists taken by id were checked only
// against the path that first carried them).
void finishPathGeometry(LaserDocument *document, PathShape &path, shapexml::ReadState &state, int64_t line)
{
    if (state.primId >= 0 && path.primCount() == 0) {
        if (document->shareGeometry) {
            path.prims = document->primPool.primListById(state.primId);
            state.primsPooled = !path.prims.isEmpty();
        } else if (const auto it = document->primListsById.constFind(state.primId);
                   it != document->primListsById.constEnd()) {
            path.prims = it.value();
        }
    }
    if (!path.hasValidIndices()) {
        addLoadWarning(document, QStringLiteral("Error: prim uses bad vert index (line %1)").arg(line));
        path.prims.release();
        state.primsPooled = false;
    }
}

void readVertList(LaserDocument *document, QXmlStreamReader &reader, PathShape &path, int32_t vertId, bool &pooled)
{
    const QByteArray text = reader.readElementText().toUtf8();
    // A list given here replaces one named by id, so the path never mixes two lists.
    path.verts.release();
    path.verts.pool = nullptr;
    parseVertexList(text, path);
    if (document->shareGeometry) {
        path.verts.pool = &document->vertexPool;
        document->vertexPool.intern(path.verts, vertId);
        pooled = true;
    } else if (vertId >= 0) {
        document->vertexListsById.insert(vertId, path.verts);
    }
}

void readPrimList(LaserDocument *document, QXmlStreamReader &reader, PathShape &path, int32_t primId, bool &pooled)
{
    const QByteArray text = reader.readElementText().toUtf8();
    path.prims.release();
    path.prims.pool = nullptr;
    parsePrimitiveList(text, path);
    if (document->shareGeometry) {
        path.prims.pool = &document->primPool;
        document->primPool.intern(path.prims, primId);
        pooled = true;
    } else if (primId >= 0) {
        document->primListsById.insert(primId, path.prims);
    }
}

void applyLayerIndex(Shape *shape, int32_t index, bool image)
{
    if (shape->kind() == ShapeKind::Array)
        return;
    shape->cutSetting = cutSettingAt(foldLayerIndex(index), image);
}

void readPrimitiveAttributes(const QXmlStreamAttributes &a, Shape *shape)
{
    switch (shape->kind()) {
    case ShapeKind::Ellipse: {
        auto *s = static_cast<EllipseShape *>(shape);
        s->halfWidth = attributeReal(a, u"Rx", 0.0f);
        s->halfHeight = attributeReal(a, u"Ry", 0.0f);
        break;
    }
    case ShapeKind::Rect: {
        auto *s = static_cast<RectShape *>(shape);
        s->halfWidth = attributeReal(a, u"W", 0.0f) * 0.5f;
        s->halfHeight = attributeReal(a, u"H", 0.0f) * 0.5f;
        s->cornerRadius = attributeReal(a, u"Cr", 0.0f);
        break;
    }
    case ShapeKind::Polygon: {
        auto *s = static_cast<PolygonShape *>(shape);
        s->halfWidth = attributeReal(a, u"Rx", 0.0f);
        s->halfHeight = attributeReal(a, u"Ry", 0.0f);
        s->sides = attributeInt(a, u"N", 0);
        break;
    }
    case ShapeKind::Star: {
        auto *s = static_cast<StarShape *>(shape);
        s->halfWidth = attributeReal(a, u"Rx", 0.0f);
        s->halfHeight = attributeReal(a, u"Ry", 0.0f);
        s->points = attributeInt(a, u"N", 0);
        s->bulge = attributeReal(a, u"Bu", 0.0f);
        s->ratio = attributeReal(a, u"Ra", 0.0f);
        break;
    }
    case ShapeKind::DualStar: {
        auto *s = static_cast<DualStarShape *>(shape);
        s->halfWidth = attributeReal(a, u"Rx", 0.0f);
        s->halfHeight = attributeReal(a, u"Ry", 0.0f);
        s->points = attributeInt(a, u"N", 0);
        s->bulge = attributeReal(a, u"Bu", 0.0f);
        s->ratio = attributeReal(a, u"Ra", 0.0f);
        s->ratio2 = attributeReal(a, u"Ra2", 0.0f);
        break;
    }
    default:
        break;
    }
}

void writePrimitiveAttributes(Shape *shape, QXmlStreamWriter &w)
{
    const auto real = [&w](const char *name, float v) {
        w.writeAttribute(QLatin1String(name), general(double(v), kGeometryDigits));
    };
    const auto integer = [&w](const char *name, int32_t v) {
        w.writeAttribute(QLatin1String(name), QString::number(v));
    };
    switch (shape->kind()) {
    case ShapeKind::Ellipse: {
        auto *s = static_cast<EllipseShape *>(shape);
        real("Rx", s->halfWidth);
        real("Ry", s->halfHeight);
        break;
    }
    case ShapeKind::Rect: {
        auto *s = static_cast<RectShape *>(shape);
        real("W", s->halfWidth * 2.0f);
        real("H", s->halfHeight * 2.0f);
        real("Cr", s->cornerRadius);
        break;
    }
    case ShapeKind::Polygon: {
        auto *s = static_cast<PolygonShape *>(shape);
        real("Rx", s->halfWidth);
        real("Ry", s->halfHeight);
        integer("N", s->sides);
        break;
    }
    case ShapeKind::Star: {
        auto *s = static_cast<StarShape *>(shape);
        real("Rx", s->halfWidth);
        real("Ry", s->halfHeight);
        integer("N", s->points);
        real("Bu", s->bulge);
        real("Ra", s->ratio);
        break;
    }
    case ShapeKind::DualStar: {
        auto *s = static_cast<DualStarShape *>(shape);
        real("Rx", s->halfWidth);
        real("Ry", s->halfHeight);
        integer("N", s->points);
        real("Bu", s->bulge);
        real("Ra", s->ratio);
        real("Ra2", s->ratio2);
        break;
    }
    default:
        break;
    }
}

// "VertID"/"PrimID" of a path in a sharing save: the saved index of its content, -1 when the
// pool holds none (no sharing, or a list the numbering did not see).
int32_t savedIdOf(const SharedListPool &pool, const QByteArray &digest)
{
    return pool.size() == 0 ? -1 : pool.savedIndexOf(digest);
}

void writeVertexElements(const PathShape &path, QXmlStreamWriter &w)
{
    for (int i = 0; i < path.vertCount(); ++i) {
        const PathVertex &v = path.verts.at(i);
        w.writeEmptyElement(QStringLiteral("V"));
        w.writeAttribute(QStringLiteral("vx"), general(v.vx, kGeometryDigits));
        w.writeAttribute(QStringLiteral("vy"), general(v.vy, kGeometryDigits));
        if (v.c0x != kV0ControlX)
            w.writeAttribute(QStringLiteral("c0x"), general(v.c0x, kGeometryDigits));
        if (v.c0y != kV0ControlY)
            w.writeAttribute(QStringLiteral("c0y"), general(v.c0y, kGeometryDigits));
        if (v.c1x != kV0ControlX)
            w.writeAttribute(QStringLiteral("c1x"), general(v.c1x, kGeometryDigits));
        if (v.c1y != kV0ControlY)
            w.writeAttribute(QStringLiteral("c1y"), general(v.c1y, kGeometryDigits));
        if (v.sm != 0)
            w.writeAttribute(QStringLiteral("sm"), QString::number(v.sm));
    }
    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &p = path.prims.at(i);
        w.writeEmptyElement(QStringLiteral("P"));
        w.writeAttribute(QStringLiteral("T"), p.isCubic() ? QStringLiteral("B") : QStringLiteral("L"));
        w.writeAttribute(QStringLiteral("p0"), QString::number(p.p0));
        w.writeAttribute(QStringLiteral("p1"), QString::number(p.p1));
    }
}

void writePathGeometry(LaserDocument *document, PathShape &path, int32_t formatVersion,
                       int32_t vertId, int32_t primId, QXmlStreamWriter &w)
{
    if (formatVersion == 0) {
        writeVertexElements(path, w);
        return;
    }
    if (formatVersion != 1)
        return;
    if (vertId < 0 || !document->vertexPool.writtenIds.contains(vertId)) {
        if (vertId >= 0)
            document->vertexPool.writtenIds.insert(vertId);
        w.writeTextElement(QStringLiteral("VertList"), QString::fromLatin1(formatVertexList(path)));
    }
    if (primId < 0 || !document->primPool.writtenIds.contains(primId)) {
        if (primId >= 0)
            document->primPool.writtenIds.insert(primId);
        w.writeTextElement(QStringLiteral("PrimList"), QString::fromLatin1(formatPrimitiveList(path)));
    }
}

} // namespace

// --- Numbers. ---

void appendGeneral(QByteArray &out, double value, int digits)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    out.append(buf, r.ptr - buf);
}

float parseListNumber(const char *begin, const char *end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    const char *first = begin;
    if (first < end && *first == '-')
        ++first;
    // Only digits or a point may follow the sign: "nan" and "inf" are no numbers here.
    if (first >= end || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return 0.0f;
    float v = 0.0f;
    const auto r = std::from_chars(begin, end, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0f;
    return v;
}

int32_t parseListInteger(const char *begin, const char *end)
{
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    int64_t v = 0;
    bool any = false;
    while (begin < end && *begin >= '0' && *begin <= '9') {
        v = v * 10 + (*begin - '0');
        if (v > int64_t(INT32_MAX) + 1)
            return 0;
        any = true;
        ++begin;
    }
    if (!any)
        return 0;
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return 0;
    return int32_t(v);
}

QStringView attrValue(const QXmlStreamAttributes &attrs, QStringView name)
{
    for (const QXmlStreamAttribute &attr : attrs) {
        if (attr.qualifiedName() == name) {
            const QStringView v = attr.value();
            // Present but empty stays distinguishable from absent.
            return v.isNull() ? QStringView(u"", 0) : v;
        }
    }
    return {};
}

bool hasAttr(const QXmlStreamAttributes &attrs, QStringView name)
{
    for (const QXmlStreamAttribute &attr : attrs) {
        if (attr.qualifiedName() == name)
            return true;
    }
    return false;
}

int32_t attributeInt(const QXmlStreamAttributes &attrs, QStringView name, int32_t absent)
{
    const QStringView text = attrValue(attrs, name);
    if (text.isNull())
        return absent;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

float attributeReal(const QXmlStreamAttributes &attrs, QStringView name, float absent)
{
    const QStringView text = attrValue(attrs, name);
    if (text.isNull())
        return absent;
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

void addLoadWarning(LaserDocument *document, const QString &text)
{
    if (!document)
        return;
    if (document->loadWarnings.isEmpty() || document->loadWarnings.constLast() != text)
        document->loadWarnings.append(text);
}

// --- Path lists. ---

bool readVertexElement(const QXmlStreamReader &reader, PathShape &path)
{
    const QXmlStreamAttributes a = reader.attributes();
    PathVertex v;
    v.vx = attributeReal(a, u"vx", 0.0f);
    v.vy = attributeReal(a, u"vy", 0.0f);
    v.c0x = attributeReal(a, u"c0x", kV0ControlX);
    v.c0y = attributeReal(a, u"c0y", kV0ControlY);
    v.c1x = attributeReal(a, u"c1x", kV0ControlX);
    v.c1y = attributeReal(a, u"c1y", kV0ControlY);
    v.sm = attributeInt(a, u"sm", 0) != 0 ? 1 : 0;
    path.verts.append(v);
    return true;
}

bool readPrimitiveElement(const QXmlStreamReader &reader, PathShape &path)
{
    const QXmlStreamAttributes a = reader.attributes();
    PathPrimitive p;
    p.T = attrValue(a, u"T") == u"B" ? PathPrimitive::Cubic : PathPrimitive::Line;
    p.p0 = attributeInt(a, u"p0", 0);
    p.p1 = attributeInt(a, u"p1", 0);
    const int n = path.vertCount();
    if (p.p0 < 0 || p.p0 >= n || p.p1 < 0 || p.p1 >= n)
        return false;
    path.prims.append(p);
    return true;
}

void parseVertexList(const QByteArray &text, PathShape &path)
{
    const char *pos = text.constData();
    const char *end = pos + text.size();
    PathVertex v;
    bool open = false;
    bool good = true;
    const auto number = [&](float &out) {
        const char *b = nullptr;
        const char *e = nullptr;
        if (!nextToken(pos, end, b, e, isNumberEnd)) {
            good = false;
            out = 0.0f;
            return;
        }
        out = parseListNumber(b, e);
    };
    const auto close = [&]() {
        if (open && good)
            path.verts.append(v);
        open = false;
    };
    while (pos < end) {
        const char c = *pos;
        if (c == 'V') {
            close();
            ++pos;
            v = PathVertex{};
            v.c0x = v.c0y = v.c1x = v.c1y = 0.0f;
            open = true;
            good = true;
            number(v.vx);
            number(v.vy);
        } else if (c == 'S') {
            ++pos;
            if (open)
                v.sm = 1;
        } else if (c == 'c' && end - pos >= 3 && (pos[1] == '0' || pos[1] == '1')
                   && (pos[2] == 'x' || pos[2] == 'y')) {
            const bool first = pos[1] == '0';
            const bool x = pos[2] == 'x';
            pos += 3;
            float value = 0.0f;
            number(value);
            if (open) {
                float &target = first ? (x ? v.c0x : v.c0y) : (x ? v.c1x : v.c1y);
                target = value;
            }
        } else {
            ++pos;
        }
    }
    close();
}

void parsePrimitiveList(const QByteArray &text, PathShape &path)
{
    const int n = path.vertCount();
    const bool open = text == "LineOpen";
    if (open || text == "LineClosed") {
        for (int i = 0; i + 1 < n; ++i)
            path.prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
        if (!open && n > 0)
            path.prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
        return;
    }
    const char *pos = text.constData();
    const char *end = pos + text.size();
    while (pos < end) {
        const char c = *pos++;
        if (c != 'L' && c != 'B')
            continue;
        int32_t idx[2] = {0, 0};
        bool good = true;
        for (int32_t &out : idx) {
            const char *b = nullptr;
            const char *e = nullptr;
            good = nextToken(pos, end, b, e, isIntegerEnd) && good;
            out = parseListInteger(b, e);
        }
        if (good && idx[0] >= 0 && idx[0] < n && idx[1] >= 0 && idx[1] < n)
            path.prims.append(PathPrimitive{c == 'B' ? PathPrimitive::Cubic : PathPrimitive::Line, idx[0], idx[1]});
    }
}

QByteArray formatVertexList(const PathShape &path)
{
    QByteArray out;
    out.reserve(path.vertCount() * kVertexTextReserve);
    const auto control = [&out](const char *name, float value) {
        if (value != 0.0f) {
            out.append(name);
            appendGeneral(out, value, kGeometryDigits);
        }
    };
    for (int i = 0; i < path.vertCount(); ++i) {
        const PathVertex &v = path.verts.at(i);
        out.append('V');
        appendGeneral(out, v.vx, kGeometryDigits);
        out.append(' ');
        appendGeneral(out, v.vy, kGeometryDigits);
        control("c0x", v.c0x);
        control("c0y", v.c0y);
        control("c1x", v.c1x);
        control("c1y", v.c1y);
        if (v.sm != 0)
            out.append('S');
    }
    return out;
}

QByteArray formatPrimitiveList(const PathShape &path)
{
    const int n = path.primCount();
    const int vCount = path.vertCount();
    if (n > 0) {
        bool lines = true;
        bool chain = true;
        for (int i = 0; i < n && (lines || chain); ++i) {
            const PathPrimitive &p = path.prims.at(i);
            lines = lines && p.isLine();
            if (i < n - 1)
                chain = chain && p.p0 == i && p.p1 == i + 1;
        }
        if (lines && chain) {
            const PathPrimitive &last = path.prims.at(n - 1);
            if (n == vCount && last.p0 == vCount - 1 && last.p1 == 0)
                return QByteArrayLiteral("LineClosed");
            if (n == vCount - 1 && last.p0 == n - 1 && last.p1 == n)
                return QByteArrayLiteral("LineOpen");
        }
    }
    QByteArray out;
    out.reserve(n * kPrimitiveTextReserve);
    char buf[16];
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = path.prims.at(i);
        out.append(p.isCubic() ? 'B' : 'L');
        out.append(buf, std::to_chars(buf, buf + sizeof buf, p.p0).ptr - buf);
        out.append(' ');
        out.append(buf, std::to_chars(buf, buf + sizeof buf, p.p1).ptr - buf);
    }
    return out;
}

void readTransformElement(QXmlStreamReader &reader, Matrix2x3 &matrix)
{
    const QString text = reader.readElementText();
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    float v[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6 && i < parts.size(); ++i) {
        bool ok = false;
        const float f = parts.at(i).toFloat(&ok);
        v[i] = ok && std::isfinite(f) ? f : 0.0f;
    }
    matrix = Matrix2x3(v[0], v[1], v[2], v[3], v[4], v[5]);
}

QString formatTransform(const Matrix2x3 &m)
{
    QByteArray out;
    const float v[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    for (int i = 0; i < 6; ++i) {
        if (i)
            out.append(' ');
        appendGeneral(out, v[i], kGeometryDigits);
    }
    return QString::fromLatin1(out);
}

void parseTabPoints(const QString &text, QList<Point2> &points)
{
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u',', Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        float xy[2] = {0.0f, 0.0f};
        for (int i = 0; i < 2; ++i) {
            bool ok = false;
            const float f = fields.at(i).toFloat(&ok);
            xy[i] = ok && std::isfinite(f) ? f : 0.0f;
        }
        points.append(Point2(xy[0], xy[1]));
    }
}

// --- The element. ---

namespace shapexml {

Shape *readNestedShape(LaserDocument *document, QXmlStreamReader &reader, GroupShape *parent, int32_t depth)
{
    const QXmlStreamAttributes a = reader.attributes();
    const int64_t line = reader.lineNumber();
    if (depth > kMaxShapeNesting) {
        addLoadWarning(document, QStringLiteral("shapes nested deeper than %1 levels at line %2 were left out")
                                     .arg(kMaxShapeNesting).arg(line));
        reader.skipCurrentElement();
        return nullptr;
    }

    // The kind.
    const QStringView type = attrValue(a, u"Type");
    std::unique_ptr<Shape> owned;
    if (type.isEmpty()) {
        owned.reset(new GroupShape);
    } else {
        owned.reset(createShape(type));
        if (!owned)
            owned.reset(createKindShape(type));
        if (!owned) {
            document->loadWarnings.append(
                QStringLiteral("bad shape type %1 in file at line %2").arg(type.toString()).arg(line));
            reader.skipCurrentElement();
            return nullptr;
        }
    }
    Shape *shape = owned.get();
    const int kind = shape->kind();
    ReadState state;
    state.depth = depth;

    // Sequence number, order, layer, power, lock, identity.
    shape->shapeIndex = document->shapeCounter++;
    if (hasAttr(a, u"CutOrder"))
        shape->cutOrder = attributeInt(a, u"CutOrder", 0);
    int32_t layerIndex = 0;
    if (hasAttr(a, u"CutIndex"))
        layerIndex = attributeInt(a, u"CutIndex", 0);
    else if (hasAttr(a, u"LayerIndex"))
        layerIndex = attributeInt(a, u"LayerIndex", 0);
    applyLayerIndex(shape, layerIndex, kind == ShapeKind::Bitmap);
    if (hasAttr(a, u"PowerScale"))
        shape->powerScale = attributeReal(a, u"PowerScale", 100.0f) / 100.0f;
    if (!parent && hasAttr(a, u"Locked"))
        shape->setState(ShapeState::locked, attributeInt(a, u"Locked", 0) != 0);
    if (hasAttr(a, u"ShapeID")) {
        const int32_t id = attributeInt(a, u"ShapeID", 0);
        document->shapeIds.insert(shape, id);
        document->shapesById.insert(id, shape);
    }

    // Legacy pairing by a shared number.
    for (const char16_t *name : {u"UsedByShape", u"UsesShape"}) {
        if (!hasAttr(a, name))
            continue;
        const int32_t number = attributeInt(a, name, 0);
        PendingLink earlier;
        if (findPendingLink(number, earlier)) {
            if (earlier.first != shape)
                document->linkShapes(earlier.first, shape);
        } else {
            addPendingLink(PendingLink{shape, nullptr, number});
        }
        if (name == std::u16string_view(u"UsesShape"))
            shape->setState(ShapeState::hasPartner, true);
    }

    // Array membership and the kind's attributes.
    state.arrayId = hasAttr(a, u"VArrayID") ? attributeInt(a, u"VArrayID", -1) : -1;
    PathShape *path = kind == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
    if (path) {
        state.primId = attributeInt(a, u"PrimID", -1);
        state.vertId = attributeInt(a, u"VertID", -1);
        if (state.vertId >= 0) {
            if (document->shareGeometry) {
                path->verts = document->vertexPool.vertexListById(state.vertId);
                state.vertsPooled = !path->verts.isEmpty();
            } else if (const auto it = document->vertexListsById.constFind(state.vertId);
                       it != document->vertexListsById.constEnd()) {
                path->verts = it.value();
            }
        }
    } else {
        readPrimitiveAttributes(a, shape);
        readKindAttributes(document, a, shape, state);
    }

    // Sources of an array, handed over after the file.
    if (kind != ShapeKind::Array && state.arrayId >= 0)
        document->arraySources[state.arrayId].append(shape);

    // Where the outline's cut starts and which way it runs.
    if (hasStartAndDirection(kind) && (hasAttr(a, u"StartV") || hasAttr(a, u"Direction"))) {
        if (PathShape *outline = shape->outlinePath()) {
            if (hasAttr(a, u"StartV"))
                outline->StartV = attributeInt(a, u"StartV", 0);
            if (hasAttr(a, u"Direction"))
                outline->Direction = attributeInt(a, u"Direction", 0);
        }
    }

    // Children.
    const int32_t fv = document->formatVersion;
    if (fv == 0 || fv == 1) {
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == u"CutIndex" || name == u"LayerIndex") {
                int32_t index = layerIndex;
                readValueInt(reader, index);
                applyLayerIndex(shape, index, false);
                reader.skipCurrentElement();
            } else if (name == u"XForm") {
                Matrix2x3 m;
                readTransformElement(reader, m);
                shape->setTransform(m);
            } else if (name == u"Tabs") {
                QList<Point2> points;
                parseTabPoints(reader.readElementText(), points);
                shape->setTabPoints(points, true);
            } else if (path && fv == 1 && name == u"VertList") {
                readVertList(document, reader, *path, state.vertId, state.vertsPooled);
            } else if (path && fv == 1 && name == u"PrimList") {
                readPrimList(document, reader, *path, state.primId, state.primsPooled);
            } else if (path && fv == 0 && name == u"V") {
                readVertexElement(reader, *path);
                reader.skipCurrentElement();
            } else if (path && fv == 0 && name == u"P") {
                if (!readPrimitiveElement(reader, *path))
                    document->loadWarnings.append(
                        QStringLiteral("Error: prim uses bad vert index (line %1)").arg(reader.lineNumber()));
                reader.skipCurrentElement();
            } else if (!readKindChild(document, reader, shape, state)) {
                reader.skipCurrentElement();
            }
            noteReaderError(document, reader);
        }
        noteReaderError(document, reader);
    } else {
        reader.skipCurrentElement();
    }
    if (path)
        finishPathGeometry(document, *path, state, line);

    // Interning; a list interned while its element was read is not hashed again.
    if (document->shareGeometry && path) {
        if (path->verts.pool != &document->vertexPool || !state.vertsPooled) {
            path->verts.pool = &document->vertexPool;
            document->vertexPool.intern(path->verts, -1);
        }
        if (path->prims.pool != &document->primPool || !state.primsPooled) {
            path->prims.pool = &document->primPool;
            document->primPool.intern(path->prims, -1);
        }
    }

    // The kinds' fix-ups, then everything derived marked stale.
    finishKindRead(document, shape, line, state);
    shape->markChanged();

    // Shapes that came out empty.
    if (path && (path->vertCount() == 0 || path->primCount() == 0))
        state.drop = true;
    if (state.drop) {
        forgetShape(document, shape);
        return nullptr;
    }
    return owned.release();
}

void readChildrenInto(LaserDocument *document, QXmlStreamReader &reader, GroupShape *group, int32_t depth)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Shape") {
            if (Shape *child = readNestedShape(document, reader, group, depth))
                group->addChild(child, false);
        } else {
            reader.skipCurrentElement();
        }
        noteReaderError(document, reader);
    }
    noteReaderError(document, reader);
}

} // namespace shapexml

Shape *readShapeElement(LaserDocument *document, QXmlStreamReader &reader, GroupShape *parent)
{
    return shapexml::readNestedShape(document, reader, parent, 0);
}

void readShapeChildren(LaserDocument *document, QXmlStreamReader &reader, GroupShape *group)
{
    shapexml::readChildrenInto(document, reader, group, 1);
}

void writeShapeElement(LaserDocument *document, Shape *shape, int32_t formatVersion,
                       QXmlStreamWriter &w, const QString &elementName, bool allowSharing)
{
    if (!shape || shapexml::skipsWriting(shape))
        return;
    const int kind = shape->kind();

    w.writeStartElement(elementName);
    w.writeAttribute(QStringLiteral("Type"), shape->typeName());
    if (kind != ShapeKind::Array && shape->cutSetting && shape->cutSetting->paletteEntry)
        w.writeAttribute(QStringLiteral("CutIndex"), QString::number(shape->cutSetting->paletteEntry->index));
    if (shape->cutOrder != 0)
        w.writeAttribute(QStringLiteral("CutOrder"), QString::number(shape->cutOrder));
    if (shape->powerScale != 1.0f)
        w.writeAttribute(QStringLiteral("PowerScale"), general(double(shape->powerScale) * 100.0, kShortDigits));
    if (!shape->parent && shape->isLocked())
        w.writeAttribute(QStringLiteral("Locked"), QStringLiteral("1"));
    if (const int32_t id = document->shapeIds.value(shape, -1); id >= 0)
        w.writeAttribute(QStringLiteral("ShapeID"), QString::number(id));
    if (shape->hasState(ShapeState::usedByOther) && shape->usedBy) {
        if (const auto it = document->shapeIds.constFind(shape->usedBy); it != document->shapeIds.constEnd())
            w.writeAttribute(QStringLiteral("UsedByID"), QString::number(it.value()));
    }
    if (kind != ShapeKind::Array && shape->arrayOwner) {
        if (const auto it = document->arrayIds.constFind(shape->arrayOwner); it != document->arrayIds.constEnd())
            w.writeAttribute(QStringLiteral("VArrayID"), QString::number(it.value()));
    }
    if (writesStartAndDirection(kind)) {
        if (PathShape *outline = shape->outlinePath()) {
            if (outline->StartV != -1)
                w.writeAttribute(QStringLiteral("StartV"), QString::number(outline->StartV));
            if (outline->Direction != 0)
                w.writeAttribute(QStringLiteral("Direction"), QString::number(outline->Direction));
        }
    }

    int32_t vertId = -1;
    int32_t primId = -1;
    PathShape *path = kind == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
    if (path && formatVersion == 1 && allowSharing) {
        vertId = savedIdOf(document->vertexPool, path->verts.digest());
        primId = savedIdOf(document->primPool, path->prims.digest());
        if (vertId >= 0)
            w.writeAttribute(QStringLiteral("VertID"), QString::number(vertId));
        if (primId >= 0)
            w.writeAttribute(QStringLiteral("PrimID"), QString::number(primId));
    }
    writePrimitiveAttributes(shape, w);
    shapexml::writeKindAttributes(document, shape, formatVersion, w);

    w.writeTextElement(QStringLiteral("XForm"), formatTransform(shape->transform));
    if (shape->hasState(ShapeState::tabsManual1) && !shape->tabs1.isEmpty()) {
        QByteArray tabs;
        for (const Point2 &p : std::as_const(shape->tabs1)) {
            appendGeneral(tabs, p.x, kGeometryDigits);
            tabs.append(',');
            appendGeneral(tabs, p.y, kGeometryDigits);
            tabs.append(' ');
        }
        w.writeTextElement(QStringLiteral("Tabs"), QString::fromLatin1(tabs));
    }
    if (path)
        writePathGeometry(document, *path, formatVersion, vertId, primId, w);
    shapexml::writeKindChildren(document, shape, formatVersion, w);
    w.writeEndElement();
}

void writeShapeList(LaserDocument *document, const MinList &shapeList, int32_t formatVersion,
                    QXmlStreamWriter &writer)
{
    for (MinNode *n = shapeList.head; n; n = n->next) {
        Shape *s = static_cast<Shape *>(n);
        if (s->kind() == ShapeKind::Path && static_cast<PathShape *>(s)->primCount() == 0)
            continue;
        if (s->kind() == ShapeKind::Array && static_cast<ArrayShape *>(s)->sources.isEmpty())
            continue;
        writeShapeElement(document, s, formatVersion, writer, QStringLiteral("Shape"), true);
    }
}
