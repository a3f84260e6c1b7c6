// The frame slices' outlines against Qhull's qconvex: each outline, moved back by its slice's
// shift to the output centre, holds the hull vertices qconvex gives for the vertices of the
// design clipped to that slice's band.
#include "ui/rotary/RotaryRunner_Frame.h"
#include "ui/rotary/RotaryRunner_Galvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/shapes/PathShape.h"
#include "planning/BandSlicing.h"
#include "planning/CutBuilder.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/RecordingGalvoDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Half the 110 mm device side. Slice bands are measured from the middle of the field, so adding
// this turns a band edge into a document coordinate: a band from -35 starts at 20 in the design.
constexpr float kHalf = 55.0f;

// qconvex's hull vertices of points; false when it is not installed.
bool qhullVertices(const QList<Point2> &points, QList<Point2> &out)
{
    // qconvex reads the dimension, then the number of points, then one point a line. Nine
    // significant digits are enough to carry a float over without loss.
    QByteArray input = "2\n" + QByteArray::number(points.size()) + "\n";
    for (Point2 p : points)
        input += QByteArray::number(p.x, 'g', 9) + ' ' + QByteArray::number(p.y, 'g', 9) + '\n';
    const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("qconvex"), {QStringLiteral("Fx")}, input);
    if (!r.started)
        return false;
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With Fx the first output line is the number of vertices and each later line is an index into
    // the input, so the loop starts at 1 and takes the coordinates from `points` instead of
    // parsing them back.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    for (int k = 1; k < lines.size(); ++k)
        out.append(points.at(lines[k].trimmed().toInt()));
    return true;
}

// The distance from p to the segment a-b.
float distanceTo(Point2 p, Point2 a, Point2 b)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    // s is where p projects onto a-b, 0 at a and 1 at b; the clamp makes the nearer end count when
    // p lies beyond it. For p (3, 4), a (0, 0), b (2, 0): s = 6 / 4, clamped to 1, and the
    // distance is hypot(1, 4) = 4.12. When a equals b, s stays 0, which avoids dividing by zero.
    double s = length2 > 0.0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return float(std::hypot(double(p.x) - (a.x + s * dx), double(p.y) - (a.y + s * dy)));
}

} // namespace

// Each of the six rounds builds a random design, lets the marking window make its frame slices,
// then cuts the same design to the same bands with sliceShapesToBand and compares the two hulls
// slice by slice.
TEST(RotaryFrameHullOracle, OutlinesHoldQhullsVerticesOfEachBand)
{
    DeviceDefinition device;
    device.Width = 2.0f * kHalf;
    device.Height = 2.0f * kHalf;
    testsupport::RecordingGalvoDriver driver(&device);
    appGlobals.protocol = &driver;
    // The fixed seed repeats the same designs in each run, so a failing axis and round in the
    // trace can be run again.
    std::mt19937 random(283);
    std::uniform_real_distribution<float> coordinate(10.0f, 100.0f);
    for (int axis = 0; axis < 2; ++axis) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " round " << round);
            GalvoRotaryConfig config;
            config.axis = axis;
            config.diameter = 30.0f + 20.0f * float(round);
            config.splitSize = 4.0f;
            // Kept off the field's middle (55), so that the output centre's own part of the shift
            // is -5 and not zero; an outline that left it out would miss by 5 mm.
            config.outputCenter = 50.0f;
            driver.SetGalvoRotaryConfig(config);

            std::vector<std::unique_ptr<PathShape>> sources;
            QList<Shape *> list;
            CutBuilder plan;
            for (int s = 0; s < 3; ++s) {
                QList<Point2> points;
                for (int i = 0; i < 15; ++i)
                    points.append({coordinate(random), coordinate(random)});
                sources.push_back(fixtures::polyline(points, false));
                sources.back()->updateBounds();
                list.append(sources.back().get());
                // Each shape is entered as its own source, and nothing else of the plan is filled:
                // the frame slices come from these source shapes. `sources` owns them, while
                // `list` and the plan only point to them.
                plan.sourceOf.insert(sources.back().get(), sources.back().get());
            }
            RotaryRunner_Galvo runner;
            runner.protocol = &driver;
            runner.device = &device;
            runner.plan = &plan;
            runner.show();
            QList<FrameSlice> frames;
            ASSERT_TRUE(runner.buildFrameSlices(frames));
            // Guards the loop below, which would pass without checking anything if there were no
            // slices.
            ASSERT_GT(frames.size(), 2);
            for (const FrameSlice &f : frames) {
                // How far the slice was moved to bring its step position to the output centre.
                // With centre 10, no step error and output centre 50 it is 10 - (50 - 55) = 15: an
                // outline x of 50 goes back to 65, which is 10 + 55.
                const float shift = f.centre + f.stepError - (config.outputCenter - kHalf);
                QList<Shape *> pieces;
                // The band is moved by the step error, because the motor stops on whole steps and
                // the design is cut where it really stands.
                sliceShapesToBand(list, f.from + kHalf + f.stepError, f.to + kHalf + f.stepError, axis == 0, pieces);
                QList<Point2> vertices;
                for (Shape *piece : std::as_const(pieces)) {
                    const PathShape *path = static_cast<PathShape *>(piece);
                    for (int v = 0; v < path->verts.size(); ++v)
                        vertices.append(path->verts.at(v).pos());
                }
                // The pieces were made for this slice and belong to the test; the vertices taken
                // from them are copies and stay valid.
                qDeleteAll(pieces);
                QList<Point2> theirs;
                if (!qhullVertices(vertices, theirs))
                    GTEST_SKIP() << "qconvex (Debian's qhull-bin) is not installed";
                ASSERT_FALSE(f.outline.isEmpty());
                // The outline moved back to the design's place.
                QList<Point2> outline;
                for (Point2 p : f.outline)
                    outline.append(axis == 0 ? Point2{p.x + shift, p.y} : Point2{p.x, p.y + shift});
                // Every outline corner lies on qconvex's polygon (its vertices come in
                // counter-clockwise order in 2-d), and every vertex of qconvex's lies on the
                // outline: the two keep different points on the clipped edges that are
                // collinear within rounding.
                ASSERT_GE(theirs.size(), 3);
                for (Point2 p : outline) {
                    float nearest = std::numeric_limits<float>::max();
                    // The modulo joins the last vertex to the first, as qconvex lists each vertex
                    // once.
                    for (int k = 0; k < theirs.size(); ++k)
                        nearest = std::min(nearest, distanceTo(p, theirs[k], theirs[(k + 1) % theirs.size()]));
                    EXPECT_LT(nearest, 1e-3f) << p.x << ", " << p.y;
                }
                for (Point2 t : theirs) {
                    float nearest = std::numeric_limits<float>::max();
                    // There is no modulo here: the outline repeats its first point at its end, so
                    // the consecutive pairs already include the closing edge.
                    for (int k = 1; k < outline.size(); ++k)
                        nearest = std::min(nearest, distanceTo(t, outline[k - 1], outline[k]));
                    EXPECT_LT(nearest, 1e-3f) << t.x << ", " << t.y;
                }
            }
        }
    }
    appGlobals.protocol = nullptr;
}
