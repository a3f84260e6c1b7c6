/*
 * Turns the text of an SVG drawing into a tree of shapes in millimetres. importData checks the
 * nesting depth, parses the bytes into a DOM, settles how many millimetres a user unit has, and
 * turns the root's viewport into documentMatrix before any shape is read. importChildren then
 * walks the elements recursively, handing each level the matrix, colour and target group it works
 * under. Shapes with an id are also entered in m_definitions, where an entry either owns its shape
 * or points at one in the tree being built. A nested svg replaces documentMatrix and
 * m_viewportSize for its content and puts them back afterwards.
 */
#include "fileio/SVGTranslator.h"

#include "core/MessageBoxes.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "fileio/SvgNesting.h"
#include "fileio/SvgNumbers.h"
#include "fileio/SvgPathData.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDomComment>
#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

constexpr float kPercent = 100.0f;
constexpr float kMmPerCm = 10.0f;
constexpr float kPointsPerPica = 12.0f;
// The font size where no element sets one (CSS "medium"), in user units, and the height of an
// x against it.
constexpr float kDefaultFontSize = 16.0f;
constexpr float kExPerEm = 0.5f;

const char *const kContext = "SVGTranslator";

// What the walk does with a child element, by its local name.
enum class Action {
    Ignore,
    NestedSvg,
    Path,
    ClipPath,
    Polygon,
    Polyline,
    Circle,
    Ellipse,
    Rect,
    Line,
    Image,
    Group,
    Symbol,
    StyleSheet,
    Use,
    Text,
};

struct ElementRow
{
    const char *name;
    Action action;
};

// Case-sensitive. Unknown elements are skipped with their subtree, defs among them (the
// definitions pass reads the first defs on its own).
constexpr ElementRow kElementTable[] = {
    {"svg", Action::NestedSvg},   {"path", Action::Path},         {"clipPath", Action::ClipPath},
    {"polygon", Action::Polygon}, {"polyline", Action::Polyline}, {"circle", Action::Circle},
    {"ellipse", Action::Ellipse}, {"rect", Action::Rect},         {"line", Action::Line},
    {"image", Action::Image},     {"g", Action::Group},           {"symbol", Action::Symbol},
    {"switch", Action::Group},    {"style", Action::StyleSheet},  {"use", Action::Use},
    {"text", Action::Text},
};

// Scans the table for an exact match. A name that is not listed gives Ignore, so neither the
// element nor anything inside it is visited by the walk.
Action actionFor(QStringView localName)
{
    for (const ElementRow &row : kElementTable) {
        if (localName == QLatin1String(row.name))
            return row.action;
    }
    return Action::Ignore;
}

// "svg:path" gives "path": the last colon is at index 3 and the view starts at 4. The result
// points into tagName, so callers keep that string in a local for as long as they use the view.
QStringView localNameOf(const QString &tagName)
{
    const qsizetype colon = tagName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView(tagName) : QStringView(tagName).mid(colon + 1);
}

// The comments by which producers that assume 72 or 96 user units per inch give themselves
// away, tested in this order.
struct ProducerMark
{
    const char *text;
    float factor; // 0: leave the factor as it is
};
// The first mark found in a comment ends the search for that comment. The entry with factor 0
// therefore also keeps the marks after it from changing the factor.
constexpr ProducerMark kProducerMarks[] = {
    {"Silhouette Studio", 0.0f},
    {"Adobe Illustrator", SVGTranslator::kUserUnit72},
    {"Created with Inkscape", SVGTranslator::kUserUnit96},
};

// Every shape of the tree below and including root, groups before their members.
bool isFiniteMatrix(const Matrix2x3 &m)
{
    // One NaN or infinity among the six values is enough to fail.
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

// Uses a pending list instead of recursion. A group is put out before its children are queued, and
// because the list is taken from its end, the last child's subtree comes out before the first's.
QList<Shape *> shapesOfTree(Shape *root)
{
    QList<Shape *> out;
    QList<Shape *> pending{root};
    while (!pending.isEmpty()) {
        Shape *s = pending.takeLast();
        out.append(s);
        if (s->kind() == ShapeKind::Group) {
            for (MinNode *n = static_cast<GroupShape *>(s)->children.head; n; n = n->next)
                pending.append(static_cast<Shape *>(n));
        }
    }
    return out;
}

} // namespace

