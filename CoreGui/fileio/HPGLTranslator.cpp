#include "fileio/HPGLTranslator.h"

#include "core/geometry/CurveFlattening.h"
#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kMmPerInch = 25.4;
// The standard plotter unit is 1/40 mm (1016 per inch); some cutters write thousandths.
constexpr double kUnitsPerInch = 1016.0;
constexpr double kUnitsPerInchThousandths = 1000.0;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// A full turn of CI, in AA's degrees.
constexpr double kFullTurnDegrees = 360.0;
// SC's kinds: anisotropic window, isotropic window, and point and factor.
constexpr int kScaleAnisotropic = 0;
constexpr int kScaleIsotropic = 1;
constexpr int kScalePointFactor = 2;
// An isotropic window without its margins is centred: half the spare room on each side.
constexpr double kIsotropicCentred = 50.0;
constexpr double kPercent = 100.0;

constexpr int kLastPen = 23;
constexpr float kDotRadius = 0.025f;       // a plotted point, burnt as a tiny circle
constexpr float kCloseGapTolerance = 0.001f;

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// One part of a coordinate list: blanks around it allowed, a leading '+' too. Unreadable and
// non-finite parts ("nan", "inf") read as 0.
double readNumber(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    if (p < end && *p == '+')
        ++p;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(p, end, v, std::chars_format::general);
    if (p == end || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
        return 0.0;
    return v;
}

// Plot coordinates beyond float range cannot be drawn; they read as 0 like unreadable ones.
float toMm(double units, double unit)
{
    const double mm = units * unit;
    return std::fabs(mm) > double(std::numeric_limits<float>::max()) ? 0.0f : float(mm);
}

} // namespace

HPGLTranslator::HPGLTranslator() = default;

HPGLTranslator::~HPGLTranslator() = default;

QString HPGLTranslator::name() const
{
    return QStringLiteral("HPGL");
}

GroupShape *HPGLTranslator::importData(const char *data, qint64 size)
{
    clearImportError();
    m_group = std::make_unique<GroupShape>();
    m_path.reset();
    m_pen = currentCutSetting(false);
    m_penDown = false;
    m_position = Point2();
    m_unit = kMmPerInch / (DocumentPrefs::hpgl1000() ? kUnitsPerInchThousandths : kUnitsPerInch);
    resetPlotter();

    if (data && size > 0) {
        QByteArray text(data, size);
        text.replace('\n', ';').replace('\r', ';');
        for (const QByteArray &raw : text.split(';')) {
            const QByteArray piece = raw.trimmed();
            if (!piece.isEmpty())
                command(piece);
        }
    }
    finishPath();

    std::unique_ptr<GroupShape> group = std::move(m_group);
    if (group->countShapes() == 0) {
        setImportError(reasonText("the file holds no HPGL pen moves"));
        return nullptr;
    }
    Matrix2x3 m;
    if (DocumentPrefs::mirrorX())
        m.m11 = -1.0f;
    if (DocumentPrefs::mirrorY())
        m.m22 = -1.0f;
    group->setTransform(m);
    // Once for all children: marking the group per child costs a walk over those before it.
    group->markChanged();
    return group.release();
}

void HPGLTranslator::command(const QByteArray &piece)
{
    // At least two characters name the command, more when they are letters too (PUPA).
    qsizetype letters = std::min<qsizetype>(2, piece.size());
    while (letters < piece.size() && isLetter(piece.at(letters)))
        ++letters;
    const QByteArray name = piece.left(letters);
    const QByteArray arguments = piece.mid(letters);

    if (name.startsWith("SP")) {
        bool ok = false;
        const int pen = piece.mid(2).trimmed().toInt(&ok);
        if (ok && pen >= 0 && pen <= kLastPen)
            m_pen = cutSettingAt(pen, false);
        return;
    }

    if (name == "IN") {
        resetPlotter();
        return;
    }
    const bool penUp = name == "PU" || name == "PUPA" || name == "PUPR";
    const bool penDown = name == "PD" || name == "PDPA" || name == "PDPR";
    const bool plot = name == "PA" || name == "PR";
    if (!penUp && !penDown && !plot && name != "AA" && name != "CI" && name != "IP" && name != "SC")
        return; // LT and the rest
    if (name.endsWith("PA"))
        m_relative = false;
    else if (name.endsWith("PR"))
        m_relative = true;

    const QList<double> values = numbers(arguments);
    if (name == "AA") {
        if (values.size() >= 3)
            arc(Point2(toMm(plotterX(values[0]), m_unit), toMm(plotterY(values[1]), m_unit)), values[2]);
        return;
    }
    if (name == "CI") {
        circle(values);
        return;
    }
    if (name == "IP") {
        setInputPoints(values);
        return;
    }
    if (name == "SC") {
        setScaling(values);
        return;
    }

    const qsizetype pairs = values.size() / 2; // an odd last number is no point
    if (pairs == 0) {
        if (penUp) {
            if (m_penDown && m_path)
                finishPath();
            m_penDown = false;
        } else if (penDown) {
            m_penDown = true;
        }
        return;
    }
    for (qsizetype i = 0; i < pairs; ++i) {
        const Point2 p = pairAt(values[2 * i], values[2 * i + 1]);
        if (penUp)
            penUpTo(p);
        else if (penDown)
            penDownTo(p);
        else
            moveTo(p);
    }
}

