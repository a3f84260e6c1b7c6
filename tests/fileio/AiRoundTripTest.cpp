// An Illustrator export read back by the Illustrator reader: the same paths, point for point
// and control point for control point, once the lower-left corners are aligned (the reader
// places the art at its box corner), and the same layer colours, with and without a mirror.
#include "AiTextSupport.h"

#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/EllipseShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace aitest;

namespace {

struct Point
{
    Point2 pos, c0, c1;
};

// Each path's vertices in document space, with their control points.
std::vector<std::vector<Point>> worldPoints(const std::vector<const PathShape *> &paths,
                                            const std::vector<Matrix2x3> &transforms)
{
    std::vector<std::vector<Point>> out;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<Point> points;
        for (int v = 0; v < paths[i]->vertCount(); ++v) {
            const auto &vertex = paths[i]->verts.at(v);
            points.push_back({transforms[i].map(paths[i]->vertexPos(v)), transforms[i].map(vertex.c0()),
                              transforms[i].map(vertex.c1())});
        }
        out.push_back(points);
    }
    return out;
}

Point2 lowerLeft(const std::vector<std::vector<Point>> &paths)
{
    Point2 corner(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    for (const auto &path : paths) {
        for (const Point &p : path)
            corner = Point2(std::min(corner.x, p.pos.x), std::min(corner.y, p.pos.y));
    }
    return corner;
}

// Equal to `digits` significant digits of the larger of the two, the drawing's extent standing
// in for values near zero. The file carries 8 digits, but the shapes hold 32-bit floats (about
// 7 digits), and the way out and back rounds several times: scale, parse, scale, offset.
constexpr int kDigits = 6;
bool sameToDigits(double a, double b, double scale)
{
    const double magnitude = std::max({std::fabs(a), std::fabs(b), scale});
    return std::fabs(a - b) <= 0.5 * std::pow(10.0, std::ceil(std::log10(magnitude)) - kDigits);
}

class AiRoundTrip : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        previousDocument = appGlobals.document;
        appGlobals.document = &doc;
        red.paletteEntry->color = QColor(255, 0, 0);
        blue.paletteEntry->color = QColor(0, 0, 255);
        green.paletteEntry->color = QColor(0, 255, 0);
    }
    void TearDown() override
    {
        appGlobals.document = previousDocument;
        DocumentPrefs::setMirror(false, false);
    }

    CutSetting red, blue, green;
    LaserDocument doc;
    LaserDocument *previousDocument = nullptr;
};

TEST_P(AiRoundTrip, PathsAndColoursComeBack)
{
    const bool mirrorX = GetParam();
    ViewSetup view(mirrorX, false, {400.0f, 300.0f});

    auto square = fixtures::rect(12.5f, 7.25f, 10.0f, 10.0f);
    square->cutSetting = &red;
    auto open = fixtures::polyline({{40.0f, 5.0f}, {61.123456f, 9.5f}, {70.0f, 33.333333f}}, false);
    open->cutSetting = &green;
    auto circle = std::make_unique<EllipseShape>();
    circle->halfWidth = 6.0f;
    circle->halfHeight = 4.0f;
    circle->transform.translate({90.0f, 50.0f});
    circle->cutSetting = &blue;
    circle->markContentChanged();

    const QList<Shape *> shapes = {square.get(), open.get(), circle.get()};
    QByteArray file;
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        AITranslator writer;
        ASSERT_TRUE(writer.exportShapes(shapes, &buffer));
    }

    pdftest::Imported in(file);
    ASSERT_TRUE(in.group) << file.toStdString();
    const auto readPaths = in.paths();
    ASSERT_EQ(readPaths.size(), 3u);

    const std::vector<const PathShape *> written = {square.get(), open.get(), circle->outlinePath()};
    const auto expected = worldPoints(written, {square->worldTransform(), open->worldTransform(),
                                                circle->worldTransform()});
    const auto got = worldPoints(readPaths, {Matrix2x3(), Matrix2x3(), Matrix2x3()});
    const Point2 e0 = lowerLeft(expected);
    const Point2 g0 = lowerLeft(got);
    const double scale = 100.0; // the drawing's extent in mm
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].size(), expected[i].size());
        EXPECT_EQ(readPaths[i]->primCount(), written[i]->primCount());
        for (size_t v = 0; v < expected[i].size(); ++v) {
            SCOPED_TRACE(v);
            const Point &e = expected[i][v];
            const Point &g = got[i][v];
            const auto check = [&](Point2 ep, Point2 gp, const char *what) {
                EXPECT_TRUE(sameToDigits(ep.x - e0.x, gp.x - g0.x, scale))
                    << what << " x " << ep.x - e0.x << " against " << gp.x - g0.x;
                EXPECT_TRUE(sameToDigits(ep.y - e0.y, gp.y - g0.y, scale))
                    << what << " y " << ep.y - e0.y << " against " << gp.y - g0.y;
            };
            check(e.pos, g.pos, "vertex");
            if (written[i]->primCount() && written[i]->prims.at(0).isCubic()) {
                check(e.c0, g.c0, "incoming control");
                check(e.c1, g.c1, "outgoing control");
            }
        }
    }

    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pdftest::filedColour(in.translator.colorMap(), readPaths[i]), colours[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Mirror, AiRoundTrip, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "MirroredInX" : "Unmirrored"; });

} // namespace
