// The basic shapes and clip paths of SVGTranslator: circles, ellipses and rectangles stay
// parametric under their own transform; lines and polygons become paths in document
// millimetres.
#include "fileio/SVGTranslator.h"

#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "fileio/SvgNumbers.h"
#include "fileio/SvgPathData.h"

#include <QDomElement>
#include <QStringList>

#include <cmath>
#include <memory>

namespace {

// Stands for a corner radius that is not given.
constexpr float kNoRadius = -1.0f;

bool isFinite(const Matrix2x3 &m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

bool isFinite(Point2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The element's own transform followed by the one handed down.
Matrix2x3 transformIn(const QDomElement &e, const Matrix2x3 &parent)
{
    Matrix2x3 t;
    parseSvgTransform(e, t);
    Matrix2x3::multiply(t, &t, parent);
    return t;
}

// False when the attribute is there but refused (it begins with "NaN"); an absent one reads
// as 0. Only the refusal is of use: the value is read again with its unit.
bool optionalLength(const QDomElement &e, const char *name, float &value)
{
    value = 0.0f;
    const QString text = e.attribute(QLatin1String(name));
    if (text.isEmpty())
        return true;
    SvgUnit unused = SvgUnit::None;
    return parseSvgLength(text, value, unused);
}

} // namespace

void SVGTranslator::addPlaced(const QDomElement &e, std::unique_ptr<Shape> shape, const Matrix2x3 &m,
                              GroupShape *target, const QColor &colour)
{
    // Attributes are finite, yet their product need not be (scale(1e30) twice). A placement
    // without inverse (matrix(0 0 0 0 0 0)) draws nothing.
    if (!isFinite(m) || m.m11 * m.m22 - m.m12 * m.m21 == 0.0f)
        return;
    colorMap().addShape(colour, shape.get());
    shape->setTransform(m);
    addImported(e, shape.release(), target, Matrix2x3());
}

void SVGTranslator::importCircle(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    // Text beginning with "NaN" refuses the circle; a centre that is absent, or in a unit we
    // cannot read, is 0.
    float cx = 0.0f;
    float cy = 0.0f;
    if (!optionalLength(e, "cx", cx) || !optionalLength(e, "cy", cy))
        return;
    cx = cy = 0.0f;
    readUserLength(e, "cx", SvgAxis::X, cx);
    readUserLength(e, "cy", SvgAxis::Y, cy);
    float r = 0.0f;
    if (!readUserLength(e, "r", SvgAxis::Diagonal, r) || !(r > 0.0f))
        return;

    auto circle = std::make_unique<EllipseShape>();
    circle->halfWidth = r;
    circle->halfHeight = r;
    Matrix2x3 m = Matrix2x3::fromTranslation({cx, cy});
    Matrix2x3::multiply(m, &m, t);
    addPlaced(e, std::move(circle), m, target, *colour);
}

void SVGTranslator::importEllipse(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target,
                                  QColor *colour)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    float cx = 0.0f;
    float cy = 0.0f;
    if (!optionalLength(e, "cx", cx) || !optionalLength(e, "cy", cy))
        return;
    cx = cy = 0.0f;
    readUserLength(e, "cx", SvgAxis::X, cx);
    readUserLength(e, "cy", SvgAxis::Y, cy);
    // A radius that is absent, negative or unreadable takes the other one (a circle); "nan"
    // is unreadable and cannot slip past the test below.
    float rx = kNoRadius;
    float ry = kNoRadius;
    readUserLength(e, "rx", SvgAxis::X, rx);
    readUserLength(e, "ry", SvgAxis::Y, ry);
    if (rx < 0.0f)
        rx = ry;
    if (ry < 0.0f)
        ry = rx;
    if (!(rx > 0.0f) || !(ry > 0.0f))
        return;

    auto ellipse = std::make_unique<EllipseShape>();
    ellipse->halfWidth = rx;
    ellipse->halfHeight = ry;
    Matrix2x3 m = Matrix2x3::fromTranslation({cx, cy});
    Matrix2x3::multiply(m, &m, t);
    addPlaced(e, std::move(ellipse), m, target, *colour);
}

void SVGTranslator::importRect(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    // A value that begins with "NaN" reads as 0, like an absent one.
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    readUserLength(e, "x", SvgAxis::X, x);
    readUserLength(e, "y", SvgAxis::Y, y);
    readUserLength(e, "width", SvgAxis::X, w);
    readUserLength(e, "height", SvgAxis::Y, h);

    float rx = kNoRadius;
    float ry = kNoRadius;
    if (e.hasAttribute(QStringLiteral("rx"))) {
        rx = 0.0f;
        readUserLength(e, "rx", SvgAxis::X, rx);
        if (rx < 0.0f)
            rx = kNoRadius;
        ry = rx;
    }
    if (e.hasAttribute(QStringLiteral("ry"))) {
        float given = 0.0f;
        readUserLength(e, "ry", SvgAxis::Y, given);
        ry = given < 0.0f ? rx : given;
        if (rx == kNoRadius)
            rx = ry;
    }
    // One circular radius for both; a radius larger than the sides is kept as given.
    const float radius = rx == kNoRadius || ry == kNoRadius ? 0.0f : (rx + ry) / 2.0f;

    // A side of 0 or below draws nothing: there is no outline to cut.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;

    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = w / 2.0f;
    rect->halfHeight = h / 2.0f;
    rect->cornerRadius = radius;
    Matrix2x3 m = Matrix2x3::fromTranslation({x + w / 2.0f, y + h / 2.0f});
    Matrix2x3::multiply(m, &m, t);
    if (!std::isfinite(rect->halfWidth) || !std::isfinite(rect->halfHeight) || !std::isfinite(radius))
        return;
    addPlaced(e, std::move(rect), m, target, *colour);
}

void SVGTranslator::importLine(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    float v[4] = {};
    const char *const names[4] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i) {
        if (!readUserLength(e, names[i], i % 2 == 0 ? SvgAxis::X : SvgAxis::Y, v[i]))
            return;
    }
    const Point2 a = t.map({v[0], v[1]});
    const Point2 b = t.map({v[2], v[3]});
    if (!isFinite(a) || !isFinite(b))
        return;

