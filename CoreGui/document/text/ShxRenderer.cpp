/*
 * Reads three kinds of SHX file into one glyph table and runs the glyphs' byte programs to draw or
 * measure text. parse picks the reader by the file's signature, swaps in the new table and
 * measures the font; setSize then derives the scale from that measurement. shapeOutline, shapeText
 * and measure all go through drawText and drawGlyph, which pass the pen position, vector scale and
 * position stack along in members. Even measuring therefore changes the renderer for a while, and
 * one instance cannot be used by two threads at once.
 */
#include "document/text/ShxRenderer.h"

#include "core/geometry/Units.h"
#include "document/shapes/PathShape.h"

#include <QChar>
#include <QDebug>
#include <QFile>

#include <cmath>

namespace {
constexpr int kMinFileSize = 21;          // a file of 20 bytes or fewer holds no font
constexpr int kShapesHeaderSize = 30;     // header, count at 28, index from 30
constexpr int kShapesCountOffset = 28;
constexpr int kBigFontHeaderSize = 31;    // header, escape-range count at 29, ranges from 31
constexpr int kBigFontRangeCountOffset = 29;
constexpr int kBigFontIndexEntrySize = 8; // code, length, offset
constexpr int kUniFontHeaderSize = 29;    // header, record count at 25
constexpr int kUniFontCountOffset = 25;
constexpr quint32 kUniFontMaxRecords = 65535;
constexpr int kShapesInfoLength = 4;      // font information after the description of shape 0
constexpr int kUniFontInfoLength = 6;

// x' = x + 0.3·y in font units: the lean of italic glyphs, the same share of the height at
// every size.
constexpr float kItalicSlant = 0.3f;
using geom::kDegreesToRadians;
constexpr float kOctantDegrees = 45.0f;
constexpr float kFractionalArcSteps = 256.0f; // arc offsets are in 1/256 of an octant
constexpr float kMaxBulge = 127.0f;           // a bulge of 127 is a half circle

// A font's sub-shape calls form a tree at most this large per character. Calls into a glyph
// that is already being drawn (a cycle) are ignored outright; this caps the rest, so a file
// whose sub-shapes call each other many times over cannot stall the program.
constexpr int kMaxSubShapeCalls = 4096;

const char *const kShapes10 = "AutoCAD-86 shapes 1.0";
const char *const kShapes11 = "AutoCAD-86 shapes 1.1";
const char *const kBigFont10 = "AutoCAD-86 bigfont 1.0";
const char *const kUniFont10 = "AutoCAD-86 unifont 1.0";

// Unit step of each vector direction (0 = east, counter-clockwise in 16 steps).
constexpr Point2 kDirections[16] = {
    {1.0f, 0.0f},   {1.0f, 0.5f},   {1.0f, 1.0f},   {0.5f, 1.0f},
    {0.0f, 1.0f},   {-0.5f, 1.0f},  {-1.0f, 1.0f},  {-1.0f, 0.5f},
    {-1.0f, 0.0f},  {-1.0f, -0.5f}, {-1.0f, -1.0f}, {-0.5f, -1.0f},
    {0.0f, -1.0f},  {0.5f, -1.0f},  {1.0f, -1.0f},  {1.0f, -0.5f},
};

// These values are whole command bytes. A byte above them is a plain vector with its length and
// direction packed inside.
enum Op : quint8 {
    OpEnd = 0,
    OpPenDown = 1,
    OpPenUp = 2,
    OpDivideScale = 3,
    OpMultiplyScale = 4,
    OpPush = 5,
    OpPop = 6,
    OpSubShape = 7,
    OpDisplacement = 8,
    OpDisplacements = 9,
    OpOctantArc = 10,
    OpFractionalArc = 11,
    OpBulgeArc = 12,
    OpBulgeArcs = 13,
    OpVerticalOnly = 14,
};

// The index is the record's place in the file's table, not its character code.
void logCorruptDefinition(int index)
{
    qDebug() << "--Error: Font file corrupt (incomplete data at character" << index << ")";
}
} // namespace

