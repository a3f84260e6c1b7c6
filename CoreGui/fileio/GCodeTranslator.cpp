#include "fileio/GCodeTranslator.h"

#include "core/SafeFileRead.h"
#include "core/geometry/CurveFlattening.h"
#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr double kMmPerInch = 25.4;
// G and M numbers are small; anything beyond this is no command we know and is not cast.
constexpr double kMaxCommandNumber = 1e6;

constexpr uint8_t kGivenX = 0x01;
constexpr uint8_t kGivenY = 0x02;
constexpr uint8_t kGivenZ = 0x04;
constexpr uint8_t kGivenI = 0x01;
constexpr uint8_t kGivenJ = 0x02;
constexpr uint8_t kGivenR = 0x04;

constexpr uint8_t kMotionCw = 2;
constexpr uint8_t kMotionCcw = 3;
// Arc ends closer than this (mm) make a full circle with I/J; an R arc needs distinct ends.
constexpr double kArcSameEnd = 1e-6;
constexpr double kPi = 3.14159265358979323846;

constexpr uint8_t kLaserOff = 0;
constexpr uint8_t kLaserM3 = 3;
constexpr uint8_t kLaserM4 = 4;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e';
}

// Reads the run of number characters at p into value and moves p past the run. False when the
// run is empty, is not one whole number, or lies outside float range: such a word ends the
// parse of its line.
bool readNumber(const char *&p, const char *end, float &value)
{
    const char *start = p;
    while (p < end && isNumberChar(*p))
        ++p;
    const char *first = start;
    // from_chars takes a leading '-' but not a '+'.
    if (first < p && *first == '+' && first + 1 < p && first[1] != '-' && first[1] != '+')
        ++first;
    if (first == p)
        return false;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(first, p, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != p || !std::isfinite(v)
        || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(v);
    return true;
}

// A G or M number truncated toward zero; -1 for one too large to be a command.
int commandNumber(float value)
{
    const double t = std::trunc(double(value));
    return std::fabs(t) > kMaxCommandNumber ? -1 : static_cast<int>(t);
}

bool contains(std::string_view text, const char *needle)
{
    return text.find(needle) != std::string_view::npos;
}

} // namespace

GCodeTranslator::GCodeTranslator()
{
    clear();
}

GCodeTranslator::~GCodeTranslator() = default;

QString GCodeTranslator::name() const
{
    return QStringLiteral("GCode File");
}

void GCodeTranslator::clear()
{
    readPosition = 0;
    dataSize = 0;
    data = nullptr;
    motionMode = 0;
    relative = 0;
    metric = 1;
    laser = kLaserOff;
    power = 0.0f;
    positionX = positionY = positionZ = 0.0;
    fanIsLaser = false;
    headerDone = false;
    m_path.reset();
}

qint64 GCodeTranslator::maxImportBytes() const
{
    return kMaxMachineJobFileBytes;
}

PathShape *GCodeTranslator::importData(const char *bytes, qint64 size)
{
    clear();
    clearImportError();
    if (!bytes || size <= 0)
        return nullptr;
    data = bytes;
    dataSize = static_cast<uint64_t>(size);
    m_path = std::make_unique<PathShape>();
    m_path->cutSetting = cutSettingAt(0, false);

    const char *begin = nullptr;
    const char *end = nullptr;
    while (nextLine(begin, end)) {
        LineWords words;
        parseLine(begin, end, words);
        actOnLine(words);
    }
    data = nullptr;

    std::unique_ptr<PathShape> path = std::move(m_path);
    if (path->vertCount() == 0 || path->primCount() == 0) {
        setImportError(reasonText("the file holds no G-code moves"));
        return nullptr;
    }
    path->updateBounds();
    return path.release();
}

bool GCodeTranslator::nextLine(const char *&begin, const char *&end)
{
    const char *const last = data + dataSize;
    const char *p = data + readPosition;
    for (;;) {
        while (p < last && (isBlank(*p) || isLineEnd(*p)))
            ++p;
        if (p >= last) {
            readPosition = dataSize;
            return false;
        }
        begin = p;
        while (p < last && !isLineEnd(*p))
            ++p;
        end = p;
        while (p < last && isLineEnd(*p))
            ++p;
        readPosition = static_cast<uint64_t>(p - data);
        if (begin < end)
            return true;
    }
}

