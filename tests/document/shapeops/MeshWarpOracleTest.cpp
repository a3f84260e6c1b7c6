// numpy and OpenCV judge the two maps: the bicubic patch and the bilinear warp against numpy's
// own evaluation of their formulas, a warped trapezoid against cv::remap through an inverse
// bilinear map that numpy builds by Newton's method, a quarter-turned image against
// cv::rotate, and an image deformed through the identity net against the image itself.

#include "document/shapeops/DeformMap.h"
#include "document/shapeops/ShapeWarp.h"

#include "document/shapeops/MeshWarpFixtures.h"
#include "support/Oracle.h"

#include "core/geometry/Units.h"
#include "document/shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <random>

using namespace meshwarp;

namespace {

// Random (u, v) in the unit square, one "u v" line each.
QByteArray randomParameters(std::mt19937 &rng, int count, QList<Point2> &uv)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        uv.append({unit(rng), unit(rng)});
        // Nine significant digits bring a float back unchanged from text, so Python evaluates the
        // very parameters stored in uv.
        text += QByteArray::number(uv.last().x, 'g', 9) + ' ' + QByteArray::number(uv.last().y, 'g', 9) + '\n';
    }
    return text;
}

// Puts the points on one line as x y x y in array order. The newline at its end makes text
// appended after it start on lines[1] of the script.
QByteArray pointsLine(const Point2 *points, int count)
{
    QByteArray line;
    for (int i = 0; i < count; ++i)
        line += QByteArray::number(points[i].x, 'g', 9) + ' ' + QByteArray::number(points[i].y, 'g', 9) + ' ';
    return line.trimmed() + '\n';
}

// Compares the points python prints, one "x y" line each, with ours.
void expectPointsMatch(const testsupport::ToolResult &r, const QList<Point2> &ours, float tolerance)
{
    // A failed ASSERT leaves this helper, not the test that called it. Both callers make it their
    // last statement, so nothing runs on with bad output.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i) {
        const QList<QByteArray> xy = lines.at(i).split(' ');
        ASSERT_EQ(xy.size(), 2);
        EXPECT_NEAR(ours.at(i).x, xy.at(0).toDouble(), tolerance) << "point " << i;
        EXPECT_NEAR(ours.at(i).y, xy.at(1).toDouble(), tolerance) << "point " << i;
    }
}

} // namespace

TEST(MeshWarpOracle, PatchPointsMatchNumpy)
{
    std::mt19937 rng(115);
    std::uniform_real_distribution<float> coord(-60.0f, 120.0f);
    DeformMap map;
    for (Point2 &p : map.controlPoints)
        p = {coord(rng), coord(rng)};
    QList<Point2> uv;
    // randomParameters fills uv as a side effect, so this line must come before the loop over uv.
    // The script's row-major reshape turns controlPoints[4i + j] into net[i][j]: controlPoints[6]
    // is net[1][2].
    const QByteArray input = pointsLine(map.controlPoints, 16) + randomParameters(rng, 300, uv);
    QList<Point2> ours;
    for (Point2 q : uv)
        ours.append(map.mapPoint(q));
    // Sums the net under products of Bernstein weights, in double precision. At u = v = 0.5 the
    // weights along each axis are 1/8, 3/8, 3/8 and 1/8, so a corner point counts 1/64 and an
    // inner one 9/64.
    const QByteArray script = R"(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
net = np.array(lines[0].split(), dtype=np.float64).reshape(4, 4, 2)  # [i along u][j along v]
uv = np.array([l.split() for l in lines[1:] if l.strip()], dtype=np.float64)
def bern(t):
    return np.stack([(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t ** 2 * (1 - t), t ** 3], axis=1)
s = np.einsum('ni,ijk,nj->nk', bern(uv[:, 0]), net, bern(uv[:, 1]))
for x, y in s:
    print('%.9f %.9f' % (x, y))
)";
    // The weights are non-negative and add up to 1, so a mapped point stays between -60 and 120.
    // Floats from 64 to 128 are about 7.6e-6 apart, so 1e-5 leaves little more than one float step
    // there.
    expectPointsMatch(testsupport::runPython(script, input), ours, 1e-5f);
}