// Reads little-endian numbers from the file; every read past the end fails.
struct ShxRenderer::Cursor
{
    const QByteArray &data;
    qsizetype pos = 0;

    qsizetype size() const { return data.size(); }
    bool u8(quint8 &v)
    {
        if (pos + 1 > size())
            return false;
        v = static_cast<quint8>(data[pos]);
        pos += 1;
        return true;
    }
    bool u16(quint16 &v)
    {
        if (pos + 2 > size())
            return false;
        // The bytes go through quint8 first, because a signed char of 0x80 or more would spread
        // its sign over the other byte. Bytes 0x34 0x12 give 0x1234.
        v = static_cast<quint16>(static_cast<quint8>(data[pos])
                                 | (static_cast<quint8>(data[pos + 1]) << 8));
        pos += 2;
        return true;
    }
    bool u32(quint32 &v)
    {
        if (pos + 4 > size())
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<quint8>(data[pos + i]);
        pos += 4;
        return true;
    }
    bool take(qsizetype n, QByteArray &out)
    {
        if (n < 0 || pos + n > size())
            return false;
        out = data.mid(pos, n);
        pos += n;
        return true;
    }
    // The bytes up to a 0 byte (not included); the cursor moves past the 0.
    bool cString(QByteArray &out)
    {
        const qsizetype end = data.indexOf('\0', pos);
        if (end < 0)
            return false;
        out = data.mid(pos, end - pos);
        pos = end + 1;
        return true;
    }
};

// Starting with an empty table keeps m_table non-null, so glyphs() and hasGlyph() work before any
// parse.
ShxRenderer::ShxRenderer() : m_table(std::make_shared<Table>()) {}

const QList<ShxGlyph> &ShxRenderer::glyphs() const
{
    return m_table->glyphs;
}

bool ShxRenderer::hasGlyph(quint16 code) const
{
    return m_table->glyphIndex.contains(code);
}

bool ShxRenderer::parse(const QByteArray &file)
{
    if (file.size() < kMinFileSize)
        return false;
    Cursor c{file};
    // The readers fill a fresh table, so a file that fails halfway leaves the present font as it
    // was, and renderers sharing the old table keep their glyphs.
    auto table = std::make_shared<Table>();
    QString description;
    bool ok = false;
    if (file.startsWith(kShapes10) || file.startsWith(kShapes11))
        ok = readShapes(c, *table, description);
    else if (file.size() > kMinFileSize && file.startsWith(kBigFont10))
        ok = readBigFont(c, *table);
    else if (file.size() > kMinFileSize && file.startsWith(kUniFont10))
        ok = readUniFont(c, *table, description);
    if (!ok)
        return false;
    m_table = std::move(table);
    m_description = description;
    // Must follow the swap, since it measures by drawing from m_table.
    computeMetrics();
    return true;
}

bool ShxRenderer::loadResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return parse(QByteArray());
    return parse(f.readAll());
}

bool ShxRenderer::readShapes(Cursor &c, Table &t, QString &description)
{
    if (c.size() < kShapesHeaderSize)
        return false;
    c.pos = kShapesCountOffset;
    quint16 count = 0;
    if (!c.u16(count))
        return false;
    t.glyphs.clear();
    t.glyphIndex.clear();
    // The index holds a code and a length per shape, and the definitions follow in the same order.
    // It has to be read to its end before the first definition can be found.
    for (int i = 0; i < count; ++i) {
        quint16 code = 0;
        quint16 length = 0;
        if (!c.u16(code) || !c.u16(length))
            return false;
        ShxGlyph g;
        g.code = code;
        g.length = length;
        t.glyphs.append(g);
        // If a code comes twice, both glyphs stay in the list but lookups find the later one.
        t.glyphIndex.insert(code, i);
    }

    // Shape 0's name is the font's description; the 4 bytes after it are the font information.
    bool described = false;
    if (!t.glyphs.isEmpty() && t.glyphs.first().code == 0) {
        QByteArray text;
        if (!c.cString(text))
            return false;
        description = QString::fromUtf8(text);
        // The name has already been read past, so the length from the index no longer fits what is
        // left to take.
        t.glyphs.first().length = kShapesInfoLength;
        described = true;
    }
    for (int i = 0; i < t.glyphs.size(); ++i) {
        ShxGlyph &g = t.glyphs[i];
        if (!c.take(g.length, g.bytes)) {
            logCorruptDefinition(i);
            return false;
        }
    }
    // A described shape 0 is left out: its name is gone already, and a 0 among its information
    // bytes would be mistaken for the end of another one.
    for (int i = described ? 1 : 0; i < t.glyphs.size(); ++i)
        takeGlyphName(t.glyphs[i]);
    return true;
}

