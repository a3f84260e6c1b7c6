#pragma once
// A line or block of text cut or engraved as glyph outlines: the typed text and its
// typographic settings, from which it generates (lazily) one owned outline path in local
// coordinates. Straight, bent round a circle, or placed along another shape's path (a
// partner link that is not owned). Owns its outline and its stored backup outline.

#include "document/shapes/Shape.h"
#include "document/text/KFFont.h"

#include <QList>
#include <QString>

#include <cstdint>

class LaserDocument;
class QPainterPath;

class TextShape : public Shape
{
public:
    // Ids of the text's own properties.
    enum : int {
        MaxWidthProperty = 3,
        SqueezeProperty = 4,
        IgnoreEmptyVarsProperty = 5,
    };
    // alignH values.
    enum : int32_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };
    // alignV values.
    enum : int32_t { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2 };
    // evalMode values.
    enum : int32_t { EvalNormal = 0, EvalDateTime = 1, EvalMerge = 2, EvalSerial = 3, EvalCutSetting = 4 };

    // Glyphs are generated at this pixel size; "OldCentering" projects used a size of 100.
    static constexpr float kDesignSize = 4096.0f;
    static constexpr float kOldDesignSize = 100.0f;

    // Where the caret of one placed character of a text on a path stands: across the path at
    // the character's centre, as tall as the text.
    struct CaretSegment
    {
        Point2 start;
        Point2 end;
    };

    TextShape();
    ~TextShape() override;

    // --- Shape interface. ---
    int kind() const override { return ShapeKind::Text; }
    PathShape *outlinePath() override;
    bool isClosed() override { return true; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    int propertyCount() const override;
    bool propertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getFloatProperty(int id, float &value) const override;
    bool getIntProperty(int id, int &value) const override;
    bool setFloatProperty(int id, float value) override;
    bool setIntProperty(int id, int value) override;
    void setTransform(const Matrix2x3 &m) override;
    void translate(Point2 offset) override;
    bool isFillable() override { return !font.isShx(); }
    void notifyDependents() override;
    Shape *partner() const override { return pathShape; }
    void setPartner(Shape *partner) override { pathShape = partner; }
    // The variable text's serial offset; the outline is built again with the new number.
    void advanceSerialOffset(int step) override;
    // The whole state of another text in place of this one's: the base part, string, font,
    // every property and flag, the bend and copies of its outlines. The path it follows, its
    // links and its place in a list stay this text's.
    void copyFrom(const TextShape &other);

    // --- Text and layout. ---
    // Tabs become spaces; the outline is regenerated on next use.
    void setText(const QString &value);
    // The text as shown: evaluated while evaluateVariableText is set, upper-cased on request.
    QString evaluatedText() const;
    // Where line lineIndex (of lineCount) starts in local coordinates, with its horizontal
    // squeeze factor in *squeeze; length -1 measures the whole line.
    Point2 lineOrigin(const QString &line, int lineIndex, int length, float *squeeze);
    // The uniform scale that makes every line fit maxWidth when squeezing is off, cached
    // until the next notifyDependents.
    float widthScaleFactor();
    // Hands the backup outline in use to the document's shared pools.
    void shareGeometry(LaserDocument &document);
    // Millimetres per design unit, width scale included.
    float designScale() { return height / designSize * widthScaleFactor(); }

    // --- Glyph copies into the outline (appended; the layout marks the changes). ---
    void appendGlyphOutline(const QPainterPath &glyphs, const Point2 &scale, const Matrix2x3 &m);
    void appendBentGlyphOutline(const QPainterPath &glyphs, const Point2 &scale, const Matrix2x3 &m,
                                float baselineY, const Point2 &centre);
    void appendBentShxOutline(const PathShape &glyphs, const Point2 &scale, const Matrix2x3 &m,
                              float baselineY, const Point2 &centre);
    // The bend of one point for the text tool's preview: *p is replaced; the answer is the
    // angle (negated when the centre lies at or above y = 0).
    static float bendPoint(Point2 *p, Point2 centre, float radius);

    // --- Caret geometry (indices count characters of `text`, "\n" included). ---
    Point2 caretPosition(int index, bool world);
    // The index one line down (+1) or up (-1).
    int moveCaretLine(int index, int direction);
    // The caret index nearest to a point in the coordinates of the text's parent.
    int characterIndexAt(Point2 point);
    // Width in mm of character index of s, letter spacing included; 0 past the end.
    float charAdvanceMm(const QString &s, int index);
    CaretSegment caretSegment(int index) const;

    // --- The record. ---
    KFFont font;
    float height = 0.0f; // mm: the em size of a system font, the "X" height of an SHX font
    float letterSpacing = 0.0f; // percent of height, after every character
    float lineSpacing = 0.0f;   // percent added to the font's line spacing
    int32_t alignH = AlignLeft;
    int32_t alignV = AlignTop;
    int32_t evalMode = EvalNormal;
    bool italic = false;
    bool bold = false;
    bool weld = true;
    bool bendDistort = false;
    bool rightToLeft = false;
    bool oldWidth = false;     // lines measured by advance instead of tight width
    bool oldCentering = false; // no left-bearing correction, design size 100
    bool upperCase = false;
    float maxWidth = 0.0f;     // mm; 0 for no limit
    bool squeeze = true;       // over-long lines narrowed (else the whole text scaled)
    bool ignoreEmptyVars = false;
    bool bendAvailable = false; // derived by layout
    bool bend = false;
    bool bendActive = false;    // derived by layout
    Point2 bendHandle{100.0f, 0.0f};
    int32_t variableOffset = 0;
    float designSize = kDesignSize;
    float widthScale = 1.0f;
    bool widthScaleDirty = true;
    Shape *pathShape = nullptr; // partner; not owned
    bool usesBackupPath = false;
    PathShape *backupPath = nullptr; // owned
    QString missingFontName;
    int32_t missingFontFlags = 0;
    QString text;
    int32_t lineCount = 0;
    QList<CaretSegment> caretSegments;
    PathShape *outline = nullptr; // owned

private:
    // The design view's mirroring as layout applies it: mx is -1 while the view mirrors X
    // (else 1); my is 1 while it mirrors Y (else -1), which turns the toolkit's y-down glyphs
    // into the document's y-up coordinates in the usual case.
    static float viewSignX();
    static float viewSignY();
    // Pixel size, letter spacing, bold and italic as the layout uses them.
    void prepareFont();
    void regenerate();
    void layoutLines(Point2 bendCentre);
    void layoutBentLine(const QString &line, Point2 centre, Point2 origin, float lineSqueeze);
    void layoutOnPath();
    void weldOutline();
    // Width and left bearing of a line in design units, as alignment measures it.
    void measureLine(const QString &line, double *width, double *bearing) const;
    // lineOrigin for a line already measured.
    Point2 placeLine(int lineIndex, double width, double bearing, float *squeeze);
    // The line pitch in design units.
    double linePitch() const;
};