    auto line = std::make_unique<PathShape>();
    colorMap().addShape(*colour, line.get());
    line->verts.append(PathVertex::at(a));
    line->verts.append(PathVertex::at(b));
    line->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    if (definitionsMode)
        registerDefinition(e, line.release(), Matrix2x3());
    else
        addImported(e, line.release(), target, Matrix2x3());
}

void SVGTranslator::importPoly(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour,
                               bool closed)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    QStringList tokens;
    tokenizeSvgPath(e.attribute(QStringLiteral("points")), tokens);
    if (tokens.size() < 2)
        return;

    auto path = std::make_unique<PathShape>();
    // A trailing single number is ignored, and so is everything from the first token that is
    // not a number.
    qsizetype pairs = 0;
    for (bool isNumber = true; isNumber && pairs < tokens.size() / 2;) {
        svgNumber(tokens.at(2 * pairs), &isNumber);
        if (isNumber)
            svgNumber(tokens.at(2 * pairs + 1), &isNumber);
        if (isNumber)
            ++pairs;
    }
    if (pairs < 1)
        return;
    Point2 first;
    Point2 last;
    for (qsizetype i = 0; i < pairs; ++i) {
        const Point2 p(svgNumber(tokens.at(2 * i)), svgNumber(tokens.at(2 * i + 1)));
        if (i == 0) {
            first = p;
            const Point2 q = t.map(p);
            if (isFinite(q))
                path->verts.append(PathVertex::at(q));
        } else {
            appendLineTo(p, t, path.get());
        }
        last = p;
    }
    if (path->primCount() < 1 || path->vertCount() < 2)
        return;

    colorMap().addShape(*colour, path.get());
    PathPrimitive &end = path->prims[path->primCount() - 1];
    if (pairs > 1 && last == first) {
        // The end point repeats the first: the path closes on vertex 0 instead.
        if (end.p1 == path->vertCount() - 1 && end.p1 != 0) {
            path->verts.items.removeLast();
            end.p1 = 0;
        }
    } else if (closed) {
        path->prims.append(PathPrimitive{PathPrimitive::Line, path->vertCount() - 1, 0});
    }
    addImported(e, path.release(), target, Matrix2x3());
}

void SVGTranslator::importClipPath(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target,
                                   QColor *colour)
{
    const Matrix2x3 t = transformIn(e, parent);
    bool unusedNoPaint = false;
    resolveColour(e, *colour, unusedNoPaint);
    if (e.firstChildElement().isNull())
        return;

    auto group = std::make_unique<GroupShape>();
    importChildren(e, t, group.get(), *colour);
    Shape *shape = collapseGroup(std::move(group));
    if (!shape)
        return;
    if (target)
        target->addChild(shape, false);
    else if (definitionsMode)
        registerDefinition(e, shape, parent);
    else
        discardShape(shape);
}
