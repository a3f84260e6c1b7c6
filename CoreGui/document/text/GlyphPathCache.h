#pragma once
// Glyph outlines of system fonts kept per font engine and glyph, so that laying out the same
// letters again does not load (and hint) each glyph once more. addText answers exactly what
// QPainterPath::addText answers, element for element; lines it cannot compose from cached
// glyphs go through QPainterPath::addText itself. The same layout also answers a line's tight
// bounds from held glyph boxes, as QFontMetricsF::tightBoundingRect does, and the layouts of
// lines are held too, so a line set again is not shaped again. One process-wide
// instance; any thread may call it, and only the main thread's text is composed (its font
// engines outlive the cache).

#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <memory>
#include <mutex>
#include <vector>

class QString;

class GlyphPathCache
{
public:
    static GlyphPathCache &shared();

    // As path.addText(0, 0, font, text).
    void addText(QPainterPath &path, const QFont &font, const QString &text);
    // The same, with *tightBounds set to QFontMetricsF(font).tightBoundingRect(text): one
    // shaping of the line serves both.
    void addText(QPainterPath &path, const QFont &font, const QString &text, QRectF *tightBounds);

    // One element of a line's outline, as QPainterPath::elementAt answers it.
    struct PathElement
    {
        double x;
        double y;
        QPainterPath::ElementType type;
    };
    // The elements addText leaves in an empty path, in *elements (replaced), without building
    // the path; *tightBounds as the addText above.
    void lineElements(std::vector<PathElement> &elements, const QFont &font, const QString &text,
                      QRectF *tightBounds);
    // Forgets every glyph, every line layout and every font engine held for them.
    void clear();
    // Glyphs held, over all fonts.
    qsizetype glyphCount() const;
    // Lines answered from held glyphs since the start.
    qsizetype composedLines() const;
    // Tight bounds answered from held glyph boxes since the start.
    qsizetype composedBounds() const;

private:
    // One outline element ready to move: a coordinate on the 1/128 grid as it is, any other
    // as the numerator of its third.
    struct Element
    {
        QPainterPath::ElementType type;
        bool xOnGrid;
        bool yOnGrid;
        double x;
        double y;
    };
    struct Glyph
    {
        std::vector<Element> elements; // of the outline at the pen position (0, 0)
        QRectF box;           // the font engine's bounding box at the pen position
        qreal advance = 0.0;  // unshaped
        bool composable = false;
    };
    struct FontGlyphs
    {
        QHash<quint32, Glyph> glyphs;
        bool checked = false; // a first line was compared with the toolkit's own answer
        bool usable = true;
        int boundsChecked = 0; // lines whose tight bounds were compared with the toolkit's
        bool boundsUsable = true;
    };

    // A line as the toolkit's layout places it: its glyph runs, pen positions on its baseline.
    struct ShapedRun
    {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    // The elements (and tight bounds) a held line was composed into, kept once the line comes
    // again, while its font engine has passed its checks and its glyphs are still the ones held.
    struct HeldComposition
    {
        int timesComposed = 0;
        bool ready = false;
        quint64 glyphGeneration = 0;
        std::vector<PathElement> elements;
        bool hasBounds = false;
        bool boundsFromGlyphs = false;
        QRectF bounds;
    };
    struct ShapedLine
    {
        QList<ShapedRun> runs;
        double baseline = 0.0;
        // Shared with the held copy; only for held lines.
        std::shared_ptr<HeldComposition> held;
    };

    // The layout of a line: held for lines set wholly in the font's own engine (which the
    // toolkit answers the same way while the font resolves to that engine), else laid out.
    bool shapeLine(ShapedLine &shaped, const QFont &font, const QString &text);

    enum class Composed { No, FromGlyphs, AsToolkit };
    // FromGlyphs with the line's elements in *elements; AsToolkit with the toolkit's own path
    // in *reference (its first line disagreed with the glyphs of a font engine).
    Composed composeLine(std::vector<PathElement> &elements, QPainterPath *reference, const QFont &font,
                         const QString &text, QRectF *tightBounds);
    const Glyph &glyph(FontGlyphs &glyphs, const QRawFont &font, quint32 index);
    // The held composition of a line into *elements and *tightBounds (when asked for), if it
    // is still good; false leaves both alone.
    bool heldComposition(const HeldComposition &held, std::vector<PathElement> &elements, QRectF *tightBounds);

    mutable std::mutex m_mutex;
    // The key holds its font engine alive, so an engine's address never comes back for
    // another font while its glyphs are here.
    QHash<QRawFont, FontGlyphs> m_fonts;
    qsizetype m_glyphCount = 0;
    // Counts the times the held glyphs were let go; a held composition is good for one count.
    quint64 m_glyphGeneration = 0;
    // Elements kept in held compositions, over all lines.
    size_t m_heldElements = 0;
    QHash<QFont, QHash<QString, ShapedLine>> m_lines;
    qsizetype m_lineCount = 0;
    qsizetype m_composedLines = 0;
    qsizetype m_composedBounds = 0;
};