bool ShxRenderer::readBigFont(Cursor &c, Table &t)
{
    if (c.size() < kBigFontHeaderSize)
        return false;
    c.pos = kBigFontRangeCountOffset;
    quint16 ranges = 0;
    if (!c.u16(ranges))
        return false;
    // The escape ranges (lead bytes of two-byte codes) are not needed: codes arrive whole.
    for (int i = 0; i < ranges; ++i) {
        quint16 first = 0;
        quint16 last = 0;
        if (!c.u16(first) || !c.u16(last))
            return false;
    }

    t.glyphs.clear();
    t.glyphIndex.clear();
    bool first = true;
    qsizetype dataStart = 0;
    for (;;) {
        // The index is taken to end where the first entry's data begins. If the entries start at
        // 35 and the first offset is 835, exactly 100 entries of 8 bytes are read.
        if (!first && c.pos + kBigFontIndexEntrySize > dataStart)
            break;
        quint16 code = 0;
        quint16 length = 0;
        quint32 offset = 0;
        if (!c.u16(code) || !c.u16(length) || !c.u32(offset))
            return false;
        const bool isFirst = first;
        if (first) {
            dataStart = offset;
            first = false;
        }
        // Only the first entry may have code 0. Later ones are passed over before their offset is
        // checked, so a blank entry does not fail the file.
        if (!isFirst && code == 0)
            continue;
        // The offset is compared unsigned and the sum is made in qsizetype, so the whole
        // definition must lie inside the file before mid copies it.
        if (offset >= static_cast<quint32>(c.size())
            || static_cast<qsizetype>(offset) + length > c.size())
            return false;
        ShxGlyph g;
        g.code = code;
        g.length = length;
        g.bytes = c.data.mid(offset, length);
        t.glyphIndex.insert(code, static_cast<int>(t.glyphs.size()));
        t.glyphs.append(g);
    }
    for (ShxGlyph &g : t.glyphs)
        takeGlyphName(g);
    return true;
}

bool ShxRenderer::readUniFont(Cursor &c, Table &t, QString &description)
{
    if (c.size() < kUniFontHeaderSize)
        return false;
    c.pos = kUniFontCountOffset;
    // The count includes record 0, which is why the loop below starts at 1.
    quint32 count = 0;
    if (!c.u32(count) || count > kUniFontMaxRecords)
        return false;
    t.glyphs.clear();
    t.glyphIndex.clear();

    // Record 0, the font information, has no code field.
    quint16 infoLength = 0;
    QByteArray text;
    // infoLength is read only to move past it; after the description a fixed number of information
    // bytes is taken.
    if (!c.u16(infoLength) || !c.cString(text))
        return false;
    description = QString::fromLatin1(text);
    ShxGlyph info;
    info.code = 0;
    info.length = kUniFontInfoLength;
    if (!c.take(info.length, info.bytes)) {
        logCorruptDefinition(0);
        return false;
    }
    t.glyphIndex.insert(0, 0);
    t.glyphs.append(info);

    for (quint32 r = 1; r < count; ++r) {
        quint16 code = 0;
        quint16 length = 0;
        if (!c.u16(code) || !c.u16(length))
            return false;
        ShxGlyph g;
        g.code = code;
        g.length = length;
        if (!c.take(length, g.bytes)) {
            logCorruptDefinition(static_cast<int>(r));
            return false;
        }
        t.glyphIndex.insert(code, static_cast<int>(t.glyphs.size()));
        t.glyphs.append(g);
    }
    for (int i = 1; i < t.glyphs.size(); ++i)
        takeGlyphName(t.glyphs[i]);
    return true;
}

