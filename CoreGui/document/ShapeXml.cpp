/*
 * Reads shape elements into Shape objects and writes them back, in a stream form and in a faster
 * byte form for top-level paths. Both readers pass through readShapeAttributes and
 * finishShapeRead, and both writers must give the same layout. Paths carry their geometry as
 * separate elements in format 0 and as compact lists in format 1, where later paths can name an
 * earlier list by id. The id tables, geometry pools, shape counter and warnings live in the
 * document, so elements have to be read in file order. Vertices must be in place before
 * primitives, whose indices are checked against the vertex count.
 */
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

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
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

// Hands back a new object the caller must own at once. Null means the name is not one of these;
// readNestedShape then tries createKindShape before it reports a bad type.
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

// Keeps a file's index within 0 to 31. Negative values become 0 and 0 to 30 pass through; above
// that parity decides, so 31 and 33 give 31 while 32 gives 30.
int32_t foldLayerIndex(int32_t index)
{
    if (index < 0)
        return 0;
    if (index >= kFirstFoldedIndex)
        return (index % 2 == 0) ? kEvenToolIndex : kOddToolIndex;
    return index;
}

// Relies on the numeric order of ShapeKind: every kind numbered from Path to DualStar is included.
// A kind inserted between them would be included without any change here.
bool hasStartAndDirection(int kind)
{
    return kind >= ShapeKind::Path && kind <= ShapeKind::DualStar;
}

// Text is excluded on writing only; the read side asks hasStartAndDirection and so is the more
// lenient of the two.
bool writesStartAndDirection(int kind)
{
    return hasStartAndDirection(kind) && kind != ShapeKind::Text;
}

// A reader error persists once raised, and this is called after each child and again at each
// enclosing level. Going through addLoadWarning keeps one malformed spot from filling the list
// with the same message.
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

// These characters start the next item of a vertex list, so numbers need no separator before them.
// 'e', '+' and '-' are absent, which keeps a number like 1e-05 in one token.
bool isNumberEnd(char c)
{
    return c == ' ' || c == 'S' || c == 'T' || c == 'V' || c == 'c';
}

// A letter ends an index just as a space does, so in "L0 1B1 2" the second index of the first
// primitive ends at 'B'.
bool isIntegerEnd(char c)
{
    return c == ' ' || c == 'B' || c == 'L' || c == 'N' || c == 'V';
}

// One token from pos: a single leading space skipped, then up to an end character or the end.
// False when it is longer than a list token may be.
template <typename IsEnd>
bool nextToken(const char *&pos, const char *end, const char *&tokBegin, const char *&tokEnd, IsEnd isEnd)
{
    // Only one space is skipped. A second one is itself an end character for both tests, so the
    // token comes out empty.
    if (pos < end && *pos == ' ')
        ++pos;
    tokBegin = pos;
    while (pos < end && !isEnd(*pos))
        ++pos;
    tokEnd = pos;
    // An overlong token has already been stepped over when this returns false, so the caller can
    // reject the item and carry on from the right place.
    return tokEnd - tokBegin <= kMaxListTokenLength;
}

// The shared-list step of a path after its children: a primitive list by id, and a check that
// every primitive names one of the path's own vertices (lists taken by id were checked only
// against the path that first carried them).
void finishPathGeometry(LaserDocument *document, PathShape &path, shapexml::ReadState &state, int64_t line)
{
    // PrimID is resolved only now because a PrimList child takes precedence over it. In a sharing
    // document the pool supplies the list, and primsPooled spares finishShapeRead from interning
    // it again; otherwise the document's own table is asked. An unknown id leaves the path without
    // primitives.
    if (state.primId >= 0 && path.primCount() == 0) {
        if (document->shareGeometry) {
            path.prims = document->primPool.primListById(state.primId);
            state.primsPooled = !path.prims.isEmpty();
        } else if (const auto it = document->primListsById.constFind(state.primId);
                   it != document->primListsById.constEnd()) {
            path.prims = it.value();
        }
    }
    // A list first carried by a five-vertex path may use index 4, which a four-vertex path naming
    // the same list doesn't have. The whole list is let go, not just the bad entry, and
    // finishShapeRead then drops the path as empty.
    if (!path.hasValidIndices()) {
        addLoadWarning(document, QStringLiteral("Error: prim uses bad vert index (line %1)").arg(line));
        path.prims.release();
        state.primsPooled = false;
    }
}

void applyVertList(LaserDocument *document, const QByteArray &text, PathShape &path, int32_t vertId, bool &pooled)
{
    // A list given here replaces one named by id, so the path never mixes two lists.
    path.verts.release();
    // Detached from the pool while it is filled. The pool is attached again below, once the list
    // is complete, because interning goes by the content.
    path.verts.pool = nullptr;
    path.verts.items.reserve(std::count(text.cbegin(), text.cend(), 'V')); // one per vertex
    parseVertexList(text, path);
    if (document->shareGeometry) {
        path.verts.pool = &document->vertexPool;
        document->vertexPool.intern(path.verts, vertId);
        pooled = true;
    } else if (vertId >= 0) {
        // Without sharing, the list is kept under its id so that later elements with the same
        // VertID can take it. The element that carries the list therefore has to come before those
        // that only name it.
        document->vertexListsById.insert(vertId, path.verts);
    }
}

// A vertex list read ahead of the element (preparePathLists) goes in as applyVertList would
// have put it: in place of any list named by id, interned under the digest taken with it.
void applyPreparedVerts(LaserDocument *document, PreparedPathLists &prepared, PathShape &path,
                        int32_t vertId, bool &pooled)
{
    path.verts.release();
    path.verts.pool = nullptr;
    // Moves the list out, so a PreparedPathLists can be applied only once.
    path.verts.items = std::move(prepared.verts);
    if (document->shareGeometry) {
        path.verts.pool = &document->vertexPool;
        // The digest is computed only when preparePathLists ran with `withDigests`. A sharing
        // document therefore needs lists prepared that way, or the list would be interned under a
        // digest that doesn't belong to it.
        document->vertexPool.internDigested(path.verts, vertId, prepared.vertDigest);
        pooled = true;
    } else if (vertId >= 0) {
        document->vertexListsById.insert(vertId, path.verts);
    }
}

