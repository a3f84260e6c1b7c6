/*
 * Builds repeatable inputs for the benchmarks: text in one registered font, jobs of letters and
 * circles, closed rings, a generated photo and a protocol stub. A job takes its text from words()
 * and its font from pinnedFont(), lays out the outlines as it creates the shapes, then lists raw
 * pointers to the shapes it owns. The font family, the jobs and the photo live in function
 * statics, so later callers share what the first one built. A first call inside a timed loop would
 * therefore count the building too.
 */
#include "support/BenchScenes.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "support/GrainyPhoto.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
constexpr int kLettersPerLine = 60;
constexpr int kCircleColumns = 200;
constexpr float kCirclePitch = 3.0f; // mm
constexpr float kCircleRadius = 1.0f;
constexpr float kCirclesTop = 400.0f; // mm, below the text

} // namespace

KFFont pinnedFont()
{
    // Runs on the first call only, and needs the application object to exist, as Qt's font
    // database does. A font that fails to load leaves the family empty.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kFontFile);
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    KFFont e;
    e.name = e.displayName = family;
    e.font = QFont(family);
    return e;
}

QString words(int letters)
{
    const QString pool = QStringLiteral("laser cut engrave kerf focus power speed ");
    QString s;
    int column = 0;
    int count = 0;
    // Only letters count towards the total, so words(6) gives "laser c". A line breaks at the
    // first space at or after column 60, which keeps words whole and lets lines run slightly over.
    for (int i = 0; count < letters; ++i) {
        const QChar c = pool.at(i % pool.size());
        if (c == QLatin1Char(' ')) {
            s += column >= kLettersPerLine ? QLatin1Char('\n') : c;
            column = column >= kLettersPerLine ? 0 : column + 1;
            continue;
        }
        s += c;
        ++column;
        ++count;
    }
    return s;
}

LettersAndCircles::LettersAndCircles(int letters, int circles)
{
    auto text = std::make_unique<TextShape>();
    text->font = pinnedFont();
    text->height = 5;
    text->alignH = TextShape::AlignLeft;
    text->alignV = TextShape::AlignTop;
    text->setText(words(letters));
    text->cutSetting = cutSettingAt(0, false);
    text->outlinePath();
    shapes.push_back(std::move(text));
    for (int i = 0; i < circles; ++i) {
        auto circle = std::make_unique<EllipseShape>();
        circle->halfWidth = circle->halfHeight = kCircleRadius;
        circle->cutSetting = cutSettingAt(1, false);
        // Circles fill rows of 200: number 201 lands in column 1, row 1, at (3, 403) mm.
        circle->setTransform(Matrix2x3::fromTranslation(
            {float(i % kCircleColumns) * kCirclePitch, kCirclesTop + float(i / kCircleColumns) * kCirclePitch}));
        circle->outlinePath();
        shapes.push_back(std::move(circle));
    }
    for (const auto &s : shapes)
        list.append(s.get());
}

LettersAndCircles &lettersAndCircles(int shapeCount)
{
    static std::map<int, std::unique_ptr<LettersAndCircles>> jobs;
    // Creates an empty slot for a new count, filled below. The division rounds down and circles
    // take the rest, so 12 gives 2 letters and 10 circles.
    std::unique_ptr<LettersAndCircles> &j = jobs[shapeCount];
    if (!j)
        j = std::make_unique<LettersAndCircles>(shapeCount / 5, shapeCount - shapeCount / 5);
    return *j;
}

QString BenchProtocol::GetName()
{
    return m_gcode ? QStringLiteral("G-code bench") : QStringLiteral("Raster bench");
}

bool BenchProtocol::IsGCodeBased()
{
    return m_gcode || Protocol::IsGCodeBased();
}

bool BenchProtocol::IsStreaming()
{
    return m_gcode || Protocol::IsStreaming();
}

void addRing(PathShape &path, const std::vector<Point2> &points)
{
    const int base = path.vertCount();
    const int n = static_cast<int>(points.size());
    for (Point2 p : points)
        path.verts.append(PathVertex::at(p));
    for (int i = 0; i < n; ++i)
        path.prims.append(PathPrimitive{PathPrimitive::Line, base + i, base + (i + 1) % n});
}

std::vector<Point2> box(float x, float y, float w, float h, bool ccw)
{
    std::vector<Point2> pts{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    if (!ccw)
        std::reverse(pts.begin(), pts.end());
    return pts;
}

const QImage &photo()
{
    static const QImage image = grainyPhoto(kPhotoPixels, kPhotoPixels);
    return image;
}
