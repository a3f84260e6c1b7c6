// Caret geometry of TextShape for the text and selection tools: between character indices of
// the typed text and points, for straight, bent and on-path text.

#include "document/shapes/TextShape.h"

#include "document/DocumentPrefs.h"
#include "document/text/TextMetrics.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPercent = 100.0f;

float distanceToCaret(Point2 p, const TextShape::CaretSegment &s)
{
    // A text of no height has caret segments of no length.
    if (s.start == s.end)
        return (p - s.start).length();
    return distanceToSegment(p, s.start, s.end);
}

// The column of a line as the caret counts it, clamped to the line.
int clampColumn(int column, int length)
{
    return std::clamp(column, 0, length);
}

// A mirrored index never reaches the end: 0 .. length - 1 (0 for an empty text).
int clampMirrored(int index, int length)
{
    return std::max(0, std::min(index, length - 1));
}

} // namespace

Point2 TextShape::caretPosition(int index, bool world)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int i = 0;
    while (i + 1 < lines.size() && index > lines.at(i).size()) {
        index -= static_cast<int>(lines.at(i).size()) + 1;
        ++i;
    }
    const QString &line = lines.at(i);
    const int column = clampColumn(index, static_cast<int>(line.size()));

    float sq = 1.0f;
    const Point2 origin = lineOrigin(line, i, -1, &sq);
    const float s = designScale();
    const double w = TextMetricsF(font).horizontalAdvance(line.left(column), -1);
    Point2 p{origin.x + static_cast<float>(w) * s * sq * viewSignX(),
             origin.y - static_cast<float>(linePitch()) * s * viewSignY() / 2.0f};
    if (world)
        p = transform.map(p);
    return p;
}

int TextShape::moveCaretLine(int index, int direction)
{
    Point2 p = caretPosition(index, false);
    prepareFont();
    p.y += static_cast<float>(direction * linePitch()) * designScale() * viewSignY();
    return characterIndexAt(transform.map(p));
}

int TextShape::characterIndexAt(Point2 point)
{
    const int textLength = static_cast<int>(text.size());
    if (pathShape) {
        if (caretSegments.isEmpty())
            return 0;
        int k = 0;
        float best = distanceToCaret(point, caretSegments.at(0));
        for (int i = 1; i < caretSegments.size(); ++i) {
            const float d = distanceToCaret(point, caretSegments.at(i));
            if (d < best) {
                best = d;
                k = i;
            }
        }
        const CaretSegment &seg = caretSegments.at(k);
        int index = (point - seg.start).dot(seg.end - seg.start) > 0.0f ? k + 1 : k;
        if (rightToLeft)
            return clampMirrored(textLength - index, textLength);
        // The segments follow the shown text, which can be longer than the typed one (variable
        // text, or the single segment of an empty text); an index past the typed text's end
        // would make an insertion pad the text.
        return std::min(index, textLength);
    }

    const Point2 local = inverseTransform().map(point);
    const float l = widthScaleFactor();
    font.setPixelSize(static_cast<int>(designSize));
    font.setBold(bold);
    font.setItalic(italic);
    const TextMetricsF m(font);
    const double pitch = (lineSpacing / kPercent + 1.0) * m.lineSpacing() * l;
    const double f = (DocumentPrefs::mirrorY() ? 1.0 : -1.0) * height / designSize;

    double c = 0.0;
    double v = local.y;
    if (bendActive) {
        c = (bendHandle.y * bendHandle.y + bendHandle.x * bendHandle.x) / (2.0 * bendHandle.y);
        v = std::hypot(static_cast<double>(local.x), local.y - c);
    }

    const int n = lineCount;
    double top = 0.0;
    if (alignV == AlignTop)
        top = n * pitch;
    else if (alignV == AlignMiddle)
        top = n * pitch / 2.0;
    int hit = -1;
    for (int j = 0; j < n; ++j) {
        const double jj = top - (n - j - 1) * pitch;
        double e1 = jj * f;
        double e2 = (jj - pitch) * f;
        if (bendActive) {
            e1 = std::fabs(e1 - c);
            e2 = std::fabs(e2 - c);
        }
        if (std::min(e1, e2) <= v && v < std::max(e1, e2))
            hit = j;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (hit < 0 || hit >= lines.size())
        return 0;

    int base = 0;
    for (int j = 0; j < hit; ++j)
        base += static_cast<int>(lines.at(j).size()) + 1;
    const QString &line = lines.at(hit);
    const int length = static_cast<int>(line.size());
    float sq = 1.0f;
    const Point2 origin = lineOrigin(line, hit, -1, &sq);

    double along = local.x;
    if (bendActive) {
        const double b = local.y - c;
        double o = c - origin.y;
        double a = 0.0;
        if (c >= 0.0) {
            a = std::atan2(static_cast<double>(local.x), -b);
        } else {
            a = -std::atan2(-static_cast<double>(local.x), b);
            o = std::fabs(o);
        }
        along = a * o;
    }

    const double unit = sq * viewSignX() * height / designSize * l;
    int column = 0;
    double nearest = 0.0;
    for (int i = 0; i <= length; ++i) {
        const double x = m.horizontalAdvance(line.left(i), -1) * unit + origin.x;
        const double d = std::fabs(x - along);
        if (i == 0 || d < nearest) {
            nearest = d;
            column = i;
        }
    }
    if (rightToLeft)
        column = clampMirrored(length - column, length);
    return base + column;
}

float TextShape::charAdvanceMm(const QString &s, int index)
{
    if (index < 0 || index >= s.size())
        return 0.0f;
    const float l = widthScaleFactor();
    const float spacing = letterSpacing / kPercent * designSize;
    return height / designSize * l * (spacing + static_cast<float>(TextMetrics(font).charAdvance(s.at(index))));
}

TextShape::CaretSegment TextShape::caretSegment(int index) const
{
    const int length = static_cast<int>(text.size());
    int i = std::min(std::max(index, 0), length - 1);
    i = std::min(i, static_cast<int>(caretSegments.size()) - 1);
    if (i < 0)
        return caretSegments.size() == 1 ? caretSegments.at(0) : CaretSegment{};
    return caretSegments.at(i);
}