std::unique_ptr<Translator> createSvgTranslator()
{
    return std::make_unique<SVGTranslator>();
}

// The preference only supplies the starting factor. With automatic resolution on, producer
// comments and the root's attributes can replace it during an import.
SVGTranslator::SVGTranslator()
    : m_userUnitFactor(DocumentPrefs::svg96dpi() ? kUserUnit96 : kUserUnit72)
{
}

SVGTranslator::~SVGTranslator()
{
    // Entries that are not owned point at shapes held by a group, which deletes them itself.
    // Deleting them here as well would free them twice.
    for (const SvgDefinition &d : std::as_const(m_definitions)) {
        if (d.owned)
            delete d.shape;
    }
}

QString SVGTranslator::name() const
{
    return QStringLiteral("SVG");
}

void SVGTranslator::reportParseError(const QString &message, int line, int column)
{
    const QString title = QCoreApplication::translate(kContext, "Error parsing SVG");
    const QString text = QCoreApplication::translate(kContext, "An error occurred while reading:\n%1 - on line %2, column %3")
                             .arg(message, QString::number(line), QString::number(column));
    // A quiet import logs the text and leaves it as the import error. Otherwise the user sees it
    // at once, and the error is stored through the call for messages already shown.
    if (m_quiet) {
        qDebug().noquote() << text;
        setImportError(text);
    } else {
        MessageBoxes::installed().showCriticalMessage(title, text);
        setImportErrorShown(text);
    }
}

// The caller owns the returned group. On null an import error has been set, either by
// reportParseError or directly.
GroupShape *SVGTranslator::importData(const char *data, qint64 size)
{
    clearImportError();
    definitionsMode = false;
    m_copiedUnits = 0;
    // The array wraps the caller's memory without copying it, so data must stay valid until the
    // parse is done. A null pointer becomes an empty array, which then fails as a parse error.
    QByteArray bytes = QByteArray::fromRawData(data, data ? size : 0);

    qint64 capLine = 0;
    qint64 capColumn = 0;
    // The walk recurses with the depth of the elements, so the depth is limited on the raw bytes,
    // before a DOM is built.
    if (exceedsNestingDepth(bytes, kMaxNestingDepth, capLine, capColumn)) {
        reportParseError(QCoreApplication::translate(kContext, "Elements nested deeper than 256 levels"),
                         int(capLine), int(capColumn));
        return nullptr;
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&buffer, false, &message, &line, &column)) {
        reportParseError(message, line, column);
        return nullptr;
    }

    if (DocumentPrefs::svgAutoDpi()) {
        // Looks only at comments beside the root element, not inside it. If several comments carry
        // a mark with a factor, the last of them decides; readViewport runs later and can still
        // override it.
        for (QDomNode n = document.firstChild(); !n.isNull(); n = n.nextSibling()) {
            if (!n.isComment())
                continue;
            const QString text = n.toComment().data();
            for (const ProducerMark &mark : kProducerMarks) {
                if (text.contains(QLatin1String(mark.text))) {
                    if (mark.factor != 0.0f)
                        m_userUnitFactor = mark.factor;
                    break;
                }
            }
        }
    }

    const QDomElement root = document.documentElement();
    if (root.isNull()) {
        setImportError(reasonText("the SVG file has no root element"));
        return nullptr;
    }

    auto result = std::make_unique<GroupShape>();
    documentMatrix = Matrix2x3();
    readViewport(root, documentMatrix);
    flipForView(documentMatrix);
    // Definitions are read before the drawn elements, so a use can refer to an id whose defs
    // element stands further down in the root.
    importDefinitions(root, QColor());
    // A copy, because importNestedSvg overwrites documentMatrix during the walk. Passing the
    // member by reference would change the matrix under the loop that is still using it.
    const Matrix2x3 document0 = documentMatrix;
    importChildren(root, document0, result.get(), QColor());

    if (!result->firstChild()) {
        setImportError(reasonText("the SVG file holds no shapes that can be imported"));
        return nullptr;
    }
    // Runs after the walk, when the shapes and their colours are known.
    assignImportLayers(colorMap());
    // Marked once here for the whole result, since children are added to their groups with false.
    result->markChanged();
    return result.release();
}

