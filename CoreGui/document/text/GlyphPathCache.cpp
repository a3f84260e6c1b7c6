#include "document/text/GlyphPathCache.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// Beyond this many glyphs the cache starts over, so that a drawing full of distinct fonts
// cannot hold on to their engines without bound.
constexpr qsizetype kMaxGlyphs = 20000;
// Likewise for the layouts of whole lines.
constexpr qsizetype kMaxLines = 20000;
// A held line keeps the elements it was composed into from its second composition on, up to
// this many elements over all lines (24 bytes each).
constexpr int kComposedBeforeHolding = 1;
constexpr size_t kMaxHeldElements = size_t(1) << 20;

// The toolkit builds a glyph from FreeType points in 1/64 units placed at a pen position in
// 1/64 units: its points and their midpoints land on a 1/128 grid and stay exact whatever
// the pen position, and the control points of a converted quadratic are such a sum divided by
// three. A cached glyph is moved by redoing that one division on the moved sum.
constexpr double kGrid = 128.0;
constexpr double kThirdGrid = 3.0 * kGrid;

bool onGrid(double v)
{
    const double s = v * kGrid;
    return std::isfinite(s) && s == std::floor(s);
}

// The sum a third was divided from, or NaN when v is no such third.
double thirdNumerator(double v)
{
    const double numerator = std::round(v * kThirdGrid) / kGrid;
    return numerator / 3.0 == v ? numerator : std::nan("");
}

// A held coordinate moved by offset: v is the coordinate itself when on the grid, else the
// numerator of its third.
double moved(bool onGridValue, double v, double offset)
{
    if (onGridValue)
        return v + offset;
    return (v + 3.0 * offset) / 3.0;
}

using PathElement = GlyphPathCache::PathElement;

// Collects elements under the rules QPainterPath applies as it is built, so that they come
// out as a path built by the same calls would hold them: a fresh path opens at (0, 0), a move
// after a move replaces it, a line to the point it stands on and a curve that stays on it add
// nothing, and points outside the path's range are dropped.
class ElementWriter
{
public:
    // Room for at most `capacity` elements; finish() trims the list to those written.
    ElementWriter(std::vector<PathElement> &out, size_t capacity) : m_out(out)
    {
        // The opening element a fresh path starts with comes on top.
        m_out.resize(capacity + 1);
    }

    void moveTo(QPointF p)
    {
        if (!valid(p))
            return;
        open();
        if (m_out[m_size - 1].type == QPainterPath::MoveToElement)
            m_out[m_size - 1] = {p.x(), p.y(), QPainterPath::MoveToElement};
        else
            put(p, QPainterPath::MoveToElement);
    }
    void lineTo(QPointF p)
    {
        if (!valid(p))
            return;
        open();
        if (p == last())
            return;
        put(p, QPainterPath::LineToElement);
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF e)
    {
        if (!valid(c1) || !valid(c2) || !valid(e))
            return;
        open();
        if (last() == c1 && c1 == c2 && c2 == e)
            return;
        put(c1, QPainterPath::CurveToElement);
        put(c2, QPainterPath::CurveToDataElement);
        put(e, QPainterPath::CurveToDataElement);
    }
    void finish() { m_out.resize(m_size); }

private:
    static bool valid(QPointF p)
    {
        constexpr double kLargestCoordinate = 1e128;
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) < kLargestCoordinate
               && std::fabs(p.y()) < kLargestCoordinate;
    }
    void open()
    {
        if (m_size == 0)
            put(QPointF(0.0, 0.0), QPainterPath::MoveToElement);
    }
    void put(QPointF p, QPainterPath::ElementType type)
    {
        // Each glyph element gives at most one element here, so the room never runs out.
        Q_ASSERT(m_size < m_out.size());
        m_out[m_size++] = {p.x(), p.y(), type};
    }
    QPointF last() const { return QPointF(m_out[m_size - 1].x, m_out[m_size - 1].y); }

    std::vector<PathElement> &m_out;
    size_t m_size = 0;
};

