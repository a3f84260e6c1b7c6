#pragma once
// The SVG format: turns an SVG file's bytes into one new group of shapes in document
// millimetres (y up), filing every shape under its paint colour so that each colour becomes a
// cut layer. One object serves one import; the shapes of the definition table stay with it and
// die with it.

#include "core/geometry/Matrix2x3.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <memory>

class QDomElement;
class Shape;
enum class SvgUnit : int;

// One entry of the definition table: a shape that use, clip-path and symbol references find
// by id.
struct SvgDefinition
{
    Matrix2x3 transform;      // in effect where the definition was read
    Shape *shape = nullptr;   // the imported shape or group
    QColor colour;            // its own paint colour; invalid when it has none
    bool hasColour = false;   // it was not explicitly unpainted
    bool owned = false;       // the translator deletes shape when it is destroyed
};

class SVGTranslator : public Translator
{
public:
    // Millimetres per point.
    static constexpr float kPointFactor = 25.4f / 72.0f;
    // Millimetres per user unit at 96 and at 72 user units per inch.
    static constexpr float kUserUnit96 = 25.4f / 96.0f;
    static constexpr float kUserUnit72 = 25.4f / 72.0f;
    // Elements may nest this deep; a deeper file is refused before its tree is built, since
    // building and walking the tree slow down with depth.
    static constexpr int kMaxNestingDepth = 256;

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
    // Fills the scale and offset of m (the identity on entry) from e's x, y, width, height
    // and viewBox.
    void readViewport(const QDomElement &e, Matrix2x3 &m);
    float toMillimetres(float value, SvgUnit unit) const;

    // --- The element walk. ---
    void importChildren(const QDomElement &parent, const Matrix2x3 &current, GroupShape *target, QColor colour);
    void importDefinitions(const QDomElement &parent, QColor colour);
    // Stores the shape under e's id; without an id it leaves the colour map and is deleted.
    void registerDefinition(const QDomElement &e, Shape *shape, const Matrix2x3 &transform);

    // --- Element handlers. ---
    void importPath(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void importGroup(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour);
    void parseStyleSheet(const QDomElement &style);

    // --- Styles and colours. ---
    // True when a colour was found for e (then in colour); noPaint as the nearest element that
    // decided left it.
    bool resolveColour(const QDomElement &e, QColor &colour, bool &noPaint);
    QString readSelector(const QString &text, qsizetype &pos) const;
    QString classStyle(const QDomElement &e) const;
    QMap<QString, QString> inlineStyleMap(const QDomElement &e) const;
    static bool styleValue(const QString &declarations, const QString &property, QString &value);

private:
    void importNestedSvg(const QDomElement &e, GroupShape *target);
    void importSymbol(const QDomElement &e, QColor colour);
    void importDefinitionPath(const QDomElement &e, const Matrix2x3 &current, QColor *colour);
    // Applies the y flip and the view-mirror flags to a document transform.
    static void flipForView(Matrix2x3 &m);
    // Records a group added to a target so that a later reference can find it; not owned.
    void recordReference(const QString &id, Shape *shape, const Matrix2x3 &transform);
    // Takes the shape and everything inside it out of the colour map and deletes it.
    void discardShape(Shape *shape);
    // Drops the definition stored under id: an owned shape is discarded, and so is every
    // entry that points into it.
    void dropDefinition(const QString &id);
    void reportParseError(const QString &message, int line, int column) const;

    float m_userUnitFactor = kUserUnit96;
    bool m_quiet = false;
    bool m_definitionsMode = false;
    Matrix2x3 m_documentMatrix;
    QMap<QString, QString> m_classStyles;
    QMap<QString, SvgDefinition> m_definitions;
};

// The registry's factory: a new SVGTranslator, owned by the caller.
std::unique_ptr<Translator> createSvgTranslator();
