#pragma once
// The SVG format: turns an SVG file's bytes into one new group of shapes in document
// millimetres (y up), filing every shape under its paint colour so that each colour becomes a
// cut layer. One object serves one import; the shapes of the definition table stay with it and
// die with it.

#include "core/geometry/Matrix2x3.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"
#include "fileio/SvgExportCopies.h"

#include <QColor>
#include <QDomElement>
#include <QHash>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <memory>

class BitmapShape;
class EllipseShape;
class PathShape;
class QIODevice;
class QXmlStreamWriter;
class RectShape;
struct PathTreeNode;
class QDomNode;
class Shape;
struct SvgTextState;
enum class SvgUnit : int;

// The direction a percentage length is measured along: the viewport's width, its height, or its
// normalised diagonal (radii and other lengths tied to no axis).
enum class SvgAxis { X, Y, Diagonal };

// One entry of the definition table: a shape that use, clip-path and symbol references find
// by id.
struct SvgDefinition
{
    Matrix2x3 transform;      // in effect where the definition was read
    Shape *shape = nullptr;   // the imported shape or group
    QColor colour;            // its own paint colour; invalid when it has none
    bool hasColour = false;   // it was not explicitly unpainted
    bool owned = false;       // the translator deletes shape when it is destroyed
    qint64 copyCost = -1;     // shapes and path vertices one copy makes; -1 until counted
    // A symbol or an svg inside definitions draws its content into the viewport its use gives
    // it: the element, for its viewBox, preserveAspectRatio and own x, y, width and height.
    QDomElement viewport;
};

class SVGTranslator : public Translator
{
public:
    // Millimetres per point.
    static constexpr float pointFactor = 25.4f / 72.0f;
    // Millimetres per user unit at 96 and at 72 user units per inch.
    static constexpr float kUserUnit96 = 25.4f / 96.0f;
    static constexpr float kUserUnit72 = 25.4f / 72.0f;
    // Elements may nest this deep; a deeper file is refused before its tree is built, since
    // building and walking the tree slow down with depth.
    static constexpr int kMaxNestingDepth = 256;
    // What the copies of use and clip-path references may add up to in one import, counted in
    // shapes plus path vertices. Copies can copy copies, so a small file could otherwise ask
    // for 10^10 shapes; real files stay far below this.
    static constexpr qint64 kMaxCopiedUnits = qint64(1) << 21;

    SVGTranslator();
    ~SVGTranslator() override;

    QString name() const override;
    // A new group owned by the caller, or null when the XML cannot be parsed, nests too
    // deeply, has no root element, or nothing was imported.
    GroupShape *importData(const char *data, qint64 size) override;

    // When set, a parse error goes to the debug log instead of a message box.
    void setQuiet(bool on) { m_quiet = on; }
    bool quiet() const { return m_quiet; }
    float userUnitFactor() const { return m_userUnitFactor; }
    const QMap<QString, SvgDefinition> &definitions() const { return m_definitions; }
    const QMap<QString, QString> &classStyles() const { return m_classStyles; }

    // --- Document and units. ---
    // Sets m to the root's viewport: from its user space to document millimetres (y still
    // down), by x, y, width, height, viewBox and preserveAspectRatio. Also sets the viewport
    // size that percentages are measured against.
    void readViewport(const QDomElement &e, Matrix2x3 &m);
    float toMillimetres(float value, SvgUnit unit) const;
    // A length in user units of the current viewport: plain numbers and px as they are,
    // absolute units by their millimetres, a percentage of viewportSide.
    float toUserUnits(float value, SvgUnit unit, float viewportSide) const;
    // e's attribute name as a length in user units, a percentage measured along axis; false,
    // value untouched, when it is absent or refused.
    bool readUserLength(const QDomElement &e, const char *name, SvgAxis axis, float &value) const;
    // The font size in effect at e, in user units, for lengths in em and ex.
    float fontSizeAt(const QDomElement &e) const;

    // --- The element walk. ---
    void importChildren(const QDomElement &parent, const Matrix2x3 &current, GroupShape *target, QColor colour);
    void importDefinitions(const QDomElement &parent, QColor colour);
    // Stores the shape under e's id; without an id it leaves the colour map and is deleted.
    void registerDefinition(const QDomElement &e, Shape *shape, const Matrix2x3 &transform);