// The toolkit's path and the collected elements hold the same elements (with the fill rule
// a path starts with).
bool sameElements(const QPainterPath &a, const std::vector<PathElement> &b)
{
    if (size_t(a.elementCount()) != b.size() || a.fillRule() != QPainterPath().fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i);
        const PathElement &y = b[size_t(i)];
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return false;
    }
    return true;
}

void appendElements(std::vector<PathElement> &out, const QPainterPath &path)
{
    out.clear();
    out.reserve(size_t(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        out.push_back({e.x, e.y, e.type});
    }
}

// A path built from the elements by the calls they came from.
QPainterPath pathOf(const std::vector<PathElement> &elements)
{
    QPainterPath path;
    path.reserve(int(elements.size()));
    for (size_t i = 0, n = elements.size(); i < n; ++i) {
        const PathElement &e = elements[i];
        switch (e.type) {
        case QPainterPath::MoveToElement: path.moveTo(e.x, e.y); break;
        case QPainterPath::LineToElement: path.lineTo(e.x, e.y); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < n) {
                path.cubicTo(e.x, e.y, elements[i + 1].x, elements[i + 1].y, elements[i + 2].x, elements[i + 2].y);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    return path;
}

// Text the composition is known to lay out as the toolkit does: one left-to-right line of
// plain characters, nothing drawn besides the glyphs.
bool plainText(const QFont &font, const QString &text)
{
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    constexpr char16_t kFirstRightToLeft = 0x0590;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= kFirstRightToLeft)
            return false;
    }
    return true;
}

// Text whose tight bounds the held glyph boxes answer as the toolkit does: one run of Latin-1
// characters (a single item of the toolkit's layout, so its bounds are one pass over the
// glyphs), none that the shaping could leave without an advance or drop.
constexpr qsizetype kMaxBoundsLine = 1000;

bool boundsText(const QString &text)
{
    if (text.size() > kMaxBoundsLine)
        return false;
    constexpr char16_t kSoftHyphen = 0x00AD;
    constexpr char16_t kLastLatin1 = 0x00FF;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == kSoftHyphen || u > kLastLatin1)
            return false;
    }
    return true;
}

// The toolkit keeps glyph metrics in 1/64 units and starts a box's corner at this sentinel.
constexpr double kNoBoxCorner = 100000.0;

bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

QRectF toolkitTightBounds(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).tightBoundingRect(text);
}

// A font engine's first lines have their tight bounds checked against the toolkit's.
constexpr int kBoundsChecks = 8;

} // namespace

GlyphPathCache &GlyphPathCache::shared()
{
    // Never destroyed: font engines must not be released after the application has gone.
    static GlyphPathCache *cache = new GlyphPathCache;
    return *cache;
}

void GlyphPathCache::clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_fonts.clear();
    m_glyphCount = 0;
    ++m_glyphGeneration;
    m_lines.clear();
    m_lineCount = 0;
    m_heldElements = 0;
}

qsizetype GlyphPathCache::glyphCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_glyphCount;
}

qsizetype GlyphPathCache::composedLines() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_composedLines;
}

qsizetype GlyphPathCache::composedBounds() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_composedBounds;
}

// Font engines belong to the thread that made them, and FreeType's faces go with that
// thread's font data when it ends. The main thread's last as long as the application.
static bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

void GlyphPathCache::addText(QPainterPath &path, const QFont &font, const QString &text)
{
    addText(path, font, text, nullptr);
}

void GlyphPathCache::addText(QPainterPath &path, const QFont &font, const QString &text, QRectF *tightBounds)
{
    if (text.isEmpty()) {
        if (tightBounds)
            *tightBounds = QRectF();
        return;
    }
    std::vector<PathElement> elements;
    QPainterPath line;
    Composed composed = Composed::No;
    if (onMainThread() && plainText(font, text))
        composed = composeLine(elements, &line, font, text, tightBounds);
    if (composed == Composed::No) {
        path.addText(0.0, 0.0, font, text);
        if (tightBounds)
            *tightBounds = toolkitTightBounds(font, text);
        return;
    }
    if (composed == Composed::FromGlyphs)
        line = pathOf(elements);
    if (path.elementCount() == 0)
        path = line;
    else
        path.addPath(line);
}