void SVGTranslator::flipForView(Matrix2x3 &m)
{
    // After the viewport, so that its offsets flip with everything else. SVG's y axis points
    // down, the document's up.
    Matrix2x3 flip;
    flip.m22 = -1.0f;
    if (DocumentPrefs::mirrorX())
        flip.m11 = -flip.m11;
    if (DocumentPrefs::mirrorY())
        flip.m22 = -flip.m22;
    // The first operand is applied first, so the flip acts on the finished page coordinates.
    // Without mirroring, a page point (10, 20) becomes (10, -20); mirrorY turns m22 back to 1 and
    // leaves it at (10, 20).
    Matrix2x3::multiply(m, &m, flip);
}

// Plain numbers and px go through the user unit factor, while absolute units do not depend on it:
// 2cm is 20. A percentage comes back unchanged, because there is no reference length here; callers
// that accept percentages handle them themselves.
float SVGTranslator::toMillimetres(float value, SvgUnit unit) const
{
    switch (unit) {
    case SvgUnit::None:
    case SvgUnit::Px:
        return value * m_userUnitFactor;
    case SvgUnit::Mm:
        return value;
    case SvgUnit::Cm:
        return value * kMmPerCm;
    case SvgUnit::In:
        return value * geom::kMmPerInch;
    case SvgUnit::Pt:
        return value * pointFactor;
    case SvgUnit::Pc:
        return value * kPointsPerPica * pointFactor;
    case SvgUnit::Percent:
        return value;
    }
    return value;
}

namespace {

// A viewBox of four numbers, its width above 0 and its height not below; anything else is
// ignored as a whole, since it would mirror the import or make its scale infinite.
bool readViewBox(const QString &text, float box[4])
{
    if (text.isEmpty())
        return false;
    // Expects trimmed text. A leading blank would yield an empty first part and shift the four
    // numbers by one.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = text.split(separators);
    if (parts.size() < 4)
        return false;
    // Values that do not parse keep these defaults: a bad origin counts as 0, while a bad width or
    // height stays at -1 and makes the final test reject the box. Parts after the fourth are
    // ignored.
    box[0] = box[1] = 0.0f;
    box[2] = box[3] = -1.0f;
    for (int i = 0; i < 4; ++i) {
        float v = 0.0f;
        SvgUnit unused = SvgUnit::None;
        if (parseSvgLength(parts.at(i), v, unused))
            box[i] = v;
    }
    // Height 0 is let through because fitViewBoxInto and readViewport both have a branch for it.
    // Width must be above 0, since it is divided by.
    return box[2] > 0.0f && box[3] >= 0.0f;
}

} // namespace

// Maps box onto the rectangle x, y, w, h; box[2] must be above 0, as readViewBox ensures. Example:
// box 0 0 100 50 into 200 by 200 gives scales 2 and 4. The default keeps the smaller, 2, and
// centres the 100 high picture with ty = (200 - 100) * 0.5 = 50. With slice the scale is 4, and tx
// = (200 - 400) * 0.5 = -100 lets both sides overhang equally.
Matrix2x3 fitViewBoxInto(const QString &aspect, const float box[4], float x, float y, float w, float h)
{
    float sx = w / box[2];
    // A box without height has no vertical scale of its own and borrows the horizontal one, which
    // avoids dividing by zero.
    float sy = box[3] > 0.0f ? h / box[3] : sx;
    const QStringList words = aspect.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString align = words.value(0, QStringLiteral("xMidYMid"));
    // "defer" is only a prefix; the alignment is the word after it.
    if (align == QLatin1String("defer"))
        align = words.value(1, QStringLiteral("xMidYMid"));
    float ax = 0.0f;
    float ay = 0.0f;
    if (align != QLatin1String("none") && std::isfinite(sx) && std::isfinite(sy)) {
        const bool slice = words.contains(QStringLiteral("slice"));
        const float s = slice ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = s;
        // The share of the leftover space that goes before the picture: none for Min, half for
        // Mid, all of it for anything else, which covers Max.
        const auto share = [&align](const char *min, const char *mid) {
            return align.contains(QLatin1String(min)) ? 0.0f : align.contains(QLatin1String(mid)) ? 0.5f : 1.0f;
        };
        ax = share("xMin", "xMid");
        ay = share("YMin", "YMid");
    }
    const float tx = x - box[0] * sx + (w - box[2] * sx) * ax;
    const float ty = y - box[1] * sy + (h - box[3] * sy) * ay;
    return Matrix2x3(sx, 0.0f, 0.0f, sy, tx, ty);
}

