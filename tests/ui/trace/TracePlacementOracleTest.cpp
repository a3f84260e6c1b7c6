// Where traced pixels land in the document, judged by numpy: a square traced from a bitmap
// whose pixels are not square must lie on the document points of those pixels however the
// bitmap is turned or mirrored; numpy maps the pixel corners through the bitmap's own
// placement (pixel to local millimetres, then the bitmap's transform) in double precision.
#include "ui/trace/TracePlacement.h"

#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/BitmapTracer.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QList>

#include <cmath>

namespace {

constexpr int kPixelsWide = 100;
constexpr int kPixelsHigh = 50;
constexpr float kWidthMm = 40.0f;
constexpr float kHeightMm = 30.0f;
// The black square, in pixels: x 20..40, y 10..30.
constexpr int kSquareX = 20;
constexpr int kSquareY = 10;
constexpr int kSquareSide = 20;
constexpr double kLandTolMm = 1e-3;
constexpr float kTurn = 0.5235987756f; // 30 degrees

// Input: W H pw ph m11 m12 m21 m22 dx dy, then pixel points; output: one document point each.
const QByteArray kScript = R"PY(
import sys
import numpy as np
v = [float(x) for x in sys.stdin.readline().split()]
W, H, pw, ph = v[0:4]
M = np.array([[v[4], v[5]], [v[6], v[7]]])
t = np.array([v[8], v[9]])
for line in sys.stdin:
    px, py = [float(x) for x in line.split()]
    local = np.array([px * W / pw - W / 2.0, py * H / ph - H / 2.0])
    d = local @ M + t
    print('%.9f %.9f' % (d[0], d[1]))
)PY";

QImage squareImage(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = kSquareY; y < kSquareY + kSquareSide; ++y)
        for (int x = kSquareX; x < kSquareX + kSquareSide; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

void placeBitmap(BitmapShape &bitmap, const QImage &img, float widthMm, float heightMm, const Matrix2x3 &m)
{
    ASSERT_TRUE(bitmap.setImage(img, false, false, false));
    bitmap.width = widthMm;
    bitmap.height = heightMm;
    bitmap.halfWidth = widthMm / 2;
    bitmap.halfHeight = heightMm / 2;
    bitmap.setTransform(m);
}

// The matrix that scales each off-diagonal term by the other axis's pixel size: right only
// where the bitmap is not turned or its pixels are square.
Matrix2x3 crossScaledMatrix(const BitmapShape &b, QSize px)
{
    const Matrix2x3 &m = b.transform;
    const float sx = b.width / float(px.width());
    const float sy = b.height / float(px.height());
    return {m.m11 * sx, m.m12 * sy, m.m21 * sx, m.m22 * sy, m.dx - (m.m11 * b.halfWidth + m.m21 * b.halfHeight),
            m.dy - (m.m12 * b.halfWidth + m.m22 * b.halfHeight)};
}

Matrix2x3 turned(float a, bool mirrored, Point2 at)
{
    Matrix2x3 m = Matrix2x3().fromRotation(a);
    if (mirrored) {
        Matrix2x3 flip{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
        Matrix2x3::multiply(flip, &m, m);
    }
    m.setTranslation(at);
    return m;
}

} // namespace

TEST(TracePlacementOracle, ATracedSquareLiesOnItsPixelsWhateverTheTurn)
{
    struct Case { const char *name; Matrix2x3 m; };
    const Case cases[] = {
        {"turned 30 degrees", turned(kTurn, false, {100.0f, 80.0f})},
        {"turned and mirrored", turned(kTurn, true, {100.0f, 80.0f})},
        {"turned -120 degrees, far away", turned(-4.0f * kTurn, false, {-900.0f, 1200.0f})},
    };
    const QList<Point2> corners = {{float(kSquareX), float(kSquareY)},
                                   {float(kSquareX + kSquareSide), float(kSquareY)},
                                   {float(kSquareX + kSquareSide), float(kSquareY + kSquareSide)},
                                   {float(kSquareX), float(kSquareY + kSquareSide)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitmapShape bitmap;
        placeBitmap(bitmap, squareImage(kPixelsWide, kPixelsHigh), kWidthMm, kHeightMm, c.m);

        BitmapTracer tracer;
        tracer.setImage(traceSourceImage(bitmap));
        ASSERT_TRUE(tracer.DoTrace());
        ASSERT_EQ(tracer.results.size(), 1);
        auto *path = static_cast<PathShape *>(tracer.results.first());
        const Matrix2x3 place = tracedPixelTransform(bitmap, tracer.sourceImage.size());

        QByteArray input = QByteArray::number(kWidthMm) + ' ' + QByteArray::number(kHeightMm) + ' '
                         + QByteArray::number(kPixelsWide) + ' ' + QByteArray::number(kPixelsHigh);
        for (float v : {c.m.m11, c.m.m12, c.m.m21, c.m.m22, c.m.dx, c.m.dy})
            input += ' ' + QByteArray::number(v, 'g', 9);
        input += '\n';
        for (Point2 p : corners)
            input += QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + '\n';
        const testsupport::ToolResult r = testsupport::runPython(kScript, input);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), corners.size());

        // Every corner of the square has a traced vertex on its document point, and the
        // cross-scaled matrix misses it, the pixels not being square.
        const Matrix2x3 old = crossScaledMatrix(bitmap, tracer.sourceImage.size());
        double oldWorst = 0.0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> xy = lines[i].split(' ');
            const double ex = xy[0].toDouble();
            const double ey = xy[1].toDouble();
            double best = 1e9;
            for (int v = 0; v < path->vertCount(); ++v) {
                const Point2 d = place.map(path->vertexPos(v));
                best = std::min(best, std::hypot(d.x - ex, d.y - ey));
            }
            EXPECT_LT(best, kLandTolMm) << "corner " << i;
            const Point2 o = old.map(corners[i]);
            oldWorst = std::max(oldWorst, std::hypot(o.x - ex, o.y - ey));
        }
        EXPECT_GT(oldWorst, 1.0) << "the fixture must tell the two matrices apart";
    }
}

// Bitmaps that are not turned, or whose pixels are square, get the cross-scaled matrix bit
// for bit: the two agree wherever it is right.
TEST(TracePlacementOracle, UnturnedOrSquarePixelBitmapsKeepTheCrossScaledMatrix)
{
    struct Case { const char *name; int pw; int ph; Matrix2x3 m; };
    const Case cases[] = {
        {"unturned, pixels 0.4 x 0.6 mm", 100, 50, {1.0f, 0.0f, 0.0f, 1.0f, 100.0f, 80.0f}},
        {"unturned, scaled and mirrored", 100, 50, {2.5f, 0.0f, 0.0f, -1.5f, -7.0f, 3.25f}},
        {"square pixels, turned 30 degrees", 100, 75, turned(kTurn, false, {100.0f, 80.0f})},
        {"square pixels, turned and mirrored", 100, 75, turned(kTurn, true, {12.0f, -4.0f})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitmapShape bitmap;
        placeBitmap(bitmap, squareImage(c.pw, c.ph), kWidthMm, kHeightMm, c.m);
        const QSize px(c.pw, c.ph);
        EXPECT_EQ(tracedPixelTransform(bitmap, px), crossScaledMatrix(bitmap, px));
    }
}