void GCodeTranslator::parseLine(const char *p, const char *end, LineWords &words)
{
    while (p < end) {
        const char c = *p;
        if (c == ';') {
            if (!headerDone)
                examineComment(p + 1, end);
            return;
        }
        if (isBlank(c)) {
            ++p;
            continue;
        }
        // A parenthesised comment is skipped; one that is never closed ends the line.
        if (c == '(') {
            while (p < end && *p != ')')
                ++p;
            if (p == end)
                return;
            ++p;
            continue;
        }
        const char letter = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        // '%' and the like end the line's words.
        if (letter < 'A' || letter > 'Z')
            return;
        ++p;
        float value = 0.0f;
        if (!readNumber(p, end, value))
            return;
        switch (letter) {
        case 'G':
            switch (commandNumber(value)) {
            case 0: motionMode = 0; break;
            case 1: motionMode = 1; break;
            case 2: motionMode = 2; break;
            case 3: motionMode = 3; break;
            // A dwell waits: it is no motion mode, and its own X may be a time.
            case 4: words.dwell = true; break;
            case 20: metric = 0; break;
            case 21: metric = 1; break;
            case 90: relative = 0; break;
            case 91: relative = 1; break;
            default: break;
            }
            break;
        case 'M':
            switch (commandNumber(value)) {
            case 3: laser = kLaserM3; break;
            case 4: laser = kLaserM4; break;
            case 5: laser = kLaserOff; break;
            case 106: if (fanIsLaser) laser = kLaserM3; break;
            case 107: if (fanIsLaser) laser = kLaserOff; break;
            default: break;
            }
            break;
        case 'S': {
            int count = 0;
            auto store = [&](float v) {
                if (count < kMaxPowerValues)
                    words.s[size_t(count)] = v;
                ++count;
            };
            store(value);
            // Several powers for one move, each over an equal step of it.
            while (p < end && *p == ':') {
                ++p;
                float next = 0.0f;
                if (!readNumber(p, end, next))
                    break;
                store(next);
            }
            words.sCount = std::min(count, kMaxPowerValues);
            break;
        }
        case 'X': words.axis[0] = value; words.given |= kGivenX; break;
        case 'Y': words.axis[1] = value; words.given |= kGivenY; break;
        case 'Z': words.axis[2] = value; words.given |= kGivenZ; break;
        case 'I': words.centre[0] = value; words.arcGiven |= kGivenI; break;
        case 'J': words.centre[1] = value; words.arcGiven |= kGivenJ; break;
        case 'R': words.radius = value; words.arcGiven |= kGivenR; break;
        default: break; // F, N, T, P, E ...: read and ignored
        }
    }
}

void GCodeTranslator::examineComment(const char *p, const char *end)
{
    const std::string_view text(p, size_t(end - p));
    // Firmwares whose fan commands are fans, named before the ones that may share a comment.
    if (contains(text, "Smoothieware") || contains(text, "Glowmark 2") || contains(text, "FabKit"))
        return;
    if (contains(text, "Marlin") || contains(text, "LinuxCNC"))
        fanIsLaser = true;
    else if (contains(text, "Bounds: X"))
        headerDone = true;
}

void GCodeTranslator::actOnLine(const LineWords &words)
{
    if (words.sCount > 0)
        power = words.s[0];
    if (!words.given || words.dwell)
        return;

    double target[3] = {positionX, positionY, positionZ};
    const double current[3] = {positionX, positionY, positionZ};
    const double scale = metric ? 1.0 : kMmPerInch;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(words.given & (1u << axis)))
            continue;
        const double v = words.axis[axis] * scale;
        target[axis] = relative ? current[axis] + v : v;
    }
    // Positions summed from many relative moves can leave float range; such a move is not
    // drawn, and the head stays at the last position we can draw from.
    for (double t : target) {
        if (!std::isfinite(t) || std::fabs(t) > double(std::numeric_limits<float>::max()))
            return;
    }

    const bool moved = float(target[0]) != float(current[0]) || float(target[1]) != float(current[1]);
    if (motionMode == 1 && laser != kLaserOff && moved)
        drawMove(current[0], current[1], target[0], target[1], words);
    else if ((motionMode == kMotionCw || motionMode == kMotionCcw) && laser != kLaserOff)
        drawArc(current[0], current[1], target[0], target[1], words, scale);

    positionX = target[0];
    positionY = target[1];
    positionZ = target[2];
}

void GCodeTranslator::drawMove(double fromX, double fromY, double toX, double toY, const LineWords &words)
{
    const float cx = float(fromX), cy = float(fromY);
    const float tx = float(toX), ty = float(toY);
    const int n = words.sCount;
    if (n <= 1) {
        if (power > 0.0f)
            addLine(cx, cy, tx, ty);
        return;
    }

    // Step j of n runs from point(j) to point(j + 1); the last step ends exactly at the target.
    const auto point = [&](int j, float &x, float &y) {
        if (j >= n) {
            x = tx;
            y = ty;
            return;
        }
        const double f = double(j) / double(n);
        x = float(double(cx) + (double(tx) - double(cx)) * f);
        y = float(double(cy) + (double(ty) - double(cy)) * f);
    };
    int j = 0;
    while (j < n) {
        const float s = words.s[size_t(j)];
        int runEnd = j + 1;
        while (runEnd < n && words.s[size_t(runEnd)] == s)
            ++runEnd;
        if (s > 0.0f) {
            float x0, y0, x1, y1;
            point(j, x0, y0);
            point(runEnd, x1, y1);
            addLine(x0, y0, x1, y1);
        }
        power = words.s[size_t(runEnd - 1)];
        j = runEnd;
    }
}