TEST(MeshWarpOracle, WarpPointsMatchNumpy)
{
    std::mt19937 rng(125);
    std::uniform_real_distribution<float> coord(-60.0f, 120.0f);
    ShapeWarp warp;
    for (Point2 &p : warp.corners)
        p = {coord(rng), coord(rng)};
    QList<Point2> uv;
    // corners[k] becomes row c[k] of the script. At u = 0.25, v = 0.5 the rows weigh 0.375, 0.375,
    // 0.125 and 0.125, so exchanging corners 1 and 2 changes the result.
    const QByteArray input = pointsLine(warp.corners, 4) + randomParameters(rng, 300, uv);
    QList<Point2> ours;
    for (Point2 q : uv)
        ours.append(warp.warpPoint(q));
    // The corners are the images of (0, 0), (0, 1), (1, 0) and (1, 1).
    const QByteArray script = R"(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
c = np.array(lines[0].split(), dtype=np.float64).reshape(4, 2)
uv = np.array([l.split() for l in lines[1:] if l.strip()], dtype=np.float64)
u = uv[:, :1]
v = uv[:, 1:]
w = (1 - u) * (1 - v) * c[0] + (1 - u) * v * c[1] + u * (1 - v) * c[2] + u * v * c[3]
for x, y in w:
    print('%.9f %.9f' % (x, y))
)";
    expectPointsMatch(testsupport::runPython(script, input), ours, 1e-5f);
}

