// numpy judges the taper warp: the vertices the dialog gives equal numpy's bilinear map of the
// source vertices from the trapezoid corners the rule gives, for each orientation.
#include "ui/dialogs/TaperWarpDialog.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/TaperScene.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// The largest gap allowed in either coordinate. Floats near 100 lie about 7.6e-6 apart, so this
// leaves room for several rounding steps but not for a wrong corner.
constexpr double kVertexTol = 1e-4;

// Writes one input line of the script as "x y x y ...". The newline matters because the script
// tells its inputs apart by line.
QByteArray numbers(const QList<Point2> &points)
{
    // Nine significant digits carry a float through text and back unchanged, so the text form adds
    // no error to the comparison.
    QByteArray line;
    for (Point2 p : points)
        line += QByteArray::number(p.x, 'g', 9) + ' ' + QByteArray::number(p.y, 'g', 9) + ' ';
    return line.trimmed() + '\n';
}

// Reads the bounds, the four corners and the vertices, one line each. The corners must come in the
// order (u,v) = (0,0), (0,1), (1,0), (1,1). With the bounds used below, the point (50, 5) gives u
// = v = 0.5 and lands on the mean of the four corners. Width and height are divisors and must not
// be zero.
const QByteArray kBilinear = R"(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
x0, y0, w, h = (float(t) for t in lines[0].split())
c = np.array(lines[1].split(), dtype=np.float64).reshape(4, 2)
p = np.array(lines[2].split(), dtype=np.float64).reshape(-1, 2)
u = ((p[:, 0] - x0) / w)[:, None]
v = ((p[:, 1] - y0) / h)[:, None]
out = (1 - u) * (1 - v) * c[0] + (1 - u) * v * c[1] + u * (1 - v) * c[2] + u * v * c[3]
for x, y in out:
    print(repr(float(x)), repr(float(y)))
)";

} // namespace

TEST(TaperWarpOracle, VerticesMatchNumpysBilinearMap)
{
    // Both scratch objects are declared before the window, so they outlive it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    auto window = std::make_unique<MainWindow>();
    appGlobals.displayUnits.setKind(0);

    // A zig-zag of random points whose first and last points span the bounds.
    std::mt19937 rng(125);
    // Both ranges lie strictly inside the box of the two end points, so no random point can widen
    // the bounds.
    std::uniform_real_distribution<float> ux(12.0f, 88.0f), uy(-28.0f, 38.0f);
    QList<Point2> points{{10.0f, -30.0f}};
    for (int i = 0; i < 40; ++i)
        points.append({ux(rng), uy(rng)});
    points.append({90.0f, 40.0f});
    PathShape *source = testsupport::addPath(fixtures::polyline(points, false));
    const QList<Point2> sourceVerts = testsupport::documentVertices(source);
    // Follows from the end points: 90 - 10 = 80 wide and 40 - (-30) = 70 high. Change an end point
    // and this must change too, as the expected corners are computed from it.
    const Rect2 bounds(10.0f, -30.0f, 80.0f, 70.0f);
    const float top = 110.0f, bottom = 70.0f, length = 90.0f;

    for (int orientation = 0; orientation < 3; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        // Has to be set before the dialog is built, since the test passes its settings in no other
        // way.
        TaperWarpDialog::remembered = {orientation, top, bottom, length, false};
        appGlobals.selection->setShapes({source});
        TaperWarpDialog dialog(window.get());
        dialog.setShapes({source});
        dialog.show();
        ASSERT_EQ(window->currentSelection().shapes.size(), 1);
        const QList<Point2> ours = testsupport::documentVertices(window->currentSelection().shapes[0]);
        ASSERT_EQ(ours.size(), sourceVerts.size());

        const auto corners = testsupport::expectedTaper(bounds, orientation, top, bottom, length, false, false);
        const QByteArray input = QByteArray::number(bounds.x) + ' ' + QByteArray::number(bounds.y) + ' '
                                 + QByteArray::number(bounds.width) + ' ' + QByteArray::number(bounds.height)
                                 + '\n' + numbers(QList<Point2>(corners.begin(), corners.end()))
                                 + numbers(sourceVerts);
        const testsupport::ToolResult r = testsupport::runPython(kBilinear, input);
        ASSERT_TRUE(r.started) << "python3 with numpy is needed";
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Without trimming, the final newline would yield an extra empty entry and the size check
        // would fail.
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), ours.size());
        double worst = 0.0;
        for (int i = 0; i < ours.size(); ++i) {
            const QList<QByteArray> xy = lines[i].split(' ');
            ASSERT_EQ(xy.size(), 2);
            worst = std::max({worst, std::abs(ours[i].x - xy[0].toDouble()), std::abs(ours[i].y - xy[1].toDouble())});
        }
        RecordProperty(("worst_mm_" + std::to_string(orientation)).c_str(), std::to_string(worst));
        EXPECT_LE(worst, kVertexTol);

        // The next orientation warps the same source and is compared with vertices read before the
        // loop, so this warp is taken back first. The pointer is cleared because the dialog
        // outlives the deleted command until the end of the round.
        dialog.warp->undo();
        delete dialog.warp;
        dialog.warp = nullptr;
    }
    // Selection and undo stack are emptied before the shapes are deleted, so neither is left
    // referring to a freed shape.
    appGlobals.selection->clear();
    appGlobals.undoStack.clear();
    while (Shape *s = appGlobals.document->firstShape()) {
        appGlobals.document->removeShape(s, true);
        delete s;
    }
    appGlobals.document->modified = false;
    // The settings are static and would otherwise carry over into later tests.
    TaperWarpDialog::remembered = {};
}