// Sets m to the map from user units to millimetres and m_viewportSize to the viewport in user
// units, against which later percentages are measured.
void SVGTranslator::readViewport(const QDomElement &e, Matrix2x3 &m)
{
    const auto attribute = [&e](const char *name) { return e.attribute(QLatin1String(name)).trimmed(); };
    const QString xText = attribute("x");
    const QString yText = attribute("y");
    const QString widthText = attribute("width");
    const QString heightText = attribute("height");

    // Must come before the first length is converted, since toMillimetres and factor below both
    // read m_userUnitFactor.
    if (DocumentPrefs::svgAutoDpi()
        && (!e.attribute(QStringLiteral("inkscape:version")).isEmpty()
            || !e.attribute(QStringLiteral("xmlns:inkscape")).isEmpty()
            || !e.attribute(QStringLiteral("xmlns:sodipodi")).isEmpty()))
        m_userUnitFactor = kUserUnit96;

    float w = 0.0f;
    float h = 0.0f;
    SvgUnit uw = SvgUnit::None;
    SvgUnit uh = SvgUnit::None;
    const bool widthOk = !widthText.isEmpty() && parseSvgLength(widthText, w, uw);
    const bool heightOk = !heightText.isEmpty() && parseSvgLength(heightText, h, uh);
    const auto offsetMm = [this](const QString &text) {
        float v = 0.0f;
        SvgUnit u = SvgUnit::None;
        return !text.isEmpty() && parseSvgLength(text, v, u) ? toMillimetres(v, u) : 0.0f;
    };
    const float xMm = offsetMm(xText);
    const float yMm = offsetMm(yText);

    // Millimetres per unit of a page length; a percentage is of the picture's own size in user
    // units.
    const auto factor = [this](SvgUnit unit, float value) {
        switch (unit) {
        case SvgUnit::Mm:
            return 1.0f;
        case SvgUnit::Cm:
            return kMmPerCm;
        case SvgUnit::In:
            return geom::kMmPerInch;
        case SvgUnit::Pt:
            return pointFactor;
        case SvgUnit::Pc:
            return kPointsPerPica * pointFactor;
        case SvgUnit::Percent:
            return value / kPercent * m_userUnitFactor;
        case SvgUnit::None:
        case SvgUnit::Px:
            break;
        }
        return m_userUnitFactor;
    };

    float box[4] = {};
    if (readViewBox(attribute("viewBox"), box)) {
        // The page in millimetres: as given, a percentage of the viewBox, or the viewBox at one
        // user unit per pixel; one side given alone keeps the viewBox's aspect.
        const auto pageSide = [&](bool ok, float value, SvgUnit unit, float boxSide) {
            // -1 marks a side that was not given. The tests below are for less than 0, so a
            // negative length is treated as missing too.
            if (!ok)
                return -1.0f;
            // For a percentage the value is already inside factor, so the box side is multiplied
            // instead: 50% of a box 200 wide is 100 user units, converted to millimetres.
            return unit == SvgUnit::Percent ? boxSide * factor(unit, value) : value * factor(unit, value);
        };
        float pageWidth = pageSide(widthOk, w, uw, box[2]);
        float pageHeight = pageSide(heightOk, h, uh, box[3]);
        // With neither side usable, the page is the viewBox at the user unit factor. With one, the
        // other follows the aspect: width 100mm and a box of 200 by 50 give a height of 100 * 50 /
        // 200 = 25mm.
        if (pageWidth < 0.0f && pageHeight < 0.0f) {
            pageWidth = box[2] * m_userUnitFactor;
            pageHeight = box[3] * m_userUnitFactor;
        } else if (pageWidth < 0.0f) {
            pageWidth = box[3] > 0.0f ? pageHeight * box[2] / box[3] : box[2] * m_userUnitFactor;
        } else if (pageHeight < 0.0f) {
            pageHeight = pageWidth * box[3] / box[2];
        }
        m = fitViewBoxInto(attribute("preserveAspectRatio"), box, 0.0f, 0.0f, pageWidth, pageHeight);
        m_viewportSize = QSizeF(box[2], box[3]);
    } else {
        float sx = 1.0f;
        float sy = 1.0f;
        // Without a viewBox the units of width and height set the scale, and only when both could
        // be read; otherwise it stays at 1 on both axes.
        if (widthOk && heightOk) {
            sx = factor(uw, w);
            sy = factor(uh, h);
        }
        m = Matrix2x3(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f);
        // A percentage has nothing to refer to here, so that side is stored as 0, and later
        // percentages along it come out as 0.
        m_viewportSize = QSizeF(widthOk && uw != SvgUnit::Percent ? w : 0.0, heightOk && uh != SvgUnit::Percent ? h : 0.0);
    }
    // Extreme lengths can overflow the division or the products. A zero matrix keeps NaN and
    // infinity from reaching the coordinates of every shape below.
    if (!isFiniteMatrix(m))
        m = Matrix2x3(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // Added last because xMm and yMm are already millimetres and must not be scaled by the
    // viewBox.
    m.dx += xMm;
    m.dy += yMm;
}

float SVGTranslator::toUserUnits(float value, SvgUnit unit, float viewportSide) const
{
    switch (unit) {
    case SvgUnit::None:
    case SvgUnit::Px:
        return value;
    case SvgUnit::Percent:
        return value / kPercent * viewportSide;
    case SvgUnit::Mm:
    case SvgUnit::Cm:
    case SvgUnit::In:
    case SvgUnit::Pt:
    case SvgUnit::Pc:
        break;
    }
    // Dividing by the factor cancels the multiplication that the page matrix applies later, so an
    // absolute length keeps its real size where a user unit is worth that factor. At 96 user units
    // per inch, 1in becomes 96.
    return toMillimetres(value, unit) / m_userUnitFactor;
}

// For a viewport of 300 by 400 this is sqrt((90000 + 160000) / 2), about 353.6.
float SVGTranslator::viewportDiagonal() const
{
    // What a percentage of a radius, or of anything not tied to one axis, is measured against.
    return float(std::sqrt((m_viewportSize.width() * m_viewportSize.width()
                            + m_viewportSize.height() * m_viewportSize.height())
                           / 2.0));
}

// The inline style wins over the attribute, and the inherited value is asked for only when both
// are empty. A percentage, an unknown unit, or a size that is not above 0 falls back to the
// default.
float SVGTranslator::fontSizeAt(const QDomElement &e) const
{
    QString size = inlineStyleMap(e).value(QStringLiteral("font-size"), e.attribute(QStringLiteral("font-size")));
    if (size.isEmpty())
        size = inheritedFontValue(e, "font-size");
    float v = 0.0f;
    SvgUnit unit = SvgUnit::None;
    if (size.isEmpty() || !hasKnownSvgUnit(size) || !parseSvgLength(size, v, unit) || unit == SvgUnit::Percent
        || !(v > 0.0f))
        return kDefaultFontSize;
    // The viewport side is passed as 0 because percentages have already been turned away.
    return toUserUnits(v, unit, 0.0f);
}

// Writes value only on success. Callers rely on this: they preload a default and may ignore the
// result.
bool SVGTranslator::readUserLength(const QDomElement &e, const char *name, SvgAxis axis, float &value) const
{
    const QString text = e.attribute(QLatin1String(name)).trimmed();
    // Font-relative lengths: an em is the font size in effect, an ex half of it.
    const bool em = text.endsWith(QLatin1String("em"));
    if (em || text.endsWith(QLatin1String("ex"))) {
        bool isNumber = false;
        const float n = svgNumber(QStringView(text).chopped(2), &isNumber);
        if (!isNumber)
            return false;
        // With a font size of 16, "2em" gives 32 and "2ex" gives 16.
        const float converted = n * fontSizeAt(e) * (em ? 1.0f : kExPerEm);
        if (!std::isfinite(converted))
            return false;
        value = converted;
        return true;
    }
    float v = 0.0f;
    SvgUnit unit = SvgUnit::None;
    // A unit we cannot convert would put the shape at a size it was never drawn at.
    if (text.isEmpty() || !hasKnownSvgUnit(text) || !parseSvgLength(text, v, unit))
        return false;
    const float side = axis == SvgAxis::X   ? float(m_viewportSize.width())
                     : axis == SvgAxis::Y   ? float(m_viewportSize.height())
                                            : viewportDiagonal();
    const float converted = toUserUnits(v, unit, side);
    if (!std::isfinite(converted))
        return false;
    value = converted;
    return true;
}

// A missing width or height means the full size of the enclosing viewport. Percentages are
// measured against m_viewportSize, so this must run while that still describes the parent.
Matrix2x3 SVGTranslator::nestedViewport(const QDomElement &e) const
{
    float x = 0.0f;
    float y = 0.0f;
    float w = float(m_viewportSize.width());
    float h = float(m_viewportSize.height());
    readUserLength(e, "x", SvgAxis::X, x);
    readUserLength(e, "y", SvgAxis::Y, y);
    readUserLength(e, "width", SvgAxis::X, w);
    readUserLength(e, "height", SvgAxis::Y, h);
    float box[4] = {};
    if (readViewBox(e.attribute(QStringLiteral("viewBox")).trimmed(), box))
        return fitViewBoxInto(e.attribute(QStringLiteral("preserveAspectRatio")), box, x, y, w, h);
    return Matrix2x3::fromTranslation({x, y});
}

// A null target means there is no group to add to: shapes then become definitions while
// definitionsMode is on. The matrix passed in is the one around the children; their own transforms
// are applied on top of it.
void SVGTranslator::importChildren(const QDomElement &parent, const Matrix2x3 &current, GroupShape *target,
                                   QColor colour)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tagName = child.tagName();
        // Each child works on its own copy, so a colour resolved for one element does not leak to
        // its siblings.
        QColor own = colour;
        const Action action = actionFor(localNameOf(tagName));
        // The tail before the child is read, compared below to see what the child added.
        const MinNode *lastBefore = target ? target->children.tail : nullptr;
        switch (action) {
        case Action::NestedSvg:
            importNestedSvg(child, current, target);
            break;
        case Action::Path:
            // importPath needs a group to put its shapes in, so a path directly inside definitions
            // takes a detour that supplies one.
            if (definitionsMode && !target)
                importDefinitionPath(child, current, &own);
            else
                importPath(child, current, target, &own);
            break;
        case Action::ClipPath:
            importClipPath(child, current, target, &own);
            break;
        case Action::Polygon:
        case Action::Polyline:
            importPoly(child, current, target, &own, action == Action::Polygon);
            break;
        case Action::Circle:
            importCircle(child, current, target, &own);
            break;
        case Action::Ellipse:
            importEllipse(child, current, target, &own);
            break;
        case Action::Rect:
            importRect(child, current, target, &own);
            break;
        case Action::Line:
            importLine(child, current, target, &own);
            break;
        case Action::Image:
            importImage(child, current, target, &own);
            break;
        case Action::Use:
            importUse(child, current, target, &own);
            break;
        case Action::Text:
            importText(child, current, target, &own);
            break;
        case Action::Group:
            importGroup(child, current, target, &own);
            break;
        case Action::Symbol:
            importSymbol(child, own);
            break;
        case Action::StyleSheet:
            parseStyleSheet(child);
            break;
        case Action::Ignore:
            break;
        }
        // A drawn shape with an id can be copied by a later use, like a group; it is read again
        // in the use's space, so what was around it when it was drawn is undone.
        const bool leaf = action == Action::Path || action == Action::Polygon || action == Action::Polyline
                       || action == Action::Circle || action == Action::Ellipse || action == Action::Rect
                       || action == Action::Line || action == Action::Use;
        MinNode *added = target ? target->children.tail : nullptr;
        const QString id = child.attribute(QStringLiteral("id"));
        // Requires exactly one new shape: the new tail must directly follow the old one. In a
        // group that was empty both sides are null, which also matches. An element that added
        // several shapes is not recorded, as no single shape stands for it.
        if (leaf && added && added != lastBefore && added->prev == lastBefore && !id.isEmpty())
            recordReference(id, static_cast<Shape *>(added), current);
    }
}