void applyPreparedPrims(LaserDocument *document, PreparedPathLists &prepared, PathShape &path,
                        int32_t primId, bool &pooled)
{
    path.prims.release();
    path.prims.pool = nullptr;
    // These indices were checked against the vertex list prepared with them, so both lists must go
    // into the same path, vertices first.
    path.prims.items = std::move(prepared.prims);
    if (document->shareGeometry) {
        path.prims.pool = &document->primPool;
        document->primPool.internDigested(path.prims, primId, prepared.primDigest);
        pooled = true;
    } else if (primId >= 0) {
        document->primListsById.insert(primId, path.prims);
    }
}

void applyPrimList(LaserDocument *document, const QByteArray &text, PathShape &path, int32_t primId, bool &pooled)
{
    path.prims.release();
    path.prims.pool = nullptr;
    // Indices are checked against the vertices the path has at this moment, from its VertID or an
    // earlier VertList. If it has none yet, every primitive is rejected.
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
    // An array takes no cut setting from its attributes, and the writers likewise leave CutIndex
    // out for it.
    if (shape->kind() == ShapeKind::Array)
        return;
    shape->cutSetting = cutSettingAt(foldLayerIndex(index), image);
}

void readPrimitiveAttributes(const QXmlStreamAttributes &a, Shape *shape)
{
    // An absent attribute reads as 0 here, not as the default of the shape class. Kinds not listed
    // are left untouched.
    switch (shape->kind()) {
    case ShapeKind::Ellipse: {
        auto *s = static_cast<EllipseShape *>(shape);
        s->halfWidth = attributeReal(a, u"Rx", 0.0f);
        s->halfHeight = attributeReal(a, u"Ry", 0.0f);
        break;
    }
    case ShapeKind::Rect: {
        auto *s = static_cast<RectShape *>(shape);
        // The file holds the full width and height, the shape the halves: W="30" gives halfWidth
        // 15. The radii of the other kinds are stored as they are.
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
        // Doubled to undo the halving on reading, so halfWidth 15 is written as W="30".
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
template <typename List>
int32_t savedIdOf(const SharedListPool &pool, const List &list)
{
    // An empty pool is taken as a save without sharing, and no lookup is made.
    return pool.size() == 0 ? -1 : pool.savedIndexOf(list);
}

void writeVertexElements(const PathShape &path, QXmlStreamWriter &w)
{
    for (int i = 0; i < path.vertCount(); ++i) {
        const PathVertex &v = path.verts.at(i);
        w.writeEmptyElement(QStringLiteral("V"));
        w.writeAttribute(QStringLiteral("vx"), general(v.vx, kGeometryDigits));
        w.writeAttribute(QStringLiteral("vy"), general(v.vy, kGeometryDigits));
        // An absent control value means (1, 0) in this format, so only other values are written.
        // The compact list differs: there an absent value means 0, and the two rules must not be
        // mixed.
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
    // Any other version gets no geometry at all, just as readNestedShape reads no children for it.
    if (formatVersion != 1)
        return;
    // The first path with a given id writes the list and the rest only name it: of two paths with
    // id 3, both carry VertID="3" but only the first has a VertList. writtenIds must be empty when
    // a save starts, or lists the file needs would be left out.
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

// The view points into `attrs`, which has to outlive it. A null view means absent, and the number
// look-ups below rely on that to choose between their `absent` value and a conversion.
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

// `absent` covers only a missing attribute. One that is present but empty or not a number, such as
// "12x", reads as 0.
int32_t attributeInt(const QXmlStreamAttributes &attrs, QStringView name, int32_t absent)
{
    const QStringView text = attrValue(attrs, name);
    if (text.isNull())
        return absent;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// Overflow, "nan" and "inf" read as 0, so no non-finite value from an attribute gets into the
// geometry. As with integers, `absent` applies only when the attribute is missing.
float attributeReal(const QXmlStreamAttributes &attrs, QStringView name, float absent)
{
    const QStringView text = attrValue(attrs, name);
    if (text.isNull())
        return absent;
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// Only a repeat of the latest warning is dropped: A, A, B, A is kept as A, B, A. A null document
// is accepted and nothing is noted.
void addLoadWarning(LaserDocument *document, const QString &text)
{
    if (!document)
        return;
    if (document->loadWarnings.isEmpty() || document->loadWarnings.constLast() != text)
        document->loadWarnings.append(text);
}

// Stands in for readElementText followed by a conversion, and like it leaves the reader on the
// element's end tag. Outside a start tag it returns nothing and moves nothing.
QByteArray readElementUtf8(QXmlStreamReader &reader)
{
    if (!reader.isStartElement())
        return {};
    // The usual element is one run of text, converted straight from the reader's buffer.
    // Further runs (split by comments or sections) join in UTF-16 as readElementText does;
    // valid UTF-16 comes back from UTF-8 unchanged, any other first run is kept as it was.
    QByteArray utf8;
    QString joined;
    bool inUtf16 = false;
    bool first = true;
    const auto take = [&](QStringView piece) {
        if (first) {
            first = false;
            // Converting a lone surrogate to UTF-8 would replace it, and a half split across two
            // runs could then no longer be joined. Such a first run stays in UTF-16 until the
            // whole text is together.
            if (piece.isValidUtf16()) {
                utf8 = piece.toUtf8();
            } else {
                joined = piece.toString();
                inUtf16 = true;
            }
            return;
        }
        // Only a second run pays for the joined string: for "abc", a comment and "def", the first
        // run is turned back to UTF-16 here and the second added to it, giving "abcdef".
        if (!inUtf16) {
            joined = QString::fromUtf8(utf8);
            inUtf16 = true;
        }
        joined.append(piece);
    };
    const auto result = [&]() { return inUtf16 ? joined.toUtf8() : utf8; };
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            take(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            return result();
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            break;
        default:
            // A child element lands here and raises an error, as does any other unexpected token.
            // An error the reader already has is kept, and the text gathered so far is still
            // returned.
            if (!reader.hasError())
                reader.raiseError(QCoreApplication::translate("QXmlStream", "Expected character data."));
            return result();
        }
    }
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
    // Any non-zero value is stored as 1.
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
    // The count covers the vertices read so far, so in format 0 a P element must follow the V
    // elements it names. A bad index adds nothing and returns false, for the caller to warn about.
    const int n = path.vertCount();
    if (p.p0 < 0 || p.p0 >= n || p.p1 < 0 || p.p1 >= n)
        return false;
    path.prims.append(p);
    return true;
}

namespace {

// Scans marker by marker: 'V' opens a vertex, and it is appended when the next 'V' or the end of
// the text closes it. "V1 2c0x3V4 5S" gives (1, 2) with c0x 3, then (4, 5) with sm 1. Items found
// before the first 'V' are consumed but stored nowhere.
void parseVertexItems(const char *pos, const char *end, QList<PathVertex> &items)
{
    PathVertex v;
    bool open = false;
    bool good = true;
    const auto number = [&](float &out) {
        // A plain number that ends where its token ends is the token, read as
        // parseListNumber reads it, in one pass.
        const char *b = pos < end && *pos == ' ' ? pos + 1 : pos;
        float plain = 0.0f;
        // The fast scan counts only if it stops where the token stops. If it breaks off in the
        // middle, pos is still unmoved and the slower route below reads the whole token from its
        // start.
        if (const char *e = shapexml::scanPlainListNumber(b, end, plain);
            e && (e == end || isNumberEnd(*e)) && e - b <= kMaxListTokenLength) {
            pos = e;
            out = plain;
            return;
        }
        const char *e = nullptr;
        // An overlong number spoils the whole vertex: `good` stays false until the next 'V', and
        // close then leaves the vertex out. The rest of its text is still consumed.
        if (!nextToken(pos, end, b, e, isNumberEnd)) {
            good = false;
            out = 0.0f;
            return;
        }
        out = parseListNumber(b, e);
    };
    const auto close = [&]() {
        if (open && good)
            items.append(v);
        open = false;
    };
    while (pos < end) {
        const char c = *pos;
        if (c == 'V') {
            close();
            ++pos;
            v = PathVertex{};
            // The compact form omits zero control values, so a new vertex starts with zeros here
            // and not with the (1, 0) of format 0.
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
            // Steps over the marker so that the '0' or '1' in it is not taken for part of the
            // number. The number is read even when no vertex is open, which keeps the scan in
            // step.
            pos += 3;
            float value = 0.0f;
            number(value);
            if (open) {
                float &target = first ? (x ? v.c0x : v.c0y) : (x ? v.c1x : v.c1y);
                target = value;
            }
        } else {
            // Unknown characters are passed over one at a time, so the loop moves forward whatever
            // the text holds.
            ++pos;
        }
    }
    close();
}

// `n` is the vertex count. The two words stand for a chain over all vertices: with n = 4,
// "LineClosed" gives 0-1, 1-2, 2-3 and 3-0, and "LineOpen" leaves out the last. Any other text is
// read as a letter and two indices per primitive.
void parsePrimitiveItems(const QByteArray &text, int n, QList<PathPrimitive> &items)
{
    const bool open = text == "LineOpen";
    if (open || text == "LineClosed") {
        for (int i = 0; i + 1 < n; ++i)
            items.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
        if (!open && n > 0)
            items.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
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
            // nextToken stands before && so that it runs even after a bad first index. Otherwise
            // the second index would stay unread.
            good = nextToken(pos, end, b, e, isIntegerEnd) && good;
            out = parseListInteger(b, e);
        }
        // A primitive with an overlong token or an index outside 0 to n - 1 is left out without a
        // warning; the others keep their order.
        if (good && idx[0] >= 0 && idx[0] < n && idx[1] >= 0 && idx[1] < n)
            items.append(PathPrimitive{c == 'B' ? PathPrimitive::Cubic : PathPrimitive::Line, idx[0], idx[1]});
    }
}

} // namespace

// Appends to what the path already holds, so the caller empties the list first, as applyVertList
// does.
void parseVertexList(const QByteArray &text, PathShape &path)
{
    parseVertexItems(text.constData(), text.constData() + text.size(), path.verts.items);
}

void parsePrimitiveList(const QByteArray &text, PathShape &path)
{
    parsePrimitiveItems(text, path.vertCount(), path.prims.items);
}

QByteArray formatVertexList(const PathShape &path)
{
    QByteArray out;
    out.reserve(path.vertCount() * kVertexTextReserve);
    appendVertexList(out, path);
    return out;
}

void appendVertexList(QByteArray &out, const PathShape &path)
{
    // Written in place: room for the longest vertex text, cut back to what was written.
    constexpr qsizetype kLongestVertex = 1 + 2 * kGeneralTextMax + 4 * (3 + kGeneralTextMax) + 1;
    const qsizetype start = out.size();
    out.resize(start + path.vertCount() * kLongestVertex);
    char *const begin = out.data();
    char *p = begin + start;
    const auto control = [&p](char which, char axis, float value) {
        // Zero is left out because parseVertexItems starts each control value at zero. Negative
        // zero compares equal to zero and is left out too.
        if (value != 0.0f) {
            *p++ = 'c';
            *p++ = which;
            *p++ = axis;
            p = writeGeneral(p, value, kGeometryDigits);
        }
    };
    for (int i = 0; i < path.vertCount(); ++i) {
        const PathVertex &v = path.verts.at(i);
        *p++ = 'V';
        p = writeGeneral(p, v.vx, kGeometryDigits);
        *p++ = ' ';
        p = writeGeneral(p, v.vy, kGeometryDigits);
        control('0', 'x', v.c0x);
        control('0', 'y', v.c0y);
        control('1', 'x', v.c1x);
        control('1', 'y', v.c1y);
        if (v.sm != 0)
            *p++ = 'S';
    }
    out.resize(p - begin);
}

// Uses a short word where the primitives are just a chain of lines through the vertices in order.
// With four vertices, 0-1, 1-2, 2-3 becomes "LineOpen", and a further 3-0 makes it "LineClosed". A
// cubic, another order or an unused vertex leads to the explicit form, such as "L0 1B1 2".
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
            // The last primitive is left to the tests below, since it is the one that tells a
            // closed chain from an open one.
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
    // Enough for any 32-bit value, whose longest text has 11 characters, so to_chars cannot run
    // out of room. No separator follows the second index, because the next letter ends it.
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
    parseTransformText(reader.readElementText(), matrix);
}

// Starts from the identity, so missing trailing values keep theirs: "2 0 0 2" scales by two and
// moves nothing. A value that can't be read or is not finite becomes 0, and anything after the
// sixth is ignored.
void parseTransformText(const QString &text, Matrix2x3 &matrix)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    float v[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6 && i < parts.size(); ++i) {
        bool ok = false;
        const float f = parts.at(i).toFloat(&ok);
        v[i] = ok && std::isfinite(f) ? f : 0.0f;
    }
    matrix = Matrix2x3(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The order is that of the Matrix2x3 constructor used on reading. Single spaces between the values
// and none at the ends let parseTransformBytes take its fast route.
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

// A part without exactly two fields is skipped, while an unreadable coordinate becomes 0 and the
// point stays: "1,2 5 x,4" gives (1, 2) and (0, 4). Points are added to the list, which is not
// cleared first.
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

namespace {

// The byte reader's attributes under the same look-ups; a value that is not a plain decimal
// integer goes through the same conversion as the stream reader's.
const RawShapeElement::Attribute *findAttr(const RawShapeElement &element, QStringView name)
{
    for (const RawShapeElement::Attribute &attr : element.attributes) {
        if (attr.name.end - attr.name.begin != name.size())
            continue;
        bool same = true;
        // The bytes are widened through uchar, because a signed char above 0x7F would otherwise
        // turn into a different UTF-16 unit.
        for (qsizetype i = 0; i < name.size() && same; ++i)
            same = char16_t(uchar(attr.name.begin[i])) == name[i].unicode();
        if (same)
            return &attr;
    }
    return nullptr;
}

QString attrString(const RawShapeElement::Attribute &attr)
{
    return QString::fromLatin1(attr.value.begin, attr.value.end - attr.value.begin);
}

bool hasAttr(const RawShapeElement &element, QStringView name)
{
    return findAttr(element, name) != nullptr;
}

// Digits beyond these may leave 32 bits.
constexpr int kPlainIntegerDigits = 9;

// Must agree with the stream reader's version: missing gives `absent`, unreadable gives 0. Short
// decimals are converted in place without making a string; "-12" is noted as negative, builds up 1
// and then 12, and returns -12.
int32_t attributeInt(const RawShapeElement &element, QStringView name, int32_t absent)
{
    const RawShapeElement::Attribute *attr = findAttr(element, name);
    if (!attr)
        return absent;
    const char *p = attr->value.begin;
    const char *end = attr->value.end;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const qsizetype digits = end - p;
    // The length is tested before *p is read, so an empty value is not dereferenced. Nine digits
    // reach at most 999999999, which fits; longer values and ones with a leading zero go to toInt.
    bool plain = digits >= 1 && digits <= kPlainIntegerDigits && (*p != '0' || digits == 1);
    int32_t v = 0;
    // A non-digit may leave a meaningless v, but it also clears `plain`, which ends the loop and
    // sends the text to the general conversion.
    for (const char *q = p; plain && q < end; ++q) {
        plain = *q >= '0' && *q <= '9';
        v = v * 10 + (*q - '0');
    }
    if (plain)
        return negative ? -v : v;
    bool ok = false;
    const int parsed = attrString(*attr).toInt(&ok);
    return ok ? parsed : 0;
}

float attributeReal(const RawShapeElement &element, QStringView name, float absent)
{
    const RawShapeElement::Attribute *attr = findAttr(element, name);
    if (!attr)
        return absent;
    bool ok = false;
    const float v = attrString(*attr).toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// A fast route for text in the shape formatTransform writes. Anything else goes unchanged to
// parseTransformText, so the rules for short or faulty input exist in one place only.
void parseTransformBytes(const char *begin, const char *end, Matrix2x3 &matrix)
{
    constexpr int kTransformValues = 6;
    float v[kTransformValues];
    int count = 0;
    const char *p = begin;
    // Six values between single spaces, nothing before or after.
    while (count < kTransformValues && p < end && *p != ' ') {
        const char *stop = p;
        while (stop < end && *stop != ' ')
            ++stop;
        if (!shapexml::parsePlainDecimal(p, stop, v[count]))
            break;
        ++count;
        p = stop;
        if (p < end && count < kTransformValues)
            ++p;
    }
    // The values count only if all six were read and nothing follows. With a seventh value p stops
    // at the space before it, and the general parser then ignores the extra one. It also means
    // that no unset entry of v is used.
    if (count == kTransformValues && p == end) {
        matrix = Matrix2x3(v[0], v[1], v[2], v[3], v[4], v[5]);
        return;
    }
    parseTransformText(QString::fromLatin1(begin, end - begin), matrix);
}

} // namespace

namespace shapexml {

// The common attributes in the order they take effect, then a path's list ids or another
// kind's own attributes. Returns the layer index the attributes gave.
template <typename Attrs>
int32_t readShapeAttributes(LaserDocument *document, const Attrs &a, Shape *shape, GroupShape *parent,
                            ReadState &state)
{
    // Sequence number, order, layer, power, lock, identity.
    shape->shapeIndex = document->shapeCounter++;
    if (hasAttr(a, u"CutOrder"))
        shape->cutOrder = attributeInt(a, u"CutOrder", 0);
    // CutIndex wins over LayerIndex, and a shape with neither goes on layer 0.
    int32_t layerIndex = 0;
    if (hasAttr(a, u"CutIndex"))
        layerIndex = attributeInt(a, u"CutIndex", 0);
    else if (hasAttr(a, u"LayerIndex"))
        layerIndex = attributeInt(a, u"LayerIndex", 0);
    applyLayerIndex(shape, layerIndex, shape->kind() == ShapeKind::Bitmap);
    // The file holds a percentage and the shape a factor: "50" becomes 0.5. Without the attribute
    // the shape keeps the factor it was made with.
    if (hasAttr(a, u"PowerScale"))
        shape->powerScale = attributeReal(a, u"PowerScale", 100.0f) / 100.0f;
    // Only a shape without a parent takes a lock of its own; the writers follow the same rule.
    if (!parent && hasAttr(a, u"Locked"))
        shape->setState(ShapeState::locked, attributeInt(a, u"Locked", 0) != 0);
    // The tables hold the bare pointer although the shape may still turn out empty.
    // finishShapeRead therefore calls forgetShape before a dropped shape is destroyed.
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
            // The first shape with a number waits in the pending list and the second one is linked
            // to it. A shape that carries the same number in both attributes would find itself,
            // which this test rules out.
            if (earlier.first != shape)
                document->linkShapes(earlier.first, shape);
        } else {
            addPendingLink(PendingLink{shape, nullptr, number});
        }
        // `name` is a bare pointer, so a plain == would compare addresses; the string view
        // compares the characters.
        if (name == std::u16string_view(u"UsesShape"))
            shape->setState(ShapeState::hasPartner, true);
    }

    // Array membership and the kind's attributes.
    state.arrayId = hasAttr(a, u"VArrayID") ? attributeInt(a, u"VArrayID", -1) : -1;
    const int kind = shape->kind();
    PathShape *path = kind == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
    if (path) {
        state.primId = attributeInt(a, u"PrimID", -1);
        state.vertId = attributeInt(a, u"VertID", -1);
        // Vertices named by id are fetched before the children are read, because a PrimList child
        // is checked against them. PrimID only has to be remembered here and is resolved in
        // finishPathGeometry. A VertList child still replaces the list taken now.
        if (state.vertId >= 0) {
            if (document->shareGeometry) {
                path->verts = document->vertexPool.vertexListById(state.vertId);
                state.vertsPooled = !path->verts.isEmpty();
            } else if (const auto it = document->vertexListsById.constFind(state.vertId);
                       it != document->vertexListsById.constEnd()) {
                path->verts = it.value();
            }
        }
    } else if constexpr (std::is_same_v<Attrs, QXmlStreamAttributes>) {
        // Compiled only for stream attributes. The byte route builds nothing but paths, so it has
        // no use for the other kinds' attributes.
        readPrimitiveAttributes(a, shape);
        readKindAttributes(document, a, shape, state);
    }

    // Sources of an array, handed over after the file.
    if (kind != ShapeKind::Array && state.arrayId >= 0)
        document->arraySources[state.arrayId].append(shape);

    // Where the outline's cut starts and which way it runs.
    if (hasStartAndDirection(kind) && (hasAttr(a, u"StartV") || hasAttr(a, u"Direction"))) {
        // A shape that offers no outline ignores both attributes.
        if (PathShape *outline = shape->outlinePath()) {
            if (hasAttr(a, u"StartV"))
                outline->StartV = attributeInt(a, u"StartV", 0);
            if (hasAttr(a, u"Direction"))
                outline->Direction = attributeInt(a, u"Direction", 0);
        }
    }

    // Kept by readNestedShape as the fallback for a CutIndex or LayerIndex child whose value can't
    // be read.
    return layerIndex;
}

// After the children: a path's shared lists, the kinds' fix-ups, and the shape handed out
// unless it came out empty.
Shape *finishShapeRead(LaserDocument *document, std::unique_ptr<Shape> &owned, PathShape *path,
                       ReadState &state, int64_t line)
{
    Shape *shape = owned.get();
    // Comes before interning, since it may still supply the primitive list or throw it away.
    if (path)
        finishPathGeometry(document, *path, state, line);

    // Interning; a list interned while its element was read is not hashed again.
    if (document->shareGeometry && path) {
        // Lists already interned while reading are left alone. The rest, such as those built from
        // V and P elements, are interned now; -1 says that no file id goes with them.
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
    // `owned` still holds the shape, so the caller's unique_ptr deletes it. The document's
    // references have to be removed before that happens.
    if (state.drop) {
        forgetShape(document, shape);
        return nullptr;
    }
    // From here on the receiver of the pointer is responsible for the shape.
    return owned.release();
}

// Reads one shape and consumes its element whatever the outcome, so the caller can go on with the
// next sibling. Null means the shape was left out: nested too deep, of unknown type, or empty.
Shape *readNestedShape(LaserDocument *document, QXmlStreamReader &reader, GroupShape *parent, int32_t depth)
{
    // Taken before the reader moves on, because both describe the current token only. The type
    // below is a view into this copy, and the line number has to name the start of the element in
    // later warnings.
    const QXmlStreamAttributes a = reader.attributes();
    const int64_t line = reader.lineNumber();
    // Groups come back here through readChildrenInto, so the limit bounds the recursion a deeply
    // nested file can cause. The whole subtree is skipped.
    if (depth > kMaxShapeNesting) {
        addLoadWarning(document, QStringLiteral("shapes nested deeper than %1 levels at line %2 were left out")
                                     .arg(kMaxShapeNesting).arg(line));
        reader.skipCurrentElement();
        return nullptr;
    }

    // The kind.
    const QStringView type = attrValue(a, u"Type");
    std::unique_ptr<Shape> owned;
    // A missing or empty Type means a group, not an error.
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

    PathShape *path = kind == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
    const int32_t layerIndex = readShapeAttributes(document, a, shape, parent, state);

    // Children.
    const int32_t fv = document->formatVersion;
    // For any other version the children are skipped and only the attributes count, so a path has
    // no geometry beyond lists it names by id.
    if (fv == 0 || fv == 1) {
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == u"CutIndex" || name == u"LayerIndex") {
                // The child element overrides the attribute. Starting from the attribute's index
                // keeps that layer if the child's value can't be read.
                int32_t index = layerIndex;
                readValueInt(reader, index);
                applyLayerIndex(shape, index, false);
                reader.skipCurrentElement();
            } else if (name == u"XForm") {
                Matrix2x3 m;
                // Reading the text already leads to the end tag, so no skip follows here or after
                // Tabs and the lists. CutIndex, V and P are read from their start tag and do need
                // one.
                readTransformElement(reader, m);
                shape->setTransform(m);
            } else if (name == u"Tabs") {
                QList<Point2> points;
                parseTabPoints(reader.readElementText(), points);
                shape->setTabPoints(points, true);
            } else if (path && fv == 1 && name == u"VertList") {
                // Replaces any vertices fetched through VertID, and files the new list under that
                // same id for later paths.
                applyVertList(document, readElementUtf8(reader), *path, state.vertId, state.vertsPooled);
            } else if (path && fv == 1 && name == u"PrimList") {
                applyPrimList(document, readElementUtf8(reader), *path, state.primId, state.primsPooled);
            } else if (path && fv == 0 && name == u"V") {
                readVertexElement(reader, *path);
                reader.skipCurrentElement();
            } else if (path && fv == 0 && name == u"P") {
                if (!readPrimitiveElement(reader, *path))
                    document->loadWarnings.append(
                        QStringLiteral("Error: prim uses bad vert index (line %1)").arg(reader.lineNumber()));
                reader.skipCurrentElement();
            } else if (!readKindChild(document, reader, shape, state)) {
                // readKindChild returned false, meaning the child is still to be passed over. When
                // it returns true it has consumed the element itself, and a skip here would
                // swallow more than that.
                reader.skipCurrentElement();
            }
            noteReaderError(document, reader);
        }
        noteReaderError(document, reader);
    } else {
        reader.skipCurrentElement();
    }
    return finishShapeRead(document, owned, path, state, line);
}

// Reads until the group's end tag. Siblings share one depth, and a child that was left out simply
// isn't added.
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

// Does the costly parsing of a path's lists on its own: it reads only the element and fills only
// `out`, so it can run before the element's turn. Steps that depend on file order, such as ids and
// pools, are left to readRawPathElement.
void preparePathLists(const RawShapeElement &element, bool withDigests, PreparedPathLists &out)
{
    out = PreparedPathLists{};
    const int count = int(element.children.size());
    int vertChild = 0;
    while (vertChild < count && element.children[vertChild].kind != RawShapeElement::VertList)
        ++vertChild;
    // Without a vertex list the count would have to come from a VertID, which only the document
    // can resolve. Nothing is prepared, and the ordinary route handles the element.
    if (vertChild == count)
        return;
    const RawShapeElement::Text verts = element.children[vertChild].text;
    // One per vertex, as applyVertList reserves.
    out.verts.reserve(std::count(verts.begin, verts.end, 'V'));
    parseVertexItems(verts.begin, verts.end, out.verts);
    if (withDigests)
        out.vertDigest = PooledVertexList{{out.verts, nullptr}}.digest();
    out.vertChild = vertChild;

    // The search begins after the vertex list. A PrimList ahead of it would be checked against
    // other vertices, so it is not prepared.
    int primChild = vertChild + 1;
    while (primChild < count && element.children[primChild].kind != RawShapeElement::PrimList) {
        if (element.children[primChild].kind == RawShapeElement::VertList)
            return; // the primitive list would see that other list's vertex count
        ++primChild;
    }
    if (primChild == count)
        return;
    const RawShapeElement::Text prims = element.children[primChild].text;
    // fromRawData makes no copy; the bytes belong to the element and are needed only during this
    // call.
    parsePrimitiveItems(QByteArray::fromRawData(prims.begin, prims.end - prims.begin), int(out.verts.size()),
                        out.prims);
    if (withDigests)
        out.primDigest = PooledPrimList{{out.prims, nullptr}}.digest();
    out.primChild = primChild;
}

// Byte counterpart of readNestedShape for a path without a parent. Children are applied in file
// order and a prepared list goes in at its own position, so the result is the same as when
// everything is parsed here. `prepared` may be null, and its lists are moved out when used.
Shape *readRawPathElement(LaserDocument *document, const RawShapeElement &element, PreparedPathLists *prepared)
{
    std::unique_ptr<Shape> owned(new PathShape);
    Shape *shape = owned.get();
    auto *path = static_cast<PathShape *>(shape);
    shapexml::ReadState state;
    shapexml::readShapeAttributes(document, element, shape, nullptr, state);
    for (int index = 0; index < int(element.children.size()); ++index) {
        const RawShapeElement::Child &child = element.children[index];
        if (prepared && index == prepared->vertChild) {
            applyPreparedVerts(document, *prepared, *path, state.vertId, state.vertsPooled);
            continue;
        }
        if (prepared && index == prepared->primChild) {
            applyPreparedPrims(document, *prepared, *path, state.primId, state.primsPooled);
            continue;
        }
        const char *text = child.text.begin;
        const qsizetype size = child.text.end - text;
        switch (child.kind) {
        case RawShapeElement::XForm: {
            Matrix2x3 m;
            parseTransformBytes(text, child.text.end, m);
            shape->setTransform(m);
            break;
        }
        case RawShapeElement::Tabs: {
            QList<Point2> points;
            parseTabPoints(QString::fromLatin1(text, size), points);
            shape->setTabPoints(points, true);
            break;
        }
        case RawShapeElement::VertList:
            // The array only borrows the element's bytes, so the element must stay alive until the
            // list has been parsed.
            applyVertList(document, QByteArray::fromRawData(text, size), *path, state.vertId, state.vertsPooled);
            break;
        case RawShapeElement::PrimList:
            applyPrimList(document, QByteArray::fromRawData(text, size), *path, state.primId, state.primsPooled);
            break;
        }
    }
    return shapexml::finishShapeRead(document, owned, path, state, element.line);
}

void readShapeChildren(LaserDocument *document, QXmlStreamReader &reader, GroupShape *group)
{
    shapexml::readChildrenInto(document, reader, group, 1);
}

namespace {

// The file names a source under the one array it points at. A source that another array
// lists too would come back without that array, so the writer leaves it to its own array,
// says so, and leaves out an array that has no source of its own left: the file then reads
// back as written.
bool namesOwnSources(const ArrayShape &array)
{
    // An array without any sources passes this test; writeShapeList and writeTopLevelShapeList
    // skip it themselves.
    if (array.sources.isEmpty())
        return true;
    qsizetype own = 0;
    for (const Shape *s : array.sources) {
        // Say array A lists two shapes and the second belongs to B. A counts one of its own and is
        // written after a warning, and the second shape carries B's VArrayID. Had both belonged to
        // B, A would not be written.
        if (s->arrayOwner == &array)
            ++own;
        else
            qWarning().noquote()
                << "Project: a shape listed by two arrays is saved as a source of one of them only";
    }
    if (own == 0)
        qWarning().noquote()
            << "Project: an array whose sources all belong to another array is not saved";
    return own > 0;
}

} // namespace

// Attributes have to come before the first child element, since the stream writer can add them
// only to an open start tag. RawPathWriter::append repeats this order for paths, so a change to a
// common attribute is needed in both places.
void writeShapeElement(LaserDocument *document, Shape *shape, int32_t formatVersion,
                       QXmlStreamWriter &w, const QString &elementName, bool allowSharing)
{
    if (!shape || shapexml::skipsWriting(shape))
        return;
    if (shape->kind() == ShapeKind::Array && !namesOwnSources(*static_cast<ArrayShape *>(shape)))
        return;
    const int kind = shape->kind();

    w.writeStartElement(elementName);
    w.writeAttribute(QStringLiteral("Type"), shape->typeName());
    // A shape without a palette entry gets no CutIndex and therefore reads back on layer 0.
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
    // The partner is named by its ShapeID. If it has none in the table, the reference is left out.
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
            // -1 and 0 are treated as unset and not written, so the attributes appear only where
            // they say something.
            if (outline->StartV != -1)
                w.writeAttribute(QStringLiteral("StartV"), QString::number(outline->StartV));
            if (outline->Direction != 0)
                w.writeAttribute(QStringLiteral("Direction"), QString::number(outline->Direction));
        }
    }

    int32_t vertId = -1;
    int32_t primId = -1;
    PathShape *path = kind == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
    // With sharing not allowed both ids stay -1, which makes writePathGeometry write the lists in
    // full.
    if (path && formatVersion == 1 && allowSharing) {
        vertId = savedIdOf(document->vertexPool, path->verts);
        primId = savedIdOf(document->primPool, path->prims);
        if (vertId >= 0)
            w.writeAttribute(QStringLiteral("VertID"), QString::number(vertId));
        if (primId >= 0)
            w.writeAttribute(QStringLiteral("PrimID"), QString::number(primId));
    }
    writePrimitiveAttributes(shape, w);
    shapexml::writeKindAttributes(document, shape, formatVersion, w);

    w.writeTextElement(QStringLiteral("XForm"), formatTransform(shape->transform));
    // Only tabs marked as manual are stored. Each point ends with a space, the last one too, which
    // parseTabPoints ignores because it skips empty parts.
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
        // A path without primitives would be dropped on reading, so it isn't written. Like the
        // next test, this covers the top-level list only.
        if (s->kind() == ShapeKind::Path && static_cast<PathShape *>(s)->primCount() == 0)
            continue;
        if (s->kind() == ShapeKind::Array && static_cast<ArrayShape *>(s)->sources.isEmpty())
            continue;
        writeShapeElement(document, s, formatVersion, writer, QStringLiteral("Shape"), true);
    }
}

namespace {

// Bytes gathered before they go to the device, so that a large save makes few, large writes.
constexpr qsizetype kRawFlushBytes = qsizetype(1) << 20;

// Appends byte text for the path elements of the top-level list, laid out as the
// auto-formatting writer lays out what writeShapeElement asks of it: each element on a new
// line indented one unit per level, text elements on one line, empty elements closed with
// "/>". Every value written here is number or list text, which needs no escaping.
class RawPathWriter
{
public:
    RawPathWriter(LaserDocument *document, int32_t formatVersion, int indentSetting)
        : document(document)
        , formatVersion(formatVersion)
    {
        // The writer's setting: a count of spaces, or of tabs when negative.
        const QByteArray unit = indentSetting < 0 ? QByteArray(-indentSetting, '\t')
                                                  : QByteArray(indentSetting, ' ');
        // The line starts are built once for all shapes. With an indent of 4, a shape starts after
        // a newline and 4 spaces and its children after 8, which assumes that the list sits one
        // level below the root element.
        shapeLine = '\n' + unit;
        childLine = shapeLine + unit;
        typeName = Shape::typeNameOf(ShapeKind::Path).toLatin1();
    }

    // Produces for a path the same attributes, in the same order and under the same conditions, as
    // writeShapeElement. Keep the two in step, or a path's text would depend on whether it stands
    // alone or in a group.
    void append(PathShape *path, QByteArray &out)
    {
        out += shapeLine;
        out += "<Shape Type=\"";
        out += typeName;
        out += '"';
        if (path->cutSetting && path->cutSetting->paletteEntry)
            integer(out, "CutIndex", path->cutSetting->paletteEntry->index);
        if (path->cutOrder != 0)
            integer(out, "CutOrder", path->cutOrder);
        if (path->powerScale != 1.0f)
            real(out, "PowerScale", double(path->powerScale) * 100.0, kShortDigits);
        if (!path->parent && path->isLocked())
            out += " Locked=\"1\"";
        if (const int32_t id = document->shapeIds.value(path, -1); id >= 0)
            integer(out, "ShapeID", id);
        if (path->hasState(ShapeState::usedByOther) && path->usedBy) {
            if (const auto it = document->shapeIds.constFind(path->usedBy); it != document->shapeIds.constEnd())
                integer(out, "UsedByID", it.value());
        }
        if (path->arrayOwner) {
            if (const auto it = document->arrayIds.constFind(path->arrayOwner); it != document->arrayIds.constEnd())
                integer(out, "VArrayID", it.value());
        }
        // The kind needs no test here: Path lies within the range that writesStartAndDirection
        // accepts.
        if (PathShape *outline = path->outlinePath()) {
            if (outline->StartV != -1)
                integer(out, "StartV", outline->StartV);
            if (outline->Direction != 0)
                integer(out, "Direction", outline->Direction);
        }
        int32_t vertId = -1;
        int32_t primId = -1;
        // Top-level paths are written with sharing allowed, so only the format version decides
        // whether list ids are looked up.
        if (formatVersion == 1) {
            vertId = savedIdOf(document->vertexPool, path->verts);
            primId = savedIdOf(document->primPool, path->prims);
            if (vertId >= 0)
                integer(out, "VertID", vertId);
            if (primId >= 0)
                integer(out, "PrimID", primId);
        }
        out += '>';

        openText(out, "XForm");
        const Matrix2x3 &m = path->transform;
        const float v[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
        for (int i = 0; i < 6; ++i) {
            if (i)
                out += ' ';
            appendGeneral(out, v[i], kGeometryDigits);
        }
        out += "</XForm>";
        if (path->hasState(ShapeState::tabsManual1) && !path->tabs1.isEmpty()) {
            openText(out, "Tabs");
            for (const Point2 &p : std::as_const(path->tabs1)) {
                appendGeneral(out, p.x, kGeometryDigits);
                out += ',';
                appendGeneral(out, p.y, kGeometryDigits);
                out += ' ';
            }
            out += "</Tabs>";
        }
        if (formatVersion == 0)
            appendVertexElements(*path, out);
        else if (formatVersion == 1)
            appendLists(*path, vertId, primId, out);
        out += shapeLine;
        out += "</Shape>";
    }

private:
    static void name(QByteArray &out, const char *key)
    {
        out += ' ';
        out += key;
        out += "=\"";
    }

    static void integer(QByteArray &out, const char *key, int32_t value)
    {
        name(out, key);
        char buf[16];
        // to_chars returns the end of the digits, and the difference gives their count. It adds no
        // terminator and doesn't depend on the locale.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
        out += '"';
    }

    static void real(QByteArray &out, const char *key, double value, int digits)
    {
        name(out, key);
        appendGeneral(out, value, digits);
        out += '"';
    }

    void openText(QByteArray &out, const char *element) const
    {
        out += childLine;
        out += '<';
        out += element;
        out += '>';
    }

    // Byte form of writeVertexElements, with the same (1, 0) rule for omitted control values.
    void appendVertexElements(const PathShape &path, QByteArray &out) const
    {
        for (int i = 0; i < path.vertCount(); ++i) {
            const PathVertex &v = path.verts.at(i);
            out += childLine;
            out += "<V";
            real(out, "vx", v.vx, kGeometryDigits);
            real(out, "vy", v.vy, kGeometryDigits);
            if (v.c0x != kV0ControlX)
                real(out, "c0x", v.c0x, kGeometryDigits);
            if (v.c0y != kV0ControlY)
                real(out, "c0y", v.c0y, kGeometryDigits);
            if (v.c1x != kV0ControlX)
                real(out, "c1x", v.c1x, kGeometryDigits);
            if (v.c1y != kV0ControlY)
                real(out, "c1y", v.c1y, kGeometryDigits);
            if (v.sm != 0)
                integer(out, "sm", v.sm);
            out += "/>";
        }
        for (int i = 0; i < path.primCount(); ++i) {
            const PathPrimitive &p = path.prims.at(i);
            out += childLine;
            out += p.isCubic() ? "<P T=\"B\"" : "<P T=\"L\"";
            integer(out, "p0", p.p0);
            integer(out, "p1", p.p1);
            out += "/>";
        }
    }

    // Uses the same writtenIds as writePathGeometry. A list already written for a path inside a
    // group is therefore only named here, and the other way round.
    void appendLists(const PathShape &path, int32_t vertId, int32_t primId, QByteArray &out) const
    {
        if (vertId < 0 || !document->vertexPool.writtenIds.contains(vertId)) {
            if (vertId >= 0)
                document->vertexPool.writtenIds.insert(vertId);
            openText(out, "VertList");
            appendVertexList(out, path);
            out += "</VertList>";
        }
        if (primId < 0 || !document->primPool.writtenIds.contains(primId)) {
            if (primId >= 0)
                document->primPool.writtenIds.insert(primId);
            openText(out, "PrimList");
            out += formatPrimitiveList(path);
            out += "</PrimList>";
        }
    }

    LaserDocument *document;
    int32_t formatVersion;
    QByteArray shapeLine;
    QByteArray childLine;
    QByteArray typeName;
};

// False means that the device took fewer bytes than offered. The buffer is emptied in that case
// too, so the block isn't offered again; an empty buffer counts as success.
bool flushRaw(QIODevice *device, QByteArray &pending)
{
    if (pending.isEmpty())
        return true;
    const bool ok = device->write(pending) == pending.size();
    pending.resize(0); // keeps the allocation for the next block
    return ok;
}

} // namespace

// Mixes bytes written straight to the device with elements from the stream writer. The writer must
// not have a start tag still open on entry: it adds the closing '>' only with its next output, so
// raw bytes would land inside the tag.
bool writeTopLevelShapeList(LaserDocument *document, const MinList &shapeList, int32_t formatVersion,
                            QXmlStreamWriter &writer)
{
    // Raw output needs a device and imitates auto-formatted text only. Without either, the stream
    // writer does everything.
    QIODevice *device = writer.device();
    if (!device || !writer.autoFormatting()) {
        writeShapeList(document, shapeList, formatVersion, writer);
        return true;
    }
    RawPathWriter raw(document, formatVersion, writer.autoFormattingIndent());
    QByteArray pending;
    // A block is flushed only after the path that takes it past the limit, so a quarter is added:
    // 1048576 + 262144 bytes. A path that fits in the extra room causes no reallocation.
    pending.reserve(kRawFlushBytes + kRawFlushBytes / 4);
    bool ok = true;
    for (MinNode *n = shapeList.head; n; n = n->next) {
        Shape *s = static_cast<Shape *>(n);
        if (s->kind() == ShapeKind::Path && static_cast<PathShape *>(s)->primCount() == 0)
            continue;
        if (s->kind() == ShapeKind::Array && static_cast<ArrayShape *>(s)->sources.isEmpty())
            continue;
        if (s->kind() == ShapeKind::Path) {
            raw.append(static_cast<PathShape *>(s), pending);
            // flushRaw stands before && so that later blocks are still written after a failure,
            // while `ok` remembers that one occurred.
            if (pending.size() >= kRawFlushBytes)
                ok = flushRaw(device, pending) && ok;
            continue;
        }
        // The writer goes straight to the device: what was gathered must be there first.
        ok = flushRaw(device, pending) && ok;
        // Groups and the other kinds take the general route. The nested paths among them share the
        // writtenIds, so the order of the list decides which path carries a shared list.
        writeShapeElement(document, s, formatVersion, writer, QStringLiteral("Shape"), true);
    }
    // Writes the last, partly filled block, and reports success only if every flush succeeded.
    return flushRaw(device, pending) && ok;
}
