// The Optimize Shapes window over two 40-gons: a run as soon as it has its shapes, a fresh
// run over the sources on every control change with only the newest one kept, its report,
// Cancel leaving neither shapes nor steps behind, and OK's one step that undo takes back.
// Offscreen, without a main window.

#include "ui/dialogs/OptimizeShapesDialog.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <functional>

namespace {

using testsupport::DocumentSnapshot;

const QString kStepName = QStringLiteral("Smooth / Optimize shapes");
constexpr int kSides = 40;

class OptimizeShapesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        for (Point2 centre : {Point2(0, 0), Point2(50, 0)}) {
            PathShape *p = fixtures::polyline(fixtures::regularPoints(centre, 10.0f, kSides), true).release();
            p->cutSetting = cutSettingAt(2, false);
            doc.addShape(p, true);
            sources.append(p);
        }
        appGlobals.selection->setShapes(sources);
        before = DocumentSnapshot::of(doc);
    }
    void TearDown() override
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    QList<Shape *> topLevel() const
    {
        QList<Shape *> out;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
    // Only the newest run is in the document and in the history.
    void expectOneRun(const OptimizeShapesDialog &d)
    {
        EXPECT_TRUE(d.runRecorded);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{kStepName});
        EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
        EXPECT_EQ(topLevel(), d.optimizer.results);
        EXPECT_EQ(d.optimizer.sources, sources);
    }

    LaserDocument doc;
    QList<Shape *> sources;
    DocumentSnapshot before;
};

} // namespace

TEST_F(OptimizeShapesDialogTest, RunsAtOnceAndReportsPointsLinesAndCurves)
{
    OptimizeShapesDialog d(nullptr);
    EXPECT_EQ(d.cbSmooth->text(), QStringLiteral("Smooth source shapes"));
    EXPECT_EQ(d.cbArcs->text(), QStringLiteral("Fit shapes to arcs"));
    EXPECT_EQ(d.cbLines->text(), QStringLiteral("Fit shapes to lines"));
    d.setShapes(sources);
    expectOneRun(d);
    // 0.05 mm: the 40-gon's sides bow out by 0.03 mm from its circle.
    d.slArcs->setValue(25);
    ASSERT_EQ(d.optimizer.results.size(), 2);

    qsizetype points = 0, lines = 0, curves = 0;
    for (Shape *r : d.optimizer.results) {
        PathShape *p = r->outlinePath();
        points += p->vertCount();
        for (const PathPrimitive &prim : p->prims.items)
            (prim.isCubic() ? curves : lines) += 1;
    }
    EXPECT_GT(curves, 0) << "the arc fit found no arcs";
    EXPECT_EQ(d.lbPoints->text(), QStringLiteral("%1 points  -=>  %2 points").arg(2 * kSides).arg(points));
    EXPECT_EQ(d.lbPrimitives->text(), QStringLiteral("%1 lines / 0 curves -=>  %2 lines / %3 curves")
                                          .arg(2 * kSides)
                                          .arg(lines)
                                          .arg(curves));
}

// Each control starts a run over the sources with the previous run undone first; the smoothing
// distance is slider x 0.025 mm, and 0 while the option is off (so the cache is made once per
// distance, not per fit change).
TEST_F(OptimizeShapesDialogTest, EveryControlRerunsOverTheSources)
{
    struct Case {
        const char *what;
        std::function<void(OptimizeShapesDialog &)> change;
        float smoothing;
        int cacheBuilds;
    };
    const Case cases[] = {
        {"smoothing on", [](OptimizeShapesDialog &d) {
             d.slSmooth->setValue(4);
             d.cbSmooth->setChecked(true);
         }, 0.1f, 1},
        {"smoothing slider", [](OptimizeShapesDialog &d) { d.slSmooth->setValue(8); }, 0.2f, 2},
        {"arc slider", [](OptimizeShapesDialog &d) { d.slArcs->setValue(20); }, 0.2f, 2},
        {"arcs off", [](OptimizeShapesDialog &d) { d.cbArcs->setChecked(false); }, 0.2f, 2},
        {"line slider", [](OptimizeShapesDialog &d) { d.slLines->setValue(30); }, 0.2f, 2},
        {"smoothing off", [](OptimizeShapesDialog &d) { d.cbSmooth->setChecked(false); }, 0.0f, 2},
    };
    OptimizeShapesDialog d(nullptr);
    d.setShapes(sources);
    expectOneRun(d);
    EXPECT_EQ(d.optimizer.cacheBuilds, 0) << "smoothing starts off";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Shape *> previous = d.optimizer.results;
        c.change(d);
        expectOneRun(d);
        EXPECT_FLOAT_EQ(d.optimizer.cachedDistance, c.smoothing);
        EXPECT_EQ(d.optimizer.cacheBuilds, c.cacheBuilds);
        for (Shape *r : previous)
            EXPECT_FALSE(d.optimizer.results.contains(r));
    }
}

TEST_F(OptimizeShapesDialogTest, CancelLeavesTheDrawingAndTheHistoryAsTheyWere)
{
    OptimizeShapesDialog d(nullptr);
    d.setShapes(sources);
    d.slArcs->setValue(12);
    ASSERT_TRUE(d.runRecorded);
    d.reject();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.runRecorded);
    EXPECT_EQ(DocumentSnapshot::of(doc), before);
    EXPECT_EQ(topLevel(), sources);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
}

TEST_F(OptimizeShapesDialogTest, OkKeepsTheNewestRunAsOneStepThatUndoTakesBack)
{
    OptimizeShapesDialog d(nullptr);
    d.setShapes(sources);
    d.cbSmooth->setChecked(true);
    d.slLines->setValue(25);
    const QList<Shape *> results = d.optimizer.results;
    d.accept();
    EXPECT_EQ(topLevel(), results);
    EXPECT_EQ(appGlobals.selection->shapes, results);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{kStepName});

    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(doc), before);
    EXPECT_EQ(topLevel(), sources);
}
