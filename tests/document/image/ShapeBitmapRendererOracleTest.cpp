// rsvg-convert judges the shape-to-bitmap renderer: the same shapes written as SVG and
// rendered at 254 dpi must cover the same pixels but for antialiased edges.

#include "document/image/ShapeBitmapRenderer.h"
#include "document/image/ShapeBitmapScene.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using bitmapscene::Layer;
using bitmapscene::on;
using bitmapscene::ring;

// A circle of four cubics.
std::unique_ptr<PathShape> circle(float cx, float cy, float r, CutSetting *layer)
{
    // The usual handle length for a quarter circle drawn as one cubic; for r = 15 it is about
    // 8.28.
    const float k = 0.5522847498f * r;
    auto p = std::make_unique<PathShape>();
    const Point2 pts[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    // Handles leaving each point towards the next one, along the tangent; the next table holds
    // those arriving from the previous point. For the disc below, point 0 is (90, 30) and its
    // leaving handle is about (90, 38.28).
    const Point2 out[4] = {{cx + r, cy + k}, {cx - k, cy + r}, {cx - r, cy - k}, {cx + k, cy - r}};
    const Point2 in[4] = {{cx + r, cy - k}, {cx + k, cy + r}, {cx - r, cy + k}, {cx - k, cy - r}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(pts[i]);
        v.setC0(out[i]);
        v.setC1(in[i]);
        p->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return on(std::move(p), layer);
}

TEST(ShapeBitmapRendererOracle, FillMatchesRsvgConvert)
{
    Layer fillLayer{{CutType::Fill}, 1};
    CutSetting &layer = fillLayer.setting;
    // The box encloses the other shapes and so sets the image size: 100 x 60 mm at 10 px/mm.
    // Inside it, the disc becomes a hole under the odd-even rule.
    auto box = on(fixtures::rect(0, 0, 100, 60), &layer);
    auto donut = ring(10, 10, 40, 20, &layer);
    auto disc = circle(75, 30, 15, &layer);
    ShapeBitmapRenderer r;
    r.colour = Qt::black;
    const QImage ours = r.render({box.get(), donut.get(), disc.get()});
    ASSERT_EQ(ours.size(), QSize(1000, 600));

    // The same odd-even fill in SVG, document y flipped, in millimetres.
    QString d;
    // Appends to the one string d, because the odd-even count must run across all the shapes; as
    // separate SVG paths, the disc would be painted over the box and not cut out of it.
    auto sub = [&](const PathShape &p) {
        for (int i = 0; i < p.primCount(); ++i) {
            const PathPrimitive &pr = p.prims.items.at(i);
            const PathVertex &a = p.verts.at(pr.p0);
            const PathVertex &b = p.verts.at(pr.p1);
            // A primitive that does not start where the previous one ended begins a new contour,
            // as between the two outlines of the donut.
            if (i == 0 || p.prims.items.at(i - 1).p1 != pr.p0)
                d += QString("M %1 %2 ").arg(a.vx).arg(a.vy);
            // A segment uses the leaving handle of its first vertex and the arriving handle of its
            // second, the same order as SVG's C command.
            if (pr.isCubic())
                d += QString("C %1 %2 %3 %4 %5 %6 ").arg(a.c0x).arg(a.c0y).arg(b.c1x).arg(b.c1y).arg(b.vx).arg(b.vy);
            else
                d += QString("L %1 %2 ").arg(b.vx).arg(b.vy);
        }
    };
    sub(*box);
    sub(*donut);
    sub(*disc);
    // The transform maps y to 60 − y, so 60 must stay the height of the box. One viewBox unit is 1
    // mm, or 10 pixels at 254 dpi.
    const QString svg = QString("<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='60mm' "
                                "viewBox='0 0 100 60'><g transform='translate(0 60) scale(1 -1)'>"
                                "<path fill-rule='evenodd' fill='black' d='%1'/></g></svg>").arg(d);
    QTemporaryDir dir;
    const QString svgFile = dir.filePath("shapes.svg");
    const QString pngFile = dir.filePath("shapes.png");
    QFile f(svgFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg.toUtf8());
    f.close();
    const testsupport::ToolResult res =
        testsupport::runTool("rsvg-convert", {"--dpi-x", "254", "--dpi-y", "254", "-o", pngFile, svgFile});
    ASSERT_TRUE(res.started) << "rsvg-convert missing";
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QImage theirs = QImage(pngFile).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(theirs.size(), ours.size());

    long covered = 0, differing = 0, offEdge = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            // Half coverage decides whether a pixel counts as filled; colour plays no part.
            const bool a = qAlpha(ours.pixel(x, y)) >= 128;
            const bool b = qAlpha(theirs.pixel(x, y)) >= 128;
            covered += a || b;
            if (a == b)
                continue;
            ++differing;
            // A difference must sit on an antialiased edge: partly covered in either image.
            const int ao = qAlpha(ours.pixel(x, y)), at = qAlpha(theirs.pixel(x, y));
            // Here one image is filled and the other is not, so two extreme alphas mean 0 against
            // 255: a real disagreement about the shape.
            offEdge += (ao == 0 || ao == 255) && (at == 0 || at == 255);
        }
    // Two empty images would agree perfectly, so a large covered area is required before the one
    // percent limit means anything.
    ASSERT_GT(covered, 100000);
    EXPECT_LT(differing, covered / 100);
    EXPECT_EQ(offEdge, 0);
}

} // namespace
