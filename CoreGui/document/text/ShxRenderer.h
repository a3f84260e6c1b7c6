#pragma once
// One SHX shape font (shapes, bigfont or unifont file) and its drawing state. Copies share the
// glyph table read-only; each copy has its own pen, size, spacing and italic flag.

#include "core/geometry/Point2.h"
#include "document/text/ShxOutline.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class PathShape;
class QChar;

struct ShxGlyph
{
    qint32 code = 0;     // the character the glyph draws; 0 is the font-information shape
    qint32 length = 0;   // bytes in `bytes`
    QString name;        // from the start of the definition, may be empty
    QByteArray bytes;    // the glyph program without its name
};

class ShxRenderer
{
public:
    ShxRenderer();

    // Reads a whole font file; true when it is a supported, complete font. On success the
    // glyph table is replaced and the metrics computed; a refused file leaves the renderer as
    // it was.
    bool parse(const QByteArray &file);
    // Reads the file at path (a resource path works) and parses it.
    bool loadResource(const QString &path);

    // The glyph outlines of the text with the baseline at y = 0 and y up, in output units
    // (scaled, and sheared when italic). The caller owns the path.
    PathShape *shapeText(const QString &text);
    // The same strokes as lines and arcs, before they become path primitives.
    ShxOutline shapeOutline(const QString &text);
    // Advance width in output units, letter spacing included after every drawn glyph.
    float textWidth(const QString &text);
    // Advance of one character in output units, without letter spacing; 0 without a glyph.
    float charWidth(QChar c);

    // n > 0: size n and scale n / capHeight (1 when the font has no usable "X").
    void setSize(int n);
    void setItalic(bool italic) { m_italic = italic; }
    void setLetterSpacing(float spacing) { m_letterSpacing = spacing; }

    const QString &description() const { return m_description; }
    const QList<ShxGlyph> &glyphs() const;
    bool hasGlyph(quint16 code) const;
    bool isEmpty() const { return glyphs().isEmpty(); }
    float capHeight() const { return m_capHeight; }
    float descent() const { return m_descent; }
    float widthX() const { return m_widthX; }
    float letterSpacing() const { return m_letterSpacing; }
    int size() const { return m_size; }
    float scale() const { return m_scale; }
    bool italic() const { return m_italic; }
    Point2 penPosition() const { return {m_penX, m_penY}; }

private:
    struct Table
    {
        QList<ShxGlyph> glyphs;
        QHash<quint16, int> glyphIndex;
    };
    struct Cursor;

    bool readShapes(Cursor &c, Table &t, QString &description);
    bool readBigFont(Cursor &c, Table &t);
    bool readUniFont(Cursor &c, Table &t, QString &description);
    static void takeGlyphName(ShxGlyph &g);
    void computeMetrics();

    // Draws glyph `index` into path at the pen; `chain` holds the glyphs being drawn (for
    // sub-shape calls), `calls` counts the sub-shape calls of the current character.
    void drawGlyph(int index, ShxOutline &path, QList<int> &chain, int &calls);
    // Draws the text's glyphs at the pen, advancing it; spacing after each glyph when asked.
    void drawText(const QString &text, ShxOutline &path, bool withSpacing);
    float measure(const QString &text, bool withSpacing);
    void resetDrawingState();

    std::shared_ptr<const Table> m_table;
    QString m_description;

    float m_vectorScale = 1.0f;
    QList<Point2> positionStack;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    bool m_penDown = true;
    bool drawEnabled = true;

    float m_capHeight = 0.0f;
    float m_descent = 0.0f;
    float m_widthX = 0.0f;
    float m_letterSpacing = 0.0f;
    int m_size = 100;
    float m_scale = 1.0f;
    bool m_italic = false;
};