void GlyphPathCache::lineElements(std::vector<PathElement> &elements, const QFont &font, const QString &text,
                                  QRectF *tightBounds)
{
    elements.clear();
    if (text.isEmpty()) {
        if (tightBounds)
            *tightBounds = QRectF();
        return;
    }
    QPainterPath line;
    Composed composed = Composed::No;
    if (onMainThread() && plainText(font, text))
        composed = composeLine(elements, &line, font, text, tightBounds);
    if (composed == Composed::FromGlyphs)
        return;
    if (composed == Composed::No) {
        line.addText(0.0, 0.0, font, text);
        if (tightBounds)
            *tightBounds = toolkitTightBounds(font, text);
    }
    appendElements(elements, line);
}

const GlyphPathCache::Glyph &GlyphPathCache::glyph(FontGlyphs &glyphs, const QRawFont &font, quint32 index)
{
    auto found = glyphs.glyphs.find(index);
    if (found != glyphs.glyphs.end())
        return *found;
    Glyph g;
    const QPainterPath outline = font.pathForGlyph(index);
    g.composable = true;
    g.elements.reserve(size_t(outline.elementCount()));
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        Element m{e.type, onGrid(e.x), onGrid(e.y), e.x, e.y};
        if (!m.xOnGrid)
            m.x = thirdNumerator(e.x);
        if (!m.yOnGrid)
            m.y = thirdNumerator(e.y);
        if (!std::isfinite(m.x) || !std::isfinite(m.y))
            g.composable = false;
        g.elements.push_back(m);
    }
    g.box = font.boundingRect(index);
    QPointF advance;
    if (font.advancesForGlyphIndexes(&index, &advance, 1))
        g.advance = advance.x();
    ++m_glyphCount;
    return *glyphs.glyphs.insert(index, g);
}

bool GlyphPathCache::shapeLine(ShapedLine &shaped, const QFont &font, const QString &text)
{
    // The engine the font's Latin text resolves to now; a held layout is only good for it.
    const QRawFont own = QRawFont::fromFont(font, QFontDatabase::Latin);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto forFont = m_lines.constFind(font);
        if (forFont != m_lines.constEnd()) {
            const auto found = forFont->constFind(text);
            if (found != forFont->constEnd() && found->runs.size() == 1 && found->runs.first().font == own) {
                shaped = *found;
                return true;
            }
        }
    }
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || line.textStart() != 0 || line.textLength() != text.size())
        return false;
    // The runs are placed with their baseline at the line's ascent; the toolkit's own text
    // sits on y = 0.
    shaped.baseline = line.ascent();
    shaped.runs.clear();
    const QList<QGlyphRun> runs = line.glyphRuns();
    for (const QGlyphRun &run : runs)
        shaped.runs.append({run.rawFont(), run.glyphIndexes(), run.positions()});
    if (shaped.runs.size() == 1 && own.isValid() && shaped.runs.first().font == own) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lineCount >= kMaxLines) {
            m_lines.clear();
            m_lineCount = 0;
            m_heldElements = 0;
        }
        shaped.held = std::make_shared<HeldComposition>();
        QHash<QString, ShapedLine> &forFont = m_lines[font];
        if (!forFont.contains(text))
            ++m_lineCount;
        forFont.insert(text, shaped);
    }
    return true;
}