// A smooth image warped into a trapezoid: transparent outside it, opaque inside with about as
// many pixels as the source, and inside within 1 grey level of cv::remap.
TEST(MeshWarpOracle, TrapezoidMatchesRemap)
{
    const int w = 400;
    const int h = 300;
    // Runs from 40 to 40 + 99 + 59 = 198, so nothing wraps at 256, and neighbours differ by at
    // most 1 along either axis.
    const QImage pixels = greyImage(w, h, 5000, [](int x, int y) { return 40 + x / 4 + y / 5; });
    auto image = imageShape(pixels, Matrix2x3::fromTranslation({60, 40})); // 80 x 60 mm
    ShapeWarp warp;
    warp.sourceRect = Rect2(20, 10, 80, 60);
    warp.corners[0] = {20, 10};
    warp.corners[1] = {40, 70};
    warp.corners[2] = {100, 10};
    warp.corners[3] = {85, 70};
    std::unique_ptr<Shape> r(warp.warpBitmap(image.get()));
    ASSERT_NE(r, nullptr);
    const QImage out = static_cast<BitmapShape *>(r.get())->image->convertToFormat(QImage::Format_ARGB32);

    // The images of the pixel corners (0, 0), (w, 0), (w, h), (0, h) in output pixels.
    const Point2 c[4] = {warp.corners[0], warp.corners[2], warp.corners[3], warp.corners[1]};
    // The shoelace sum, twice the signed area: -800 + 6150 + 3150 - 1000 = 7500, so the trapezoid
    // covers 3750 square mm. It needs the corners in order around the outline, which the order of
    // warp.corners is not.
    double twiceArea = 0.0;
    for (int i = 0; i < 4; ++i)
        twiceArea += double(c[i].x) * c[(i + 1) % 4].y - double(c[(i + 1) % 4].x) * c[i].y;
    // Pixels per mm that give the trapezoid as many pixels as the source: sqrt(120000 / 3750) is
    // about 5.657. The reference lines up with the output if warpBitmap works at this scale.
    const double scale = std::sqrt(double(w) * h * 2.0 / std::fabs(twiceArea));
    // Pixels count from (20, 10), the lower left of the trapezoid's bounds, with y not flipped:
    // (100, 10) becomes about (452.5, 0) and (85, 70) about (367.7, 339.4).
    QByteArray corners;
    for (const Point2 &p : c)
        corners += QByteArray::number((p.x - 20.0) * scale, 'g', 12) + ' '
                 + QByteArray::number((p.y - 10.0) * scale, 'g', 12) + ' ';

    QTemporaryDir dir;
    ASSERT_TRUE(pixels.save(dir.filePath("src.png")));
    ASSERT_TRUE(out.save(dir.filePath("out.png")));
    // Newton's method finds, for the centre of each output pixel, the (s, t) in the source that
    // the bilinear map sends there, starting from the middle of the image. cv2.remap counts from
    // pixel centres, hence the - 0.5: s = 0.5 reads column 0.5 * 400 - 0.5 = 199.5. Pixels within
    // two source pixels of an edge are in neither mask, so partly covered pixels and the
    // replicated border do not decide the result.
    const QByteArray script = R"(
import sys
import numpy as np
import cv2
src_path, out_path, corners = sys.stdin.read().split('\n')[:3]
src = cv2.imread(src_path, cv2.IMREAD_GRAYSCALE)
out = cv2.imread(out_path, cv2.IMREAD_UNCHANGED)
C = np.array(corners.split(), dtype=np.float64).reshape(4, 2)
H, W = out.shape[:2]
qx, qy = np.meshgrid(np.arange(W) + 0.5, np.arange(H) + 0.5)
s = np.full(qx.shape, 0.5)
t = np.full(qx.shape, 0.5)
for _ in range(40):
    px = (1-s)*(1-t)*C[0,0] + s*(1-t)*C[1,0] + s*t*C[2,0] + (1-s)*t*C[3,0]
    py = (1-s)*(1-t)*C[0,1] + s*(1-t)*C[1,1] + s*t*C[2,1] + (1-s)*t*C[3,1]
    a = (1-t)*(C[1,0]-C[0,0]) + t*(C[2,0]-C[3,0])
    b = (1-s)*(C[3,0]-C[0,0]) + s*(C[2,0]-C[1,0])
    c = (1-t)*(C[1,1]-C[0,1]) + t*(C[2,1]-C[3,1])
    d = (1-s)*(C[3,1]-C[0,1]) + s*(C[2,1]-C[1,1])
    rx = qx - px
    ry = qy - py
    det = a*d - b*c
    s = s + (d*rx - b*ry) / det
    t = t + (a*ry - c*rx) / det
sh, th = src.shape[1], src.shape[0]
ref = cv2.remap(src, (s*sh - 0.5).astype(np.float32), (t*th - 0.5).astype(np.float32),
                cv2.INTER_LINEAR, borderMode=cv2.BORDER_REPLICATE)
# Two pixels in from the edges on either side.
ms, mt = 2.0 / sh, 2.0 / th
inner = (s > ms) & (s < 1 - ms) & (t > mt) & (t < 1 - mt)
outer = (s < -ms) | (s > 1 + ms) | (t < -mt) | (t > 1 + mt)
alpha = out[:, :, 3]
grey = out[:, :, 0].astype(np.int32)
diff = np.abs(grey - ref.astype(np.int32))
print(int(np.count_nonzero(alpha[outer])), int(np.count_nonzero(alpha[inner] != 255)),
      int(diff[inner].max()), int(np.count_nonzero(alpha)), int(np.count_nonzero(inner)))
)";
    const testsupport::ToolResult res = testsupport::runPython(
        script, dir.filePath("src.png").toUtf8() + '\n' + dir.filePath("out.png").toUtf8() + '\n' + corners + '\n');
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QList<QByteArray> f = res.out.trimmed().split(' ');
    ASSERT_EQ(f.size(), 5) << res.out.toStdString();
    EXPECT_EQ(f[0].toInt(), 0) << "opaque pixels outside the trapezoid";
    EXPECT_EQ(f[1].toInt(), 0) << "transparent pixels inside";
    EXPECT_LE(f[2].toInt(), 1) << "largest grey difference from cv::remap";
    // The scale aims at 120000 pixels; 2 percent, or 2400, is left for how pixels along the edges
    // are rounded.
    EXPECT_NEAR(f[3].toDouble(), double(w) * h, 0.02 * w * h) << "opaque pixels";
    // Keeps the checks above from passing on a handful of pixels: more than 108000 must have been
    // compared.
    EXPECT_GT(f[4].toInt(), w * h * 9 / 10) << "interior pixels compared";
}