void SVGTranslator::importDefinitionPath(const QDomElement &e, const Matrix2x3 &current, QColor *colour)
{
    auto group = std::make_unique<GroupShape>();
    importPath(e, current, group.get(), colour);
    // registerDefinition takes over the group, even if only to discard it when the element has no
    // id. A path that yielded nothing leaves the group to be freed here.
    if (group->countShapes() >= 1)
        registerDefinition(e, group.release(), current);
}

void SVGTranslator::importNestedSvg(const QDomElement &e, const Matrix2x3 &current, GroupShape *target)
{
    // Inside definitions an svg is kept like a symbol, for uses to place.
    if (!target && definitionsMode && !e.attribute(QStringLiteral("id")).isEmpty()) {
        importSymbol(e, QColor());
        return;
    }
    // The nested viewport sits in its parent's user space, under every transform around it.
    const Matrix2x3 savedMatrix = documentMatrix;
    const QSizeF savedSize = m_viewportSize;
    // Worked out before m_viewportSize changes, because the svg's own x, y, width and height are
    // measured in its parent.
    Matrix2x3 nested = nestedViewport(e);
    Matrix2x3::multiply(nested, &nested, current);
    float box[4] = {};
    // The content's percentages refer to the viewBox if there is one, otherwise to the svg's own
    // width and height. Those are still read against the parent's size, since the member is
    // assigned only after both.
    if (readViewBox(e.attribute(QStringLiteral("viewBox")).trimmed(), box)) {
        m_viewportSize = QSizeF(box[2], box[3]);
    } else {
        float w = float(savedSize.width());
        float h = float(savedSize.height());
        readUserLength(e, "width", SvgAxis::X, w);
        readUserLength(e, "height", SvgAxis::Y, h);
        m_viewportSize = QSizeF(w, h);
    }
    documentMatrix = nested;
    importDefinitions(e, QColor());
    const QString id = e.attribute(QStringLiteral("id"));
    if (target && !id.isEmpty()) {
        // Kept together so that a later use can copy the whole viewport, as it can a group.
        auto group = std::make_unique<GroupShape>();
        importChildren(e, nested, group.get(), QColor());
        if (Shape *shape = collapseGroup(std::move(group))) {
            target->addChild(shape, false);
            // Recorded with the matrix around the svg, not with nested: the svg's own viewport
            // stays part of what a use copies.
            recordReference(id, shape, current);
        }
    } else {
        importChildren(e, nested, target, QColor());
    }
    // Siblings that follow the svg must again see the parent's viewport.
    documentMatrix = savedMatrix;
    m_viewportSize = savedSize;
}