QList<double> HPGLTranslator::numbers(const QByteArray &arguments)
{
    const char *p = arguments.constData();
    const char *const end = p + arguments.size();
    const bool commas = std::memchr(p, ',', size_t(arguments.size())) != nullptr;
    QList<double> out;
    while (p < end) {
        const char *fieldEnd = p;
        if (commas) {
            while (fieldEnd < end && *fieldEnd != ',')
                ++fieldEnd;
        } else {
            while (p < end && isBlank(*p))
                ++p;
            if (p == end)
                break;
            fieldEnd = p;
            while (fieldEnd < end && !isBlank(*fieldEnd))
                ++fieldEnd;
        }
        out.append(readNumber(p, fieldEnd));
        p = fieldEnd;
        if (commas && p < end)
            ++p; // past the comma
        else if (commas)
            break;
    }
    // A trailing comma leaves one more (empty) part.
    if (commas && !arguments.isEmpty() && arguments.back() == ',')
        out.append(0.0);
    return out;
}

void HPGLTranslator::resetPlotter()
{
    m_relative = false;
    m_scaled = false;
    m_window.clear();
    // Without IP the scaling points span the work area: SC alone fits the plot to the bed.
    const Point2 workArea = appGlobals.workspace.workAreaSize;
    m_p1 = Point2();
    m_p2 = Point2(float(workArea.x / m_unit), float(workArea.y / m_unit));
}

double HPGLTranslator::plotterX(double user) const
{
    return m_scaled ? user * m_scaleX + m_offsetX : user;
}

double HPGLTranslator::plotterY(double user) const
{
    return m_scaled ? user * m_scaleY + m_offsetY : user;
}

Point2 HPGLTranslator::pairAt(double x, double y) const
{
    if (!m_relative)
        return Point2(toMm(plotterX(x), m_unit), toMm(plotterY(y), m_unit));
    // An offset is scaled but not shifted.
    const float dx = toMm(plotterX(x) - plotterX(0.0), m_unit);
    const float dy = toMm(plotterY(y) - plotterY(0.0), m_unit);
    return Point2(toMm(double(m_position.x) + dx, 1.0), toMm(double(m_position.y) + dy, 1.0));
}

void HPGLTranslator::setInputPoints(const QList<double> &values)
{
    const Point2 oldP1 = m_p1;
    if (values.isEmpty()) {
        const Point2 workArea = appGlobals.workspace.workAreaSize;
        m_p1 = Point2();
        m_p2 = Point2(float(workArea.x / m_unit), float(workArea.y / m_unit));
    } else if (values.size() >= 4) {
        m_p1 = Point2(float(values[0]), float(values[1]));
        m_p2 = Point2(float(values[2]), float(values[3]));
    } else if (values.size() >= 2) {
        // P2 keeps its place relative to P1.
        m_p1 = Point2(float(values[0]), float(values[1]));
        m_p2 = m_p2 + (m_p1 - oldP1);
    } else {
        return;
    }
    // A window set earlier now maps onto the new points.
    if (!m_window.isEmpty())
        applyWindow();
}

void HPGLTranslator::setScaling(const QList<double> &values)
{
    if (values.isEmpty()) {
        m_window.clear();
        m_scaled = false;
        return;
    }
    if (values.size() < 4)
        return;
    m_window = values;
    applyWindow();
}

void HPGLTranslator::applyWindow()
{
    m_scaled = false;
    const QList<double> &w = m_window;
    const int kind = w.size() >= 5 ? int(w[4]) : kScaleAnisotropic;
    const double xMin = w[0], yMin = w[2];
    const double spanX = double(m_p2.x) - m_p1.x;
    const double spanY = double(m_p2.y) - m_p1.y;
    double sx = 0.0, sy = 0.0;
    double ox = m_p1.x, oy = m_p1.y;
    if (kind == kScalePointFactor) {
        sx = w[1];
        sy = w[3];
    } else {
        const double userX = w[1] - xMin;
        const double userY = w[3] - yMin;
        sx = spanX / userX;
        sy = spanY / userY;
        if (kind == kScaleIsotropic) {
            // One scale for both axes; the spare room is shared out by the margins given.
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
            const double left = w.size() >= 6 ? w[5] : kIsotropicCentred;
            const double bottom = w.size() >= 7 ? w[6] : kIsotropicCentred;
            ox += (spanX - sx * userX) * left / kPercent;
            oy += (spanY - sy * userY) * bottom / kPercent;
        } else if (kind != kScaleAnisotropic) {
            return;
        }
    }
    // A window of no width, or scaling points on top of each other, map nothing: the pairs
    // stay in plotter units.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0 || !std::isfinite(ox)
        || !std::isfinite(oy))
        return;
    m_scaleX = sx;
    m_scaleY = sy;
    m_offsetX = ox - xMin * sx;
    m_offsetY = oy - yMin * sy;
    m_scaled = std::isfinite(m_offsetX) && std::isfinite(m_offsetY);
}

