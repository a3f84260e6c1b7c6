#include "document/text/GlyphPathCache.h"

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>
#include <QVarLengthArray>

#include <cmath>

namespace {

// Beyond this many glyphs the cache starts over, so that a drawing full of distinct fonts
// cannot hold on to their engines without bound.
constexpr qsizetype kMaxGlyphs = 20000;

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

bool composable(const QPainterPath &outline)
{
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        for (double v : {e.x, e.y})
            if (!onGrid(v) && !std::isfinite(thirdNumerator(v)))
                return false;
    }
    return true;
}

double moved(double v, double offset)
{
    if (onGrid(v))
        return v + offset;
    return (thirdNumerator(v) + 3.0 * offset) / 3.0;
}

void appendMoved(QPainterPath &path, const QPainterPath &outline, QPointF pen)
{
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const QPointF p(moved(e.x, pen.x()), moved(e.y, pen.y()));
        switch (e.type) {
        case QPainterPath::MoveToElement: path.moveTo(p); break;
        case QPainterPath::LineToElement: path.lineTo(p); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const QPainterPath::Element c2 = outline.elementAt(i + 1);
                const QPainterPath::Element end = outline.elementAt(i + 2);
                path.cubicTo(p, QPointF(moved(c2.x, pen.x()), moved(c2.y, pen.y())),
                             QPointF(moved(end.x, pen.x()), moved(end.y, pen.y())));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

bool sameElements(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i), y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return false;
    }
    return true;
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

// Font engines belong to the thread that made them, and FreeType's faces go with that
// thread's font data when it ends. The main thread's last as long as the application.
static bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

void GlyphPathCache::addText(QPainterPath &path, const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!onMainThread() || !plainText(font, text) || !composeLine(path, font, text))
        path.addText(0.0, 0.0, font, text);
}

const GlyphPathCache::Glyph &GlyphPathCache::glyph(FontGlyphs &glyphs, const QRawFont &font, quint32 index)
{
    auto found = glyphs.glyphs.find(index);
    if (found != glyphs.glyphs.end())
        return *found;
    Glyph g;
    g.outline = font.pathForGlyph(index);
    g.composable = composable(g.outline);
    ++m_glyphCount;
    return *glyphs.glyphs.insert(index, g);
}

// Lays the line out as QPainterPath::addText does and places cached glyphs at its pen
// positions; false (with path untouched) when a glyph or its font cannot be composed.
bool GlyphPathCache::composeLine(QPainterPath &path, const QFont &font, const QString &text)
{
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
    const double baseline = line.ascent();
    const QList<QGlyphRun> runs = line.glyphRuns();

    struct PlacedGlyph
    {
        QPainterPath outline;
        QPointF pen;
    };
    QVarLengthArray<PlacedGlyph, 64> placed;
    qsizetype elements = 0;
    QPainterPath composed;
    QList<QRawFont> unchecked;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_glyphCount > kMaxGlyphs) {
            m_fonts.clear();
            m_glyphCount = 0;
        }
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            FontGlyphs &glyphs = m_fonts[raw];
            if (!glyphs.usable)
                return false;
            if (!glyphs.checked && !unchecked.contains(raw))
                unchecked.append(raw);
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            if (indexes.size() != positions.size())
                return false;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const Glyph &g = glyph(glyphs, raw, indexes.at(i));
                if (!g.composable)
                    return false;
                placed.append({g.outline, QPointF(positions.at(i).x(), positions.at(i).y() - baseline)});
                elements += g.outline.elementCount();
            }
        }
    }
    composed.reserve(int(elements));
    for (const PlacedGlyph &g : std::as_const(placed))
        appendMoved(composed, g.outline, g.pen);
    // A line without ink still leaves the toolkit's path with its opening element.
    if (composed.elementCount() == 0)
        return false;
    if (!unchecked.isEmpty()) {
        // A font engine's first line is checked against the toolkit, and the engine is used
        // only if they agree: the composition rests on how that engine builds its glyphs.
        QPainterPath reference;
        reference.addText(0.0, 0.0, font, text);
        const bool same = sameElements(reference, composed);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const QRawFont &raw : std::as_const(unchecked)) {
                FontGlyphs &glyphs = m_fonts[raw];
                glyphs.checked = true;
                glyphs.usable = glyphs.usable && same;
            }
        }
        if (!same) {
            if (path.elementCount() == 0)
                path = reference;
            else
                path.addPath(reference);
            return true;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_composedLines;
    }
    if (path.elementCount() == 0)
        path = composed;
    else
        path.addPath(composed);
    return true;
}
