#include "fileio/HPGLTranslator.h"

#include "core/geometry/CurveFlattening.h"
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

    const bool penUp = name == "PU" || name == "PUPA";
    const bool penDown = name == "PD" || name == "PDPA";
    const bool absolute = name == "PA";
    if (!penUp && !penDown && !absolute && name != "AA")
        return; // IN, LT, PR, CI and the rest

    const QList<double> values = numbers(arguments);
    if (name == "AA") {
        if (values.size() >= 3)
            arc(Point2(toMm(values[0], m_unit), toMm(values[1], m_unit)), values[2]);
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
        const Point2 p(toMm(values[2 * i], m_unit), toMm(values[2 * i + 1], m_unit));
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