// Splits a definition at its first 0 byte into name and program: 7 bytes that begin with "A" and a
// 0 become the name "A" and a program of 5 bytes. It may run only once per glyph, as a second run
// would cut the program at its own first 0. Without a 0 the glyph stays unnamed and whole.
void ShxRenderer::takeGlyphName(ShxGlyph &g)
{
    const qsizetype zero = g.bytes.indexOf('\0');
    if (zero < 0 || zero >= g.length)
        return;
    g.name = QString::fromLatin1(g.bytes.left(zero));
    g.bytes.remove(0, zero + 1);
    g.length -= static_cast<qint32>(zero + 1);
}

void ShxRenderer::computeMetrics()
{
    // Metrics are in font units, upright, whatever size and style the renderer carries.
    const float scale = m_scale;
    const bool italic = m_italic;
    m_scale = 1.0f;
    m_italic = false;
    const Rect2 x = shapeOutline(QStringLiteral("X")).bounds();
    // "j" reaches below the baseline, so what it adds to the height of "X" is the descent: 21 for
    // "X" and 28 for "Xj" give 7. A font without "j" gets 0, because drawText skips the missing
    // glyph.
    const Rect2 xj = shapeOutline(QStringLiteral("Xj")).bounds();
    m_scale = scale;
    m_italic = italic;

    const float h = x.height;
    // Without a drawn "X" all three metrics are 0, and setSize falls back to a scale of 1.
    m_capHeight = h > 0 ? h : 0.0f;
    m_descent = h > 0 ? xj.height - h : 0.0f;
    m_widthX = h > 0 ? x.width : 0.0f;
}

void ShxRenderer::setSize(int n)
{
    if (n <= 0)
        return;
    m_size = n;
    // The size is the height of a capital X: with a cap height of 25, setSize(50) gives a scale of
    // 2. The scale is not recomputed by parse, so a size has to be set after the font is parsed.
    m_scale = m_capHeight > 0 ? static_cast<float>(n) / m_capHeight : 1.0f;
}

void ShxRenderer::resetDrawingState()
{
    m_vectorScale = 1.0f;
    positionStack.clear();
    m_penX = 0.0f;
    m_penY = 0.0f;
    m_penDown = true;
    drawEnabled = true;
}

// The strokes stay in font units, and size and slant go into the transform alone. The pen is left
// at the end of the text, in font units.
ShxOutline ShxRenderer::shapeOutline(const QString &text)
{
    resetDrawingState();
    ShxOutline path;
    drawText(text, path, true);
    Matrix2x3 m;
    if (m_italic)
        m.setShearXY(kItalicSlant, 0.0f);
    m.scaleBy(m_scale, m_scale);
    path.setTransform(m);
    return path;
}

PathShape *ShxRenderer::shapeText(const QString &text)
{
    const ShxOutline outline = shapeOutline(text);
    // The strokes are replayed with the arguments they were recorded with. The new shape is not
    // kept here, so the caller has to take it over.
    auto *path = new PathShape;
    for (const ShxStroke &s : outline.strokes()) {
        switch (s.kind) {
        case ShxStroke::Line: path->addLine(s.from, s.to); break;
        case ShxStroke::Arc:
            path->addArc(s.from, s.to, s.centre, s.radius, s.startAngle, s.endAngle, s.clockwise);
            break;
        case ShxStroke::Bulge: path->addBulge(s.from, s.to, s.height); break;
        }
    }
    path->setTransform(outline.transform());
    path->bakeTransform(0);
    return path;
}

float ShxRenderer::textWidth(const QString &text)
{
    return measure(text, true);
}

float ShxRenderer::charWidth(QChar c)
{
    return measure(QString(c), false);
}