// Lays the line out as QPainterPath::addText does and places cached glyphs at its pen
// positions; No when a glyph or its font cannot be composed. With tightBounds, also the
// line's tight bounds as QFontMetricsF::tightBoundingRect answers them.
GlyphPathCache::Composed GlyphPathCache::composeLine(std::vector<PathElement> &elements, QPainterPath *reference,
                                                     const QFont &font, const QString &text, QRectF *tightBounds)
{
    ShapedLine shaped;
    if (!shapeLine(shaped, font, text))
        return Composed::No;
    if (shaped.held && heldComposition(*shaped.held, elements, tightBounds))
        return Composed::FromGlyphs;
    const double baseline = shaped.baseline;
    const QList<ShapedRun> &runs = shaped.runs;

    QList<QRawFont> unchecked;
    QList<QRawFont> boundsUnchecked;
    bool boundsComposed = tightBounds && boundsText(text);
    QRectF bounds;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_glyphCount > kMaxGlyphs) {
            m_fonts.clear();
            m_glyphCount = 0;
            ++m_glyphGeneration;
        }
        // Every glyph is held first, so that the references taken below stay put.
        qsizetype elementCount = 0;
        qsizetype glyphCount = 0;
        for (const ShapedRun &run : runs) {
            const QRawFont &raw = run.font;
            FontGlyphs &glyphs = m_fonts[raw];
            if (!glyphs.usable)
                return Composed::No;
            if (!glyphs.checked && !unchecked.contains(raw))
                unchecked.append(raw);
            if (!glyphs.boundsUsable)
                boundsComposed = false;
            else if (glyphs.boundsChecked < kBoundsChecks && !boundsUnchecked.contains(raw))
                boundsUnchecked.append(raw);
            const QList<quint32> &indexes = run.indexes;
            if (indexes.size() != run.positions.size())
                return Composed::No;
            glyphCount += indexes.size();
            for (const quint32 index : indexes) {
                const Glyph &g = glyph(glyphs, raw, index);
                if (!g.composable)
                    return Composed::No;
                elementCount += qsizetype(g.elements.size());
            }
        }
        // One glyph per character: no ligature or decomposition to account for.
        if (glyphCount != text.size())
            boundsComposed = false;
        ElementWriter composed(elements, size_t(elementCount));
        // The toolkit's box: each glyph's box at its pen position, the right and bottom edges
        // from the position rounded up to a whole pixel, corners from its sentinel.
        double minX = kNoBoxCorner, minY = kNoBoxCorner, maxX = 0.0, maxY = 0.0;
        double lastX = 0.0;
        qreal lastAdvance = 0.0;
        bool any = false;
        for (const ShapedRun &run : runs) {
            const FontGlyphs &glyphs = *m_fonts.constFind(run.font);
            const QList<quint32> &indexes = run.indexes;
            const QList<QPointF> &positions = run.positions;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const Glyph &g = *glyphs.glyphs.constFind(indexes.at(i));
                const double penX = positions.at(i).x();
                const double penY = positions.at(i).y() - baseline;
                for (size_t k = 0, n = g.elements.size(); k < n; ++k) {
                    const Element &e = g.elements[k];
                    const QPointF p(moved(e.xOnGrid, e.x, penX), moved(e.yOnGrid, e.y, penY));
                    switch (e.type) {
                    case QPainterPath::MoveToElement: composed.moveTo(p); break;
                    case QPainterPath::LineToElement: composed.lineTo(p); break;
                    case QPainterPath::CurveToElement:
                        if (k + 2 < n) {
                            const Element &c2 = g.elements[k + 1];
                            const Element &end = g.elements[k + 2];
                            composed.cubicTo(p, QPointF(moved(c2.xOnGrid, c2.x, penX), moved(c2.yOnGrid, c2.y, penY)),
                                             QPointF(moved(end.xOnGrid, end.x, penX),
                                                     moved(end.yOnGrid, end.y, penY)));
                            k += 2;
                        }
                        break;
                    case QPainterPath::CurveToDataElement: break;
                    }
                }
                if (!boundsComposed)
                    continue;
                // A glyph the shaping left without an advance is no part of the toolkit's box;
                // such a glyph shows as a pen that does not move on.
                if (any && !(penX > lastX)) {
                    boundsComposed = false;
                    continue;
                }
                const double x = penX + g.box.x();
                const double y = penY + g.box.y();
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, std::ceil(x) + g.box.width());
                maxY = std::max(maxY, std::ceil(y) + g.box.height());
                lastX = penX;
                lastAdvance = g.advance;
                any = true;
            }
        }
        composed.finish();
        const bool spacedOut = font.letterSpacingType() == QFont::AbsoluteSpacing
                                   ? !(std::fabs(lastAdvance) > std::fabs(font.letterSpacing()))
                                   : !(std::fabs(lastAdvance) > 0.0);
        if (boundsComposed && (!any || spacedOut))
            boundsComposed = false;
        if (boundsComposed) {
            const double height = std::max(0.0, maxY - minY);
            const double width = maxX - minX;
            bounds = QRectF(std::min(kNoBoxCorner, minX), std::min(kNoBoxCorner, minY), std::max(0.0, width),
                            std::max(0.0, height));
        }
    }
    // A line without ink still leaves the toolkit's path with its opening element.
    if (elements.empty())
        return Composed::No;
    if (tightBounds) {
        if (!boundsComposed) {
            bounds = toolkitTightBounds(font, text);
        } else if (!boundsUnchecked.isEmpty()) {
            // The box rests on how the toolkit measures, so a font engine's first lines are
            // measured both ways, and the engine's boxes are used only while they agree.
            const QRectF reference = toolkitTightBounds(font, text);
            const bool same = sameRect(reference, bounds);
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const QRawFont &raw : std::as_const(boundsUnchecked)) {
                FontGlyphs &glyphs = m_fonts[raw];
                ++glyphs.boundsChecked;
                glyphs.boundsUsable = glyphs.boundsUsable && same;
            }
            bounds = reference;
        } else {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_composedBounds;
        }
        *tightBounds = bounds;
    }
    if (!unchecked.isEmpty()) {
        // A font engine's first line is checked against the toolkit, and the engine is used
        // only if they agree: the composition rests on how that engine builds its glyphs.
        QPainterPath toolkit;
        toolkit.addText(0.0, 0.0, font, text);
        const bool same = sameElements(toolkit, elements);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const QRawFont &raw : std::as_const(unchecked)) {
                FontGlyphs &glyphs = m_fonts[raw];
                glyphs.checked = true;
                glyphs.usable = glyphs.usable && same;
            }
        }
        if (!same) {
            *reference = toolkit;
            elements.clear();
            return Composed::AsToolkit;
        }
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_composedLines;
    // Only a composition made after the engine's first line was checked is kept, for later
    // ones come out the same way. Its bounds are kept when they would come out the same way
    // too: from the toolkit whatever the checks, or from the boxes once their checks are over.
    const bool settledBounds = tightBounds && (!boundsComposed || boundsUnchecked.isEmpty());
    if (shaped.held && unchecked.isEmpty()) {
        HeldComposition &held = *shaped.held;
        const bool better = !held.ready || (settledBounds && !held.hasBounds);
        if (++held.timesComposed > kComposedBeforeHolding && better) {
            const size_t before = held.ready ? held.elements.size() : 0;
            if (m_heldElements - before + elements.size() <= kMaxHeldElements) {
                held.ready = true;
                held.glyphGeneration = m_glyphGeneration;
                held.elements = elements;
                m_heldElements = m_heldElements - before + elements.size();
                held.hasBounds = settledBounds;
                held.boundsFromGlyphs = settledBounds && boundsComposed;
                if (settledBounds)
                    held.bounds = *tightBounds;
            }
        }
    }
    return Composed::FromGlyphs;
}

bool GlyphPathCache::heldComposition(const HeldComposition &held, std::vector<PathElement> &elements,
                                     QRectF *tightBounds)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Glyphs about to be let go are checked afresh by the composition itself.
    if (!held.ready || held.glyphGeneration != m_glyphGeneration || m_glyphCount > kMaxGlyphs
        || (tightBounds && !held.hasBounds))
        return false;
    elements = held.elements;
    if (tightBounds) {
        *tightBounds = held.bounds;
        if (held.boundsFromGlyphs)
            ++m_composedBounds;
    }
    ++m_composedLines;
    return true;
}
