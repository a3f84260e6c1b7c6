// The hull outlines of live framing against Qhull's qconvex: the job's hull and each shape's
// hull hold the vertex sets qconvex gives for the same points.
#include "ui/preview/FrameAdvanced.h"

#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ScratchPrefsFolder.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using PointSet = QSet<std::pair<float, float>>;

// qconvex's hull vertices of points; false (with the test skipped) when it is not installed.
bool qhullVertices(const QList<Point2> &points, PointSet &out)
{
    QByteArray input = "2\n" + QByteArray::number(points.size()) + "\n";
    for (Point2 p : points)
        input += QByteArray::number(p.x, 'g', 9) + ' ' + QByteArray::number(p.y, 'g', 9) + '\n';
    const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("qconvex"), {QStringLiteral("Fx")}, input);
    if (!r.started)
        return false;
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    const int count = lines.value(0).trimmed().toInt();
    EXPECT_EQ(lines.size(), count + 1);
    for (int k = 1; k < lines.size(); ++k) {
        const Point2 p = points.at(lines[k].trimmed().toInt());
        out.insert({p.x, p.y});
    }
    return true;
}

PointSet setOf(const QList<Point2> &points)
{
    PointSet s;
    for (Point2 p : points)
        s.insert({std::abs(p.x), std::abs(p.y)});
    return s;
}

TEST(FrameAdvancedHullOracle, HullsHoldQhullsVertices)
{
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    std::mt19937 random(77);
    std::uniform_real_distribution<float> coordinate(5.0f, 95.0f);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Three open zig-zags of 12 random points each, apart so none encloses another.
        std::vector<std::unique_ptr<PathShape>> shapes;
        QList<Shape *> list;
        QList<QList<Point2>> each;
        QList<Point2> all;
        for (int s = 0; s < 3; ++s) {
            QList<Point2> points;
            for (int i = 0; i < 12; ++i)
                points.append({coordinate(random) + 100.0f * float(s), coordinate(random)});
            auto path = fixtures::polyline(points, false);
            path->cutSetting = cutSettingAt(0, false);
            path->updateBounds();
            list.append(path.get());
            shapes.push_back(std::move(path));
            each.append(points);
            all.append(points);
        }
        FrameAdvanced dialog;
        dialog.setShapes(list, {});

        PointSet theirs;
        if (!qhullVertices(all, theirs))
            GTEST_SKIP() << "qconvex (Debian's qhull-bin) is not installed";
        EXPECT_EQ(setOf(dialog.outlines[FrameAdvanced::Hull]), theirs);

        // Per shape: the polylines of the list, in the framing order, each one hull.
        PointSet ours = setOf(dialog.outlines[FrameAdvanced::HullEach]);
        PointSet expected;
        for (const QList<Point2> &points : std::as_const(each)) {
            PointSet one;
            ASSERT_TRUE(qhullVertices(points, one));
            expected.unite(one);
        }
        EXPECT_EQ(ours, expected);
    }
}

} // namespace
