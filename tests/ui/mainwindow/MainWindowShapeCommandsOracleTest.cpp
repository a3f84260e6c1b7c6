// The Shape menu's combined shapes against Shapely: Weld's area against the union of its
// inputs, Subtract's result against A - B, and the rubber-band outline, with the output turned,
// against the convex hull of the selection.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/BooleanFixtures.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ShapelyCompare.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>

namespace {

// Per case: the input rings of each shape, the result's rings and the operation. Prints the
// area of the result, of Shapely's answer, of their symmetric difference and the boundary
// distance of the two.
const char *kScript = R"PY(
from shapely.ops import unary_union
for case in json.load(sys.stdin):
    shapes = [even_odd(rings).buffer(0) for rings in case["inputs"]]
    got = even_odd(case["result"]).buffer(0)
    op = case["op"]
    if op == "union":
        want = unary_union(shapes)
    elif op == "difference":
        want = shapes[0].difference(shapes[1])
    else:
        want = unary_union(shapes).convex_hull
    print(got.area, want.area, got.symmetric_difference(want).area,
          boundary_distance(got.boundary, want.boundary, 0.05), want.length)
)PY";

QJsonArray ringsJson(const QList<QList<Point2>> &rings)
{
    QJsonArray out;
    for (const QList<Point2> &r : rings)
        out.append(testsupport::pointsJson(r));
    return out;
}

class MainWindowShapeCommandsOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        window.reset();
    }
    static Shape *add(Shape *s)
    {
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }
    // Runs the action on the shapes and returns the case for the script.
    QJsonObject runCase(QAction *action, const QList<Shape *> &shapes, const char *op)
    {
        QJsonArray inputs;
        for (Shape *s : shapes)
            inputs.append(ringsJson(fixtures::ringsOf(s)));
        window->setSelection(shapes);
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(window->currentSelection().size(), 1);
        Shape *result = window->currentSelection().isEmpty() ? nullptr : window->currentSelection().shapes.constFirst();
        return QJsonObject{{"inputs", inputs}, {"result", ringsJson(fixtures::ringsOf(result))}, {"op", op}};
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowShapeCommandsOracleTest, CombinedShapesMatchShapely)
{
    Ui_MainWindow &f = *window->ui;
    QJsonArray cases;
    // Weld: a circle, a star across its edge and a square over both.
    cases.append(runCase(f.actionWeld_Shapes,
                         {add(fixtures::circle({0, 0}, 10).release()),
                          add(fixtures::polyline(fixtures::starRing({10, 0}, 8, 3, 5), true).release()),
                          add(fixtures::rect(-3, -15, 6, 30).release())},
                         "union"));
    // Subtract: the circle minus the square that crosses it.
    cases.append(runCase(f.actionSubtract,
                         {add(fixtures::circle({50, 0}, 10).release()), add(fixtures::rect(45, -2, 30, 4).release())},
                         "difference"));
    // The outline, with the output turned by 90 degrees, around a circle and a star.
    window->outputTransform = Matrix2x3().fromRotation(float(M_PI / 2));
    cases.append(runCase(f.actionRubber_band_outline_from_selection,
                         {add(fixtures::circle({100, 0}, 10).release()),
                          add(fixtures::polyline(fixtures::starRing({130, 20}, 8, 3, 5), true).release())},
                         "hull"));
    window->outputTransform = Matrix2x3();

    const testsupport::ShapelyRows rows = testsupport::runShapely(kScript, cases);
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    ASSERT_EQ(rows.rows.size(), 3);
    const char *names[] = {"weld", "subtract", "outline"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const QList<double> &r = rows.rows[i];
        ASSERT_EQ(r.size(), 5);
        const double perimeter = r[4];
        EXPECT_NEAR(r[0], r[1], perimeter * 0.03) << "area";
        EXPECT_LT(r[2], perimeter * 0.03) << "area of the difference";
    }
    // The outline lies on the hull of the selection, not on a turned copy of it.
    EXPECT_LT(rows.rows[2][3], 0.01);
}