void SVGTranslator::importSymbol(const QDomElement &e, QColor colour)
{
    // The content is read in the symbol's own user space; each use fits it into its viewport.
    auto group = std::make_unique<GroupShape>();
    importDefinitions(e, colour);
    // Starts from the identity, so the surrounding transforms stay out of the stored content.
    importChildren(e, Matrix2x3(), group.get(), colour);
    const QString id = e.attribute(QStringLiteral("id"));
    if (group->countShapes() >= 1)
        registerDefinition(e, group.release(), Matrix2x3());
    else
        discardShape(group.release());
    // Looked up only after registering, since registerDefinition replaces the whole entry. The
    // element is kept so that symbolViewport can read its size and viewBox for each use.
    const auto found = m_definitions.find(id);
    if (!id.isEmpty() && found != m_definitions.end())
        found->viewport = e;
}

// The width and height of the use come first, then those of the symbol, then the full viewport.
// This works because a failed readUserLength leaves w or h as it was.
Matrix2x3 SVGTranslator::symbolViewport(const QDomElement &use, const SvgDefinition &d) const
{
    const QDomElement &v = d.viewport;
    float x = 0.0f;
    float y = 0.0f;
    float w = float(m_viewportSize.width());
    float h = float(m_viewportSize.height());
    readUserLength(v, "x", SvgAxis::X, x);
    readUserLength(v, "y", SvgAxis::Y, y);
    if (!readUserLength(use, "width", SvgAxis::X, w))
        readUserLength(v, "width", SvgAxis::X, w);
    if (!readUserLength(use, "height", SvgAxis::Y, h))
        readUserLength(v, "height", SvgAxis::Y, h);
    float box[4] = {};
    if (!readViewBox(v.attribute(QStringLiteral("viewBox")).trimmed(), box))
        return Matrix2x3::fromTranslation({x, y});
    return fitViewBoxInto(v.attribute(QStringLiteral("preserveAspectRatio")), box, x, y, w, h);
}