void HPGLTranslator::circle(const QList<double> &values)
{
    // CI radius[,chord angle]: the radius in x's user units; the chord angle only sets how a pen
    // plotter draws the circle in steps, and the circle itself is drawn as curves.
    if (values.isEmpty())
        return;
    const double radius = toMm(std::fabs(plotterX(values[0]) - plotterX(0.0)), m_unit);
    const Point2 centre = m_position;
    if (!(radius >= kCloseGapTolerance))
        return;
    // The plotter lifts the pen to the circle, draws it from angle 0 (180 for a negative
    // radius) and comes back to the centre with the pen as it was.
    const bool penDown = m_penDown;
    finishPath();
    const double a0 = values[0] < 0 ? kFullTurnDegrees / 2 * kDegreesToRadians : 0.0;
    const Point2 start(toMm(centre.x + radius * std::cos(a0), 1.0), toMm(centre.y + radius * std::sin(a0), 1.0));
    openPath(start);
    m_position = start;
    arc(centre, kFullTurnDegrees);
    finishPath();
    m_position = centre;
    m_penDown = penDown;
}

void HPGLTranslator::penUpTo(Point2 p)
{
    // A path that holds only its start follows the pen; a drawn one is done.
    if (!m_penDown && m_path && m_path->vertCount() == 1) {
        m_path->verts[0].setPos(p);
    } else {
        finishPath();
        openPath(p);
    }
    m_penDown = false;
    m_position = p;
}

void HPGLTranslator::penDownTo(Point2 p)
{
    PathShape &path = drawingPath();
    const int from = path.vertCount() - 1;
    path.verts.append(PathVertex::at(p));
    path.prims.append(PathPrimitive{PathPrimitive::Line, from, from + 1});
    m_penDown = true;
    m_position = p;
}

void HPGLTranslator::moveTo(Point2 p)
{
    if (m_penDown) {
        penDownTo(p);
        return;
    }
    if (m_path && m_path->vertCount() == 1) {
        m_path->verts[0].setPos(p);
    } else {
        finishPath();
        openPath(p);
    }
    m_position = p;
}

void HPGLTranslator::arc(Point2 centre, double sweepDegrees)
{
    const Point2 start = m_position;
    const double dx = double(start.x) - centre.x;
    const double dy = double(start.y) - centre.y;
    const double radius = std::hypot(dx, dy);
    const double a0 = std::atan2(dy, dx);
    const double a1 = a0 + sweepDegrees * kDegreesToRadians;
    const Point2 end(toMm(centre.x + radius * std::cos(a1), 1.0), toMm(centre.y + radius * std::sin(a1), 1.0));

    PathShape &path = drawingPath();
    QList<Point2> pieces;
    // An arc about the pen's own position, or one too small to tell from it, marks a point.
    if (radius >= kCloseGapTolerance)
        appendArcBeziers(centre, float(radius), float(a0), float(a1), pieces);
    const int count = int(pieces.size() / 4);
    if (count == 0) {
        const int from = path.vertCount() - 1;
        path.verts.append(PathVertex::at(end));
        path.prims.append(PathPrimitive{PathPrimitive::Line, from, from + 1});
        m_penDown = true;
    } else {
        // The arc joins the path exactly where the pen stands and ends exactly at its end.
        pieces.first() = start;
        pieces.last() = end;
        for (int i = 0; i < count; ++i) {
            const int from = path.vertCount() - 1;
            path.verts[from].setC0(pieces.at(4 * i + 1));
            PathVertex v = PathVertex::at(pieces.at(4 * i + 3));
            v.setC1(pieces.at(4 * i + 2));
            path.verts.append(v);
            path.prims.append(PathPrimitive{PathPrimitive::Cubic, from, from + 1});
        }
    }
    m_position = end;
}

void HPGLTranslator::openPath(Point2 p)
{
    m_path = std::make_unique<PathShape>();
    m_path->cutSetting = m_pen;
    m_path->verts.append(PathVertex::at(p));
}

PathShape &HPGLTranslator::drawingPath()
{
    if (!m_path)
        openPath(m_position);
    return *m_path;
}

void HPGLTranslator::finishPath()
{
    std::unique_ptr<PathShape> path = std::move(m_path);
    if (!path || path->vertCount() < 2)
        return;
    // A pen put down and lifted again, also when it "drew" only there, marks a point.
    const PathVertex &first = path->verts.at(0);
    bool point = true;
    for (int i = 1; i < path->vertCount() && point; ++i)
        point = path->verts.at(i) == first;
    if (point) {
        auto *dot = new EllipseShape;
        dot->halfWidth = kDotRadius;
        dot->halfHeight = kDotRadius;
        dot->cutSetting = path->cutSetting;
        dot->translate(path->vertexPos(0));
        m_group->addChild(dot, false);
        return;
    }
    path->closeGaps(kCloseGapTolerance, false);
    path->updateBounds();
    m_group->addChild(path.release(), false);
}

std::unique_ptr<Translator> newHPGLTranslator()
{
    return std::make_unique<HPGLTranslator>();
}