void GCodeTranslator::drawArc(double fromX, double fromY, double toX, double toY, const LineWords &words,
                              double scale)
{
    // The laser burns the arc at the line's power; with an S list, when any step burns.
    float burn = power;
    for (int i = 0; i < words.sCount; ++i)
        burn = std::max(burn, words.s[size_t(i)]);
    if (words.sCount > 1)
        power = words.s[size_t(words.sCount - 1)];
    if (!(burn > 0.0f))
        return;

    const bool clockwise = motionMode == kMotionCw;
    const double chordX = toX - fromX, chordY = toY - fromY;
    const double chord = std::hypot(chordX, chordY);
    double cx = 0.0, cy = 0.0;
    if (words.arcGiven & (kGivenI | kGivenJ)) {
        // I and J are offsets of the centre from the start, in either distance mode.
        cx = fromX + words.centre[0] * scale;
        cy = fromY + words.centre[1] * scale;
    } else if (words.arcGiven & kGivenR) {
        // The centre on the chord's perpendicular; a negative R takes the arc over half a turn.
        const double r = std::fabs(words.radius * scale);
        if (!(chord > kArcSameEnd) || !(r > 0.0))
            return;
        const double half = chord / 2.0;
        const double offset = std::sqrt(std::max(0.0, r * r - half * half));
        // To the left of the chord for a counter-clockwise minor arc.
        double side = clockwise ? -1.0 : 1.0;
        if (words.radius < 0)
            side = -side;
        cx = fromX + chordX / 2.0 - side * offset * chordY / chord;
        cy = fromY + chordY / 2.0 + side * offset * chordX / chord;
    } else {
        return; // no centre given: no arc to draw
    }
    const double radius = std::hypot(fromX - cx, fromY - cy);
    if (!std::isfinite(radius) || !(radius > 0.0) || radius > double(std::numeric_limits<float>::max()))
        return;
    const double a0 = std::atan2(fromY - cy, fromX - cx);
    double sweep = std::atan2(toY - cy, toX - cx) - a0;
    if (chord <= kArcSameEnd)
        sweep = clockwise ? -2 * kPi : 2 * kPi; // the same end: a full circle
    else if (clockwise && sweep >= 0)
        sweep -= 2 * kPi;
    else if (!clockwise && sweep <= 0)
        sweep += 2 * kPi;

    QList<Point2> pieces;
    const int count = appendArcBeziers({float(cx), float(cy)}, float(radius), float(a0), float(a0 + sweep), pieces);
    // A curve whose handles leave float range cannot be drawn.
    const auto finite = [](Point2 q) { return std::isfinite(q.x) && std::isfinite(q.y); };
    if (count == 0 || !std::all_of(pieces.cbegin(), pieces.cend(), finite))
        return;
    // The arc joins the path where the head stands and ends exactly at its end point.
    pieces.first() = Point2(float(fromX), float(fromY));
    pieces.last() = Point2(float(toX), float(toY));
    PathShape &path = *m_path;
    int from = path.vertCount() - 1;
    if (from < 0 || path.verts.at(from).pos() != pieces.first()) {
        path.verts.append(PathVertex::at(pieces.first()));
        from = path.vertCount() - 1;
    }
    for (int i = 0; i < count; ++i) {
        path.verts[from].setC0(pieces.at(4 * i + 1));
        PathVertex v = PathVertex::at(pieces.at(4 * i + 3));
        v.setC1(pieces.at(4 * i + 2));
        path.verts.append(v);
        path.prims.append(PathPrimitive{PathPrimitive::Cubic, from, from + 1});
        ++from;
    }
}

void GCodeTranslator::addLine(float x0, float y0, float x1, float y1)
{
    PathShape &path = *m_path;
    int start = path.vertCount() - 1;
    if (start < 0 || path.verts.at(start).pos() != Point2(x0, y0)) {
        path.verts.append(PathVertex::at({x0, y0}));
        start = path.vertCount() - 1;
    }
    path.verts.append(PathVertex::at({x1, y1}));
    path.prims.append(PathPrimitive{PathPrimitive::Line, start, start + 1});
}

std::unique_ptr<Translator> newGCodeTranslator()
{
    return std::make_unique<GCodeTranslator>();
}