// Reads the first defs among the direct children and then stops. The null target is what makes its
// shapes register by id instead of being drawn.
void SVGTranslator::importDefinitions(const QDomElement &parent, QColor colour)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tagName = child.tagName();
        if (localNameOf(tagName) != QLatin1String("defs"))
            continue;
        // Restored rather than cleared, because a symbol inside defs can bring its own defs, and
        // the outer pass must go on in definitions mode.
        const bool saved = definitionsMode;
        definitionsMode = true;
        importChildren(child, Matrix2x3(), nullptr, colour);
        definitionsMode = saved;
        return;
    }
}

void SVGTranslator::importGroup(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    const QString id = e.attribute(QStringLiteral("id"));
    Matrix2x3 t;
    parseSvgTransform(e, t);
    // The group's own transform is applied first, then everything around it.
    Matrix2x3::multiply(t, &t, parent);
    bool unusedNoPaint = false;
    // Resolved before the children are read, because they inherit the result.
    resolveColour(e, *colour, unusedNoPaint);
    if (e.firstChildElement().isNull())
        return;

    auto group = std::make_unique<GroupShape>();
    importChildren(e, t, group.get(), *colour);
    Shape *shape = collapseGroup(std::move(group));
    if (!shape)
        return;
    addImported(e, shape, target, parent);
    // Guarded by target: without one, addImported has already registered the shape or deleted it.
    // The matrix is parent, since the group's own transform belongs to what a use copies.
    if (target && !id.isEmpty())
        recordReference(id, shape, parent);
}