float ShxRenderer::measure(const QString &text, bool withSpacing)
{
    // Measured from the state drawing starts with, so a width always equals the advance of
    // the same text drawn by shapeOutline; the caller's drawing state is left as it was.
    const float vectorScale = m_vectorScale;
    const QList<Point2> stack = positionStack;
    const float penX = m_penX;
    const float penY = m_penY;
    const bool penDown = m_penDown;

    m_vectorScale = 1.0f;
    positionStack.clear();
    ShxOutline scratch;
    drawText(text, scratch, withSpacing);
    // The pen was not moved to 0 first, so the width is the distance it travelled. Spacing counts
    // after the last character too: advances of 10 and 12 units at scale 2 with a spacing of 3
    // give (22 + 2 × 1.5) × 2 = 50.
    const float width = (m_penX - penX) * m_scale;

    m_vectorScale = vectorScale;
    positionStack = stack;
    m_penX = penX;
    m_penY = penY;
    m_penDown = penDown;
    return width;
}

void ShxRenderer::drawText(const QString &text, ShxOutline &path, bool withSpacing)
{
    QList<int> chain;
    // Goes by UTF-16 units, so a character outside the basic plane is looked up as two codes. A
    // code without a glyph adds neither advance nor spacing. The vector scale and position stack
    // carry over from one character to the next.
    for (const QChar ch : text) {
        const int index = m_table->glyphIndex.value(ch.unicode(), -1);
        if (index < 0)
            continue;
        chain.clear();
        int calls = 0;
        drawGlyph(index, path, chain, calls);
        // Spacing is given in output units while the pen moves in font units. Dividing here
        // cancels the later scaling, so the gap stays the same at every size.
        if (withSpacing)
            m_penX += m_letterSpacing / m_scale;
    }
}