    // --- Element handlers. ---
    void importPath(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importCircle(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importEllipse(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importRect(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importLine(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importPoly(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour, bool closed);
    void importGroup(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importClipPath(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importImage(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importUse(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    // Every run of character data inside the text element becomes one text shape in parent,
    // laid out along one pen.
    void importText(const QDomElement &text, const Matrix2x3 &current, GroupShape *parent, QColor *colour);
    // node is the text element, a tspan (or any element inside a text, read like one) or a run;
    // state is the caller's copy and pen is shared by the whole text element.
    void importTextNode(const QDomNode &node, Point2 &pen, SvgTextState &state, GroupShape *parent);
    // A font property (font-size, font-family, font-weight, font-style) from e's nearest
    // ancestor that sets it by a class or an attribute; empty when none does.
    QString inheritedFontValue(const QDomElement &e, const char *property) const;
    // Positions the image from e's attributes, applies e's clip path and adds the image; an
    // image that cannot be placed (nothing decoded, a transform that is not finite) is deleted.
    void placeImage(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour,
                    BitmapShape *image);
    void parseStyleSheet(const QDomElement &style);

    // --- Styles and colours. ---
    // True when a colour was found for e (then in colour); noPaint as the nearest element that
    // decided left it.
    bool resolveColour(const QDomElement &e, QColor &colour, bool &noPaint);
    QString readSelector(const QString &text, qsizetype &pos) const;
    QString classStyle(const QDomElement &e) const;
    QMap<QString, QString> inlineStyleMap(const QDomElement &e) const;
    static bool styleValue(const QString &declarations, const QString &property, QString &value);

    // --- Export (SvgExport.cpp): the shapes as one SVG document in millimetres. ---
    // False, with nothing written, for an empty list; false too when the device reports a
    // write error.
    bool exportShapes(const QList<Shape *> &shapes, QIODevice *device) override;
    bool writeDocument(const QList<Shape *> &shapes, QXmlStreamWriter &w);
    // Sorts one shape into the fill paths to merge (owned by the caller) and the shapes to
    // write one by one; copies taken from virtual arrays stay with this translator.
    void collectExportShapes(Shape *shape, QList<PathShape *> &fillPaths, QList<Shape *> &direct);
    // Appends the fill paths of node's descendants, depth first, to target.
    void mergeNestedPaths(PathShape *target, const PathTreeNode *node,
                          const QHash<Shape *, PathShape *> &conversion);
    void writeShape(QXmlStreamWriter &w, Shape *shape);
    void writePath(QXmlStreamWriter &w, Shape *shape, PathShape *path);
    void writeEllipse(QXmlStreamWriter &w, EllipseShape *ellipse);
    void writeRect(QXmlStreamWriter &w, RectShape *rect);
    void writeImage(QXmlStreamWriter &w, BitmapShape *bitmap);
    void writeTransform(QXmlStreamWriter &w, Shape *shape);
    void writeStyle(QXmlStreamWriter &w, Shape *shape);

    bool writeShapeIds = false;       // every element gets an "id"
    bool writeShapesDirectly = false; // no fill merging

private:
    void importNestedSvg(const QDomElement &e, const Matrix2x3 &current, GroupShape *target);
    // A nested svg's viewport: from its user space to its parent's.
    Matrix2x3 nestedViewport(const QDomElement &e) const;
    // Where a use puts a symbol's or svg's user space within its own: its viewBox fitted into
    // the use's width and height, else its own, else the whole viewport.
    Matrix2x3 symbolViewport(const QDomElement &use, const SvgDefinition &d) const;
    // The normalised diagonal of the current viewport, in its user units.
    float viewportDiagonal() const;
    void importSymbol(const QDomElement &e, QColor colour);
    void importDefinitionPath(const QDomElement &e, const Matrix2x3 &current, QColor *colour);
    // Applies the y flip and the view-mirror flags to a document transform.
    static void flipForView(Matrix2x3 &m);
    // Records a group added to a target so that a later reference can find it; not owned.
    void recordReference(const QString &id, Shape *shape, const Matrix2x3 &transform);
    // Takes the shape and everything inside it out of the colour map and the definition table
    // and deletes it.
    void discardShape(Shape *shape);
    // Drops the definition stored under id: an owned shape is discarded, and so is every
    // entry that points into it.
    void dropDefinition(const QString &id);
    void reportParseError(const QString &message, int line, int column);
    // The handlers' common ending: into the target, or into the definition table under e's id
    // (with transform) inside definitions without one; dropped otherwise.
    void addImported(const QDomElement &e, Shape *shape, GroupShape *target, const Matrix2x3 &transform);
    // The painted shapes' common ending for a parametric shape placed by m: filed under the
    // colour and added; a placement that is not finite drops it.
    void addPlaced(const QDomElement &e, std::unique_ptr<Shape> shape, const Matrix2x3 &m, GroupShape *target,
                   const QColor &colour);
    // Replaces a group of one child by that child; null for an empty group.
    static Shape *collapseGroup(std::unique_ptr<GroupShape> group);
    // A copy of the definition's shape with the links among its members, or null when it would
    // take the copies of this import past kMaxCopiedUnits.
    Shape *copyOfDefinition(const QString &id, SvgDefinition &d);
    // Where a copy lands under t: its own placement, with what a shape drawn in the content was
    // already read with undone, then t.
    static Matrix2x3 copyPlacement(const SvgDefinition &d, const Shape &copy, const Matrix2x3 &t);

    float m_userUnitFactor = kUserUnit96;
    bool m_quiet = false;
    bool definitionsMode = false;
    Matrix2x3 documentMatrix;
    QSizeF m_viewportSize; // the current viewport in its own user units
    QMap<QString, QString> m_classStyles;
    QMap<QString, SvgDefinition> m_definitions;
    qint64 m_copiedUnits = 0; // what the copies of the current import have made
    int m_runningIndex = 1;   // the next export sequence number
    SvgExportCopies m_arrayCopies;
};

// Where a box (x, y, width, height) lands in a viewport of w by h at (x, y), by
// preserveAspectRatio: scaled uniformly to fit (meet, the default) or to fill (slice) and
// aligned, or stretched (none). For viewBoxes and pictures alike.
Matrix2x3 fitViewBoxInto(const QString &aspect, const float box[4], float x, float y, float w, float h);

// The registry's factory: a new SVGTranslator, owned by the caller.
std::unique_ptr<Translator> createSvgTranslator();
