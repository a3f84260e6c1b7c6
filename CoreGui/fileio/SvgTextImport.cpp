// The text of SVGTranslator: every run of character data inside a text element becomes one
// text shape that keeps its string and font, the runs placed one after the other along a pen
// shared by the whole element.
#include "fileio/SVGTranslator.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/text/TextMetrics.h"
#include "fileio/SvgNumbers.h"
#include "fileio/SvgPathData.h"
#include "fileio/SvgTextState.h"

#include <QDomElement>
#include <QDomNode>

#include <cmath>
#include <memory>

namespace {

// Runs are measured at this pixel size, so an advance scales by height / kAdvanceSize.
constexpr int kAdvanceSize = 100;
// The stored letter spacing is percent of the height, and the font reads a quarter of it.
constexpr float kLetterSpacingScale = 400.0f;

bool isFinite(const Matrix2x3 &m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

QStringView localNameOf(const QDomNode &node)
{
    const QString &tag = node.nodeName();
    const qsizetype colon = tag.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView(tag) : QStringView(tag).mid(colon + 1);
}

bool isTspan(const QDomNode &node)
{
    return node.isElement() && localNameOf(node) == QLatin1String("tspan");
}

// The first entry of a family list; single quotes round it go, double quotes stay.
QString cleanFamily(const QString &text)
{
    QString family = text;
    const qsizetype comma = family.indexOf(QLatin1Char(','));
    if (comma > 0)
        family = family.left(comma);
    if (family.size() >= 2 && family.startsWith(QLatin1Char('\'')) && family.endsWith(QLatin1Char('\'')))
        family = family.mid(1, family.size() - 2);
    return family;
}

int horizontalCode(const QString &anchor)
{
    if (anchor == QLatin1String("middle"))
        return TextShape::AlignCentre;
    if (anchor == QLatin1String("end"))
        return TextShape::AlignRight;
    return TextShape::AlignLeft;
}

int verticalCode(const QString &baseline)
{
    if (baseline == QLatin1String("top") || baseline == QLatin1String("hanging"))
        return TextShape::AlignTop;
    if (baseline == QLatin1String("middle") || baseline == QLatin1String("central"))
        return TextShape::AlignMiddle;
    return TextShape::AlignBottom;
}

bool isBold(const QString &weight)
{
    return weight == QLatin1String("bold");
}

bool isItalic(const QString &style)
{
    return style == QLatin1String("italic") || style == QLatin1String("oblique");
}

// The family, size and anchor texts of an element: its attributes, replaced by what its inline
// style map says.
struct FontTexts
{
    QString family;
    QString size;
    QString anchor;
};

void applyStyleMap(const QMap<QString, QString> &style, FontTexts &texts)
{
    texts.family = style.value(QStringLiteral("font-family"), texts.family);
    texts.size = style.value(QStringLiteral("font-size"), texts.size);
    texts.anchor = style.value(QStringLiteral("text-anchor"), texts.anchor);
}

KFFont fontFor(const QString &family)
{
    const FontRegistry &registry = *globalFontRegistry;
    if (!family.isEmpty() && registry.hasSystemFont(family))
        return registry.findSystemFont(family);
    return registry.findSystemFont(DocumentPrefs::defaultFontName());
}

// Millimetres per user unit of a viewport's matrix, per axis and for sizes.
struct ViewportScale
{
    float x = 1.0f;
    float y = 1.0f;
    float size = 1.0f;
};

ViewportScale viewportScale(const Matrix2x3 &viewport)
{
    // A degenerate viewport collapses everything anyway; 1 keeps the division finite.
    const auto usable = [](float s) { return std::isfinite(s) && s > 0.0f ? s : 1.0f; };
    ViewportScale scale;
    scale.x = usable(std::fabs(viewport.m11));
    scale.y = usable(std::fabs(viewport.m22));
    scale.size = usable(std::sqrt(std::fabs(viewport.m11 * viewport.m22 - viewport.m12 * viewport.m21)));
    return scale;
}

// A text length in the text's user units, the space its path neighbours are drawn in, since
// the text's transform carries the viewport's scale to millimetres: plain numbers, "px" and "%"
// are user units already; an absolute length (mm, cm, in, pt, pc) keeps its size in document
// millimetres, so it is divided by the viewport's millimetres per user unit. A refused number
// leaves value as it was.
void readTextLength(const SVGTranslator &t, const QString &text, float &value, float mmPerUserUnit)
{
    float v = 0.0f;
    SvgUnit unit = SvgUnit::None;
    if (!parseSvgLength(text, v, unit))
        return;
    switch (unit) {
    case SvgUnit::None:
    case SvgUnit::Px:
    case SvgUnit::Percent:
        value = v;
        return;
    case SvgUnit::Mm:
    case SvgUnit::Cm:
    case SvgUnit::In:
    case SvgUnit::Pt:
    case SvgUnit::Pc:
        break;
    }
    // A tiny viewport scale can push a finite length out of range; it is then refused too.
    const float converted = t.toMillimetres(v, unit) / mmPerUserUnit;
    if (std::isfinite(converted))
        value = converted;
}

} // namespace

QString SVGTranslator::inheritedFontValue(const QDomElement &e, const char *property) const
{
    // Inline styles of the ancestors are in the element's style map already; this finds their
    // classes and presentation attributes, the nearest ancestor first.
    const QString name = QLatin1String(property);
    for (QDomElement at = e.parentNode().toElement(); !at.isNull(); at = at.parentNode().toElement()) {
        QString value;
        const QString classes = classStyle(at);
        if (!classes.isEmpty() && styleValue(classes, name, value) && !value.trimmed().isEmpty())
            return value.trimmed();
        value = at.attribute(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

void SVGTranslator::importText(const QDomElement &text, const Matrix2x3 &current, GroupShape *parent,
                               QColor *colour)
{
    Matrix2x3 transform;
    parseSvgTransform(text, transform);
    Matrix2x3::multiply(transform, &transform, current);

    bool noPaint = false;
    resolveColour(text, *colour, noPaint);
    if (noPaint)
        return;

    const auto attribute = [&text](const char *name) { return text.attribute(QLatin1String(name)); };
    FontTexts texts{attribute("font-family"), attribute("font-size"), attribute("text-anchor")};
    QString weight = attribute("font-weight");
    const QMap<QString, QString> style = inlineStyleMap(text);

    const QString classes = classStyle(text);
    if (!classes.isEmpty()) {
        styleValue(classes, QStringLiteral("font-weight"), weight);
        styleValue(classes, QStringLiteral("font-family"), texts.family);
        styleValue(classes, QStringLiteral("font-size"), texts.size);
    }
    applyStyleMap(style, texts);
    QString fontStyle = style.value(QStringLiteral("font-style"), attribute("font-style"));
    if (!classes.isEmpty())
        styleValue(classes, QStringLiteral("font-style"), fontStyle);
    // What the text does not say it takes from its ancestors, as colours are found.
    const auto inherit = [&](const char *property, QString &value) {
        if (value.isEmpty())
            value = inheritedFontValue(text, property);
    };
    inherit("font-family", texts.family);
    inherit("font-size", texts.size);
    inherit("font-weight", weight);
    inherit("font-style", fontStyle);
    const ViewportScale viewport = viewportScale(documentMatrix);
    float letterSpacing = 0.0f;
    readTextLength(*this, style.value(QStringLiteral("letter-spacing")), letterSpacing, viewport.size);

    SvgTextState state;
    state.fontFamily = cleanFamily(texts.family);
    if (!texts.size.isEmpty())
        readTextLength(*this, texts.size, state.fontSize, viewport.size);
    Point2 pen{0.0f, 0.0f};
    readTextLength(*this, attribute("x"), pen.x, viewport.x);
    readTextLength(*this, attribute("y"), pen.y, viewport.y);
    state.bold = isBold(weight);
    state.italic = isItalic(fontStyle);
    QString baseline = attribute("alignment-baseline");
    if (baseline.isEmpty())
        baseline = attribute("dominant-baseline");
    state.alignV = verticalCode(baseline);
    // A text of size 0 has no letter spacing to scale; 0/0 would reach the shape as NaN.
    const float spacing = state.fontSize != 0.0f ? kLetterSpacingScale * letterSpacing / state.fontSize : 0.0f;
    state.letterSpacing = std::isfinite(spacing) ? spacing : 0.0f;
    if (!texts.anchor.isEmpty())
        state.alignH = horizontalCode(texts.anchor);
    state.transform = transform;
    state.colour = *colour;

    if (parent) {
        importTextNode(text, pen, state, parent);
        return;
    }
    // Inside definitions the runs are kept together under the text's id.
    auto group = std::make_unique<GroupShape>();
    importTextNode(text, pen, state, group.get());
    if (group->firstChild())
        addImported(text, collapseGroup(std::move(group)), nullptr, current);
}

void SVGTranslator::importTextNode(const QDomNode &node, Point2 &pen, SvgTextState &state, GroupShape *parent)
{
    if (node.isElement()) {
        const QDomElement e = node.toElement();
        QColor own;
        bool noPaint = false;
        if (resolveColour(e, own, noPaint)) {
            if (noPaint)
                return;
            state.colour = own;
        }
        const auto attribute = [&e](const char *name) { return e.attribute(QLatin1String(name)); };
        FontTexts texts{attribute("font-family"), attribute("font-size"), attribute("text-anchor")};
        applyStyleMap(inlineStyleMap(e), texts);
        const QString family = cleanFamily(texts.family);
        if (!family.isEmpty())
            state.fontFamily = family;
        // Absolute positions only; dx and dy move nothing.
        const ViewportScale viewport = viewportScale(documentMatrix);
        readTextLength(*this, attribute("x"), pen.x, viewport.x);
        readTextLength(*this, attribute("y"), pen.y, viewport.y);
        if (isBold(attribute("font-weight")))
            state.bold = true;
        const QString fontStyle = inlineStyleMap(e).value(QStringLiteral("font-style"), attribute("font-style"));
        if (!fontStyle.isEmpty())
            state.italic = isItalic(fontStyle);
        if (!texts.anchor.isEmpty())
            state.alignH = horizontalCode(texts.anchor);
        if (!texts.size.isEmpty())
            readTextLength(*this, texts.size, state.fontSize, viewport.size);
    } else if (node.isText()) {
        QString run = node.nodeValue();
        bool addSpace = false;
        if (run.contains(QLatin1Char('\n'))) {
            run = run.trimmed();
            addSpace = true;
        }
        const QDomNode owner = node.parentNode();
        if (!(isTspan(owner) && isTspan(owner.nextSibling())))
            addSpace = true;

        auto shape = std::make_unique<TextShape>();
        shape->alignH = state.alignH;
        shape->alignV = state.alignV;
        shape->setText(run);
        shape->font = fontFor(state.fontFamily);
        shape->height = state.fontSize;
        shape->weld = false;
        shape->bold = state.bold;
        shape->italic = state.italic;
        shape->letterSpacing = state.letterSpacing;

        Matrix2x3 m;
        if (DocumentPrefs::mirrorX())
            m.m11 = -1.0f;
        if (!DocumentPrefs::mirrorY())
            m.m22 = -1.0f;
        m.dx += pen.x;
        m.dy += pen.y;
        Matrix2x3::multiply(m, &m, state.transform);

        KFFont measured = shape->font;
        measured.setPixelSize(kAdvanceSize);
        const QString advanced = addSpace ? run + QLatin1Char(' ') : run;
        pen.x += TextMetrics(measured).horizontalAdvance(advanced) * state.fontSize / kAdvanceSize;

        // Finite attributes can still multiply out of range (scale(1e30) twice).
        if (isFinite(m)) {
            colorMap().addShape(state.colour, shape.get());
            shape->setTransform(m);
            shape->markChanged();
            parent->addChild(shape.release(), false);
        }
    }

    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        SvgTextState copy = state;
        importTextNode(child, pen, copy, parent);
    }
}