// Interprets one glyph's program and calls itself for sub-shapes. chain holds the glyphs now being
// drawn, from the character down to this one, and calls counts the sub-shape calls of the whole
// tree. The position enters and leaves through m_penX and m_penY; in between, the local p is the
// pen.
void ShxRenderer::drawGlyph(int index, ShxOutline &path, QList<int> &chain, int &calls)
{
    const Table &table = *m_table;
    const QByteArray &b = table.glyphs[index].bytes;
    const qsizetype n = b.size();
    qsizetype i = 0;
    // Neither reader checks for the end, so the operands below are read only after need has
    // confirmed them.
    auto byte = [&]() { return static_cast<quint8>(b[i++]); };
    auto signedByte = [&]() { return static_cast<float>(static_cast<qint8>(b[i++])); };
    auto left = [&]() { return n - i; };

    chain.append(index);
    // A sub-shape also starts with the pen down, and the state it ends with stays in force for its
    // caller.
    m_penDown = true;
    Point2 p(m_penX, m_penY);
    auto moveBy = [&](Point2 step) {
        // With the pen up the position still moves, which is how gaps and the advance after a
        // glyph come about.
        if (m_penDown && drawEnabled)
            path.addLine(p, p + step);
        p += step;
    };
    auto arc = [&](float radius, float a0Deg, float a1Deg, bool clockwise) {
        const float a0 = a0Deg * kDegreesToRadians;
        const float a1 = a1Deg * kDegreesToRadians;
        // The pen stands on the circle at the start angle, so the centre follows from it. From
        // (10, 0) with radius 5 and a start of 0° the centre is (5, 0), and an end at 90° is (5,
        // 5).
        const Point2 centre = p - Point2(std::cos(a0), std::sin(a0)) * radius;
        // A full turn ends where it starts, and a path arc from a point to itself draws
        // nothing; whether the computed end rounds onto the start depends on where the glyph
        // sits. So a full circle is drawn as two half turns and ends exactly at the start.
        float sweepDeg = a1Deg - a0Deg;
        if (clockwise && sweepDeg >= 0)
            sweepDeg -= 360.0f;
        else if (!clockwise && sweepDeg <= 0)
            sweepDeg += 360.0f;
        if (std::fabs(sweepDeg) >= 360.0f) {
            const float mid = (a0Deg + sweepDeg / 2) * kDegreesToRadians;
            const Point2 across = centre + Point2(std::cos(mid), std::sin(mid)) * radius;
            if (m_penDown && drawEnabled && radius > 0) {
                path.addArc(p, across, centre, radius, a0, mid, clockwise);
                // The second half ends at a0 rather than a full turn later, because arcGeometry
                // restores the sweep from the direction: 180° to 0° counter-clockwise becomes
                // +180°. p is not changed, so the next command starts from the same point.
                path.addArc(across, p, centre, radius, mid, a0, clockwise);
            }
            return;
        }
        const Point2 end = centre + Point2(std::cos(a1), std::sin(a1)) * radius;
        if (m_penDown && drawEnabled)
            path.addArc(p, end, centre, radius, a0, a1, clockwise);
        p = end;
    };
    auto bulge = [&](Point2 step, float b) {
        // The bulge is a share of half the chord: a step of (8, 0) with 127 gives a height of 4, a
        // half circle, and -64 gives about -2, a flatter clockwise arc. The step is already
        // scaled, so the height grows with it.
        if (m_penDown && drawEnabled)
            path.addBulge(p, p + step, step.length() / 2.0f * b / kMaxBulge);
        p += step;
    };

    bool skip = false;
    while (i < n) {
        const quint8 op = byte();
        // The flag covers one command only, so it is cleared before that command runs. Skipped
        // commands still read their operands, as otherwise those bytes would be taken for
        // commands.
        const bool skipThis = skip;
        skip = false;
        bool truncated = false;
        // Whether `count` operand bytes are left; a program that ends inside an operand
        // is truncated and that command is dropped.
        auto need = [&](qsizetype count) {
            if (left() >= count)
                return true;
            truncated = true;
            return false;
        };
        switch (op) {
        case OpEnd:
            break;
        case OpPenDown:
            if (!skipThis)
                m_penDown = true;
            break;
        case OpPenUp:
            if (!skipThis)
                m_penDown = false;
            break;
        case OpDivideScale:
        case OpMultiplyScale: {
            if (!need(1))
                break;
            const quint8 factor = byte();
            if (skipThis)
                break;
            if (op == OpMultiplyScale)
                m_vectorScale *= factor;
            else if (factor != 0) // a zero divisor leaves the scale alone
                m_vectorScale /= factor;
            break;
        }
        case OpPush:
            // Only the position is saved; the pen state and vector scale are not restored by a
            // pop.
            if (!skipThis)
                positionStack.append(p);
            break;
        case OpPop:
            // A pop from an empty stack leaves the pen where it is.
            if (!skipThis && !positionStack.isEmpty())
                p = positionStack.takeLast();
            break;
        case OpSubShape: {
            if (!need(1))
                break;
            const quint8 code = byte();
            if (skipThis)
                break;
            const int sub = table.glyphIndex.value(code, -1);
            if (sub < 0 || chain.contains(sub) || calls >= kMaxSubShapeCalls)
                break;
            // Once the limit is reached, further calls are passed over but the glyphs' own strokes
            // are still drawn.
            ++calls;
            // Hands the pen to the sub-shape and takes it back afterwards, so drawing goes on
            // where the sub-shape stopped. The vector scale and position stack are shared with it
            // as well.
            m_penX = p.x;
            m_penY = p.y;
            drawGlyph(sub, path, chain, calls);
            p = Point2(m_penX, m_penY);
            break;
        }
        case OpDisplacement: {
            if (!need(2))
                break;
            const float dx = signedByte();
            const float dy = signedByte();
            if (!skipThis)
                moveBy(Point2(dx, dy) * m_vectorScale);
            break;
        }
        case OpDisplacements:
            for (;;) {
                // This break leaves only the inner loop; the truncated flag then ends the program
                // after the switch. The displacements read before it are kept.
                if (!need(2))
                    break;
                const float dx = signedByte();
                const float dy = signedByte();
                if (dx == 0 && dy == 0)
                    break;
                if (!skipThis)
                    moveBy(Point2(dx, dy) * m_vectorScale);
            }
            break;
        case OpOctantArc: {
            if (!need(2))
                break;
            const float r = byte();
            const quint8 o = byte();
            if (skipThis)
                break;
            const bool clockwise = (o & 0x80) != 0;
            const int s = (o >> 4) & 7;
            // The high digit holds direction and start octant, the low three bits the number of
            // octants, with 0 meaning all eight. 0x12 runs from 45° to 135°, 0x92 from 45° to
            // -45°, and 0x10 is a full circle.
            const int span = (o & 7) == 0 ? 8 : (o & 7);
            const float a0 = kOctantDegrees * s;
            const float a1 = a0 + (clockwise ? -1.0f : 1.0f) * kOctantDegrees * span;
            arc(r * m_vectorScale, a0, a1, clockwise);
            break;
        }
        case OpFractionalArc: {
            if (!need(5))
                break;
            const float startOffset = byte();
            const float endOffset = byte();
            const int high = byte();
            const int low = byte();
            const quint8 o = byte();
            if (skipThis)
                break;
            const bool clockwise = (o & 0x80) != 0;
            const float k = clockwise ? -1.0f : 1.0f;
            const int s = (o >> 4) & 7;
            const int span = o & 7;
            // The start offset moves the start into its octant, in the direction of travel. With
            // both offsets 128 and an octant byte of 0x12, a0 is 45° + 22.5° = 67.5°.
            float a0 = startOffset * kOctantDegrees / kFractionalArcSteps * k + kOctantDegrees * s;
            // The remainder of a negative number is negative in C++, hence the added 8: clockwise
            // from octant 1 over 3 octants gives -2, then 6, which is 270°.
            const int e = clockwise ? ((s - span) % 8 + 8) % 8 : (s + span) % 8;
            float a1 = kOctantDegrees * e;
            // The end octant's far edge is too far when the arc stops inside it, so the unused
            // part is taken back. In the example above, 135° - 22.5° leaves 112.5°.
            if (endOffset != 0)
                a1 -= (kOctantDegrees - endOffset * kOctantDegrees / kFractionalArcSteps) * k;
            // Wrapping the octant can put the end on the wrong side of the start: from 315° over
            // two octants it comes out as 45° and is raised to 405°. Equal angles stay equal, and
            // arc draws them as a full circle.
            if (!clockwise && a1 < a0)
                a1 += 360.0f;
            if (clockwise && a1 > a0)
                a1 -= 360.0f;
            arc(static_cast<float>(high * 256 + low) * m_vectorScale, a0, a1, clockwise);
            break;
        }
        case OpBulgeArc: {
            if (!need(3))
                break;
            const float dx = signedByte();
            const float dy = signedByte();
            const float h = signedByte();
            if (!skipThis)
                bulge(Point2(dx, dy) * m_vectorScale, h);
            break;
        }
        case OpBulgeArcs:
            for (;;) {
                if (!need(2))
                    break;
                const float dx = signedByte();
                const float dy = signedByte();
                if (dx == 0 && dy == 0)
                    break;
                // Checked apart from the pair above, because the closing 0, 0 pair has no bulge
                // byte after it.
                if (!need(1))
                    break;
                const float h = signedByte();
                if (!skipThis)
                    bulge(Point2(dx, dy) * m_vectorScale, h);
            }
            break;
        case OpVerticalOnly:
            // Text is laid out horizontally here, so the command after this one is passed over. If
            // this command is itself being skipped, it sets nothing and the next one runs.
            if (!skipThis)
                skip = true;
            break;
        default: {
            if (skipThis)
                break;
            const float length = static_cast<float>(op >> 4);
            // The high four bits are the length and the low four the direction: 0x42 moves 4 × (1,
            // 1) = (4, 4). A byte of 0x0F has length 0 and moves nothing.
            moveBy(kDirections[op & 0x0F] * (length * m_vectorScale));
            break;
        }
        }
        if (truncated)
            break;
    }

    // Also reached after a truncated program, so the next character starts from the last good
    // position. There is no return before this point, which keeps chain's append and removeLast in
    // pairs.
    m_penX = p.x;
    m_penY = p.y;
    chain.removeLast();
}