// Takes the group over and returns null when it is empty, the group itself for two or more
// children, and otherwise the only child.
Shape *SVGTranslator::collapseGroup(std::unique_ptr<GroupShape> group)
{
    Shape *shape = group->firstChild();
    if (!shape)
        return nullptr;
    if (shape->next)
        return group.release();
    // Detached first, so that the wrapper, freed on return, does not take the child with it.
    group->removeChild(shape, false);
    return shape;
}

// Ownership of shape ends here in each case: it goes to the target, to the definitions, or is
// deleted. Without a target the caller must not touch it afterwards.
void SVGTranslator::addImported(const QDomElement &e, Shape *shape, GroupShape *target, const Matrix2x3 &transform)
{
    if (target)
        target->addChild(shape, false);
    else if (definitionsMode)
        registerDefinition(e, shape, transform);
    else
        discardShape(shape);
}

void SVGTranslator::recordReference(const QString &id, Shape *shape, const Matrix2x3 &transform)
{
    // A repeated id replaces the earlier entry, and a shape that entry owned is freed.
    dropDefinition(id);
    SvgDefinition d;
    d.transform = transform;
    d.shape = shape;
    d.hasColour = false;
    // The shape already belongs to the group it was added to; the entry only borrows it.
    d.owned = false;
    m_definitions.insert(id, d);
}

// Deletes a shape that no group holds, after removing every pointer to it or its members. The tree
// is listed first, since deleting the root ends access to the members.
void SVGTranslator::discardShape(Shape *shape)
{
    const QList<Shape *> tree = shapesOfTree(shape);
    const QSet<Shape *> members(tree.cbegin(), tree.cend());
    // Entries that point into the tree would dangle once it is gone: a later use of their id
    // finds nothing.
    for (auto it = m_definitions.begin(); it != m_definitions.end();) {
        if (members.contains(it.value().shape))
            it = m_definitions.erase(it);
        else
            ++it;
    }
    // The colour map refers to shapes one by one, so each member is removed and not just the root.
    for (Shape *s : tree)
        colorMap().removeShape(s);
    delete shape;
}

void SVGTranslator::dropDefinition(const QString &id)
{
    const auto found = m_definitions.find(id);
    if (found == m_definitions.end())
        return;
    // Copied because erasing invalidates the iterator. The entry goes before the shape is
    // discarded, since discardShape walks the same map.
    const SvgDefinition old = found.value();
    m_definitions.erase(found);
    if (old.owned)
        discardShape(old.shape); // else the shape belongs to the group it was added to
}

// Takes ownership of shape in both outcomes. Without an id no use could name it, so it is deleted
// at once.
void SVGTranslator::registerDefinition(const QDomElement &e, Shape *shape, const Matrix2x3 &transform)
{
    const QString id = e.attribute(QStringLiteral("id"));
    if (id.isEmpty()) {
        discardShape(shape);
        return;
    }
    QColor colour;
    bool noPaint = false;
    resolveColour(e, colour, noPaint);
    dropDefinition(id);
    SvgDefinition d;
    d.transform = transform;
    d.shape = shape;
    // An element that resolves to no paint is stored without a colour, so d.colour is meaningful
    // only when this is true.
    d.hasColour = !noPaint;
    d.colour = d.hasColour ? colour : QColor();
    d.owned = true;
    m_definitions.insert(id, d);
}