// An image turned a quarter turn and warped through the identity corners matches cv::rotate
// inside, within 1 grey level.
TEST(MeshWarpOracle, QuarterTurnMatchesRotate)
{
    std::mt19937 rng(90);
    std::uniform_int_distribution<int> grey(0, 255);
    // In noise neighbouring pixels are unrelated, so a shift of one pixel, or a blend of two,
    // shows as a large difference that the smooth ramp of the trapezoid test would hide.
    const QImage pixels = greyImage(90, 50, 2000, [&](int, int) { return grey(rng); });
    Matrix2x3 turn;
    turn.fromRotation(-geom::kHalfPi); // counter-clockwise on the y-up page
    turn.setTranslation({50, 50});
    auto image = imageShape(pixels, turn);
    ShapeWarp warp;
    // The 45 x 25 mm image stands 25 x 45 mm after the turn; centred on (50, 50) it starts at
    // (37.5, 27.5).
    setIdentityCorners(warp, Rect2(37.5f, 27.5f, 25, 45));
    std::unique_ptr<Shape> r(warp.warpBitmap(image.get()));
    ASSERT_NE(r, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(pixels.save(dir.filePath("src.png")));
    ASSERT_TRUE(static_cast<BitmapShape *>(r.get())->image->save(dir.filePath("out.png")));
    // Image rows run up the page, so a counter-clockwise turn on the page is a clockwise one
    // of the pixel array.
    const QByteArray script = R"(
import sys
import numpy as np
import cv2
src_path, out_path = sys.stdin.read().split('\n')[:2]
src = cv2.imread(src_path, cv2.IMREAD_GRAYSCALE)
out = cv2.imread(out_path, cv2.IMREAD_UNCHANGED)
ref = cv2.rotate(src, cv2.ROTATE_90_CLOCKWISE)
if out.shape[:2] != ref.shape:
    print('size', out.shape, ref.shape)
    sys.exit(0)
inner = (slice(1, -1), slice(1, -1))
diff = np.abs(out[:, :, 0].astype(np.int32) - ref.astype(np.int32))[inner]
print(int(diff.max()), int(np.count_nonzero(out[:, :, 3][inner] != 255)))
)";
    const testsupport::ToolResult res = testsupport::runPython(
        script, dir.filePath("src.png").toUtf8() + '\n' + dir.filePath("out.png").toUtf8() + '\n');
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QList<QByteArray> f = res.out.trimmed().split(' ');
    // A size mismatch exits with code 0 too, but its line, such as "size (91, 50, 4) (90, 50)",
    // splits into six fields and fails here with the sizes shown.
    ASSERT_EQ(f.size(), 2) << res.out.toStdString();
    EXPECT_LE(f[0].toInt(), 1);
    EXPECT_EQ(f[1].toInt(), 0);
}

// The identity net gives the image back within 1 grey level, as OpenCV reads both files, to
// its last column and row.
TEST(MeshWarpOracle, IdentityDeformGivesTheImageBack)
{
    // One column changes the grey by 5 and one row by 11, apart from the jumps where it wraps, so
    // a shift by a pixel exceeds the tolerance of 1.
    const QImage pixels = greyImage(150, 100, 2500, [](int x, int y) { return (x * 5 + y * 11) % 256; });
    auto image = imageShape(pixels, Matrix2x3::fromTranslation({40, 30})); // 60 x 40 mm
    DeformMap map;
    // Control points spaced evenly in thirds make the cubic patch linear in u and v, so this net
    // moves nothing inside the image's 60 x 40 mm either.
    setIdentityNet(map, Rect2(10, 10, 60, 40));
    std::unique_ptr<Shape> r(map.deformBitmap(image.get()));
    ASSERT_NE(r, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(pixels.save(dir.filePath("src.png")));
    ASSERT_TRUE(static_cast<BitmapShape *>(r.get())->image->save(dir.filePath("out.png")));
    // No border is cut off here, unlike in the quarter turn. absdiff takes bytes without wrapping,
    // where a plain uint8 subtraction would turn 3 - 5 into 254.
    const QByteArray script = R"(
import sys
import numpy as np
import cv2
src_path, out_path = sys.stdin.read().split('\n')[:2]
src = cv2.imread(src_path, cv2.IMREAD_GRAYSCALE)
out = cv2.imread(out_path, cv2.IMREAD_UNCHANGED)
if out.shape[:2] != src.shape:
    print('size', out.shape, src.shape)
    sys.exit(0)
diff = cv2.absdiff(out[:, :, 0], src)
print(int(diff.max()), int(np.count_nonzero(out[:, :, 3] != 255)))
)";
    const testsupport::ToolResult res = testsupport::runPython(
        script, dir.filePath("src.png").toUtf8() + '\n' + dir.filePath("out.png").toUtf8() + '\n');
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QList<QByteArray> f = res.out.trimmed().split(' ');
    ASSERT_EQ(f.size(), 2) << res.out.toStdString();
    EXPECT_LE(f[0].toInt(), 1);
    EXPECT_EQ(f[1].toInt(), 0);
}
