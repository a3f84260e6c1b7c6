// Smoothing and refitting paths through the command the Optimize Shapes window runs: the
// samples a run is smoothed to, the cache that a rerun with only new fit tolerances reuses,
// the one undo step with its commands, byte-identical undo and redo, and the array link.

#include "document/shapeops/OptimizeShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "support/ArraysWhole.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QList>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;

const QString kStepName = QStringLiteral("Smooth / Optimize shapes");

// A document holding the given paths, installed as the global one while the scene lives. Scenes
// must not overlap: each one's destructor sets the global document to null and clears the shared
// undo stack.
struct Scene
{
    explicit Scene(std::vector<std::unique_ptr<PathShape>> paths)
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        for (auto &p : paths) {
            p->cutSetting = cutSettingAt(2, false);
            p->markChanged();
            // The pointer is noted before release() empties p and hands the shape to the document.
            shapes.append(p.get());
            doc.addShape(p.release(), true);
        }
    }
    // The body runs before the members are destroyed, so the selection and the undo stack let go
    // of the shapes while doc still exists.
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // appGlobals.document holds the address of this scene's doc, which a copy would not share.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    LaserDocument doc;
    QList<Shape *> shapes;
};

// Built with push_back because the elements of an initializer list are const and a unique_ptr
// cannot be moved out of one. A null b is left out.
std::vector<std::unique_ptr<PathShape>> list(std::unique_ptr<PathShape> a, std::unique_ptr<PathShape> b = nullptr)
{
    std::vector<std::unique_ptr<PathShape>> v;
    v.push_back(std::move(a));
    if (b)
        v.push_back(std::move(b));
    return v;
}

// A 40-gon of radius 10: something for the arc fit to find.
std::unique_ptr<PathShape> polygon40(Point2 centre)
{
    return fixtures::polyline(fixtures::regularPoints(centre, 10.0f, 40), true);
}

QList<Point2> points(const PathShape &p)
{
    QList<Point2> out;
    for (const PathVertex &v : p.verts.items)
        out.append(v.pos());
    return out;
}

// The shapes as the document writes them, which lets results of separate runs be compared by
// content although their pointers differ.
QByteArray xmlOf(LaserDocument &doc, const QList<Shape *> &shapes)
{
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    doc.writeShapes(&buffer, shapes);
    return xml;
}

// The head of the undo list is the newest node. An empty stack and a lone command outside a group
// both give 0.
int commandsInNewestStep()
{
    auto *top = static_cast<UndoNode *>(appGlobals.undoStack.undoList.head);
    return top && top->typeId() == UndoType::Group ? static_cast<UndoGroup *>(top)->children.count : 0;
}

} // namespace

TEST(OptimizeShapes, SmoothingSamplesARunEveryEighthOfTheWindow)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<PathShape>()> build;
        float distance;
        std::function<void(const PathShape &smoothed, const QList<Point2> &before)> check;
    };
    const Case cases[] = {
        {"10 mm square, 1 mm", [] { return fixtures::rect(0, 0, 10, 10); }, 1.0f,
         [](const PathShape &s, const QList<Point2> &) {
             // Closed across its start; the straight stretches collapse onto the sides, so the
             // corners carry almost all of the points.
             EXPECT_EQ(s.prims.items.last().p1, 0);
             // The 40 mm outline at steps of 1/8 mm makes 320 samples; at least three quarters of
             // them must go as collinear.
             EXPECT_LT(s.verts.size(), 320 / 4);
             for (Point2 corner : fixtures::rectPoints(0, 0, 10, 10)) {
                 float nearest = 1e9f;
                 for (Point2 p : points(s))
                     nearest = std::min(nearest, (p - corner).length());
                 // The average over 0.875 mm pulls the corner in by about an eighth of it along
                 // both sides.
                 EXPECT_GT(nearest, 0.1f);
                 // Worked through: the corner lies on a sample, and the eight samples nearest to
                 // it reach three steps along one side and four along the other. Their average is
                 // (1 + 2 + 3) / 64 = 0.094 mm in along one side and (1 + 2 + 3 + 4) / 64 = 0.156
                 // mm along the other, about 0.18 mm from the corner.
                 EXPECT_LT(nearest, 0.25f);
             }
             // An average of points on a convex outline cannot lie outside it, so the bounds hold
             // without a tolerance.
             for (Point2 p : points(s)) {
                 EXPECT_GE(p.x, 0.0f);
                 EXPECT_LE(p.x, 10.0f);
                 EXPECT_GE(p.y, 0.0f);
                 EXPECT_LE(p.y, 10.0f);
             }
         }},
        {"2 mm line, 1 mm", [] { return fixtures::polyline({{0, 0}, {2, 0}}, false); }, 1.0f,
         [](const PathShape &s, const QList<Point2> &) {
             // The window shrinks to 2/3 mm; 24 samples on a straight run collapse to two, then
             // the eight end samples run out onto the end.
             ASSERT_EQ(s.verts.size(), 10);
             // Nine primitives for ten vertices keep the run open; a closed one would have a tenth
             // leading back to vertex 0.
             ASSERT_EQ(s.prims.size(), 9);
             EXPECT_EQ(s.vertexPos(0), Point2(0, 0));
             EXPECT_EQ(s.vertexPos(9), Point2(2, 0));
             for (int i = 1; i < 10; ++i)
                 EXPECT_GT(s.vertexPos(i).x, s.vertexPos(i - 1).x);
         }},
        {"0.005 mm run", [] { return fixtures::polyline({{5, 5}, {5.005f, 5}}, false); }, 1.0f,
         [](const PathShape &s, const QList<Point2> &before) { EXPECT_EQ(points(s), before); }},
        {"distance below 0", [] { return fixtures::rect(0, 0, 10, 10); }, -1.0f,
         [](const PathShape &s, const QList<Point2> &before) { EXPECT_EQ(points(s), before); }},
        {"no primitives", [] { return std::make_unique<PathShape>(); }, 1.0f,
         [](const PathShape &s, const QList<Point2> &) { EXPECT_TRUE(s.prims.isEmpty()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto run = c.build();
        // smoothRun changes the path in place, so the points are copied first. The cases that must
        // leave the path alone compare with this copy exactly.
        const QList<Point2> before = points(*run);
        OptimizeShapes::smoothRun(*run, c.distance, nullptr);
        // Smoothing replaces the vertices, and no primitive may still refer to one that is gone.
        EXPECT_TRUE(run->hasValidIndices());
        c.check(*run, before);
    }
}

TEST(OptimizeShapes, OneStepThatUndoesAndRedoesByteForByte)
{
    struct Case {
        const char *name;
        float smooth, arc, line;
        int links; // UndoAddNewShapes commands
    };
    // A smoothing distance of 0 switches smoothing off, while a fit is off at a negative
    // tolerance: the last case still runs the line fit, at 0. Both sources lack an array, so one
    // add covers them.
    const Case cases[] = {
        {"fits only", 0.0f, 0.01f, 0.01f, 1},
        {"smoothing only", 0.5f, -1.0f, -1.0f, 1},
        {"smoothing and both fits", 0.5f, 0.02f, 0.0f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two sources, one of them moved and turned: the results are baked into the document.
        auto turned = polygon40({0, 0});
        Matrix2x3 m;
        m.fromRotation(0.3f);
        m.dx = 50;
        turned->setTransform(m);
        Scene scene(list(polygon40({0, 0}), std::move(turned)));
        appGlobals.selection->setShapes(scene.shapes);
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);

        OptimizeShapes optimize(scene.shapes);
        ASSERT_TRUE(optimize.run(c.smooth, c.arc, c.line));
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{kStepName});
        // The adds, the selection, the delete.
        EXPECT_EQ(commandsInNewestStep(), c.links + 2);
        ASSERT_EQ(optimize.results.size(), 2);
        EXPECT_EQ(appGlobals.selection->shapes, optimize.results);
        for (Shape *s : scene.shapes)
            EXPECT_FALSE(scene.doc.containsShape(s));
        for (Shape *r : optimize.results) {
            EXPECT_TRUE(scene.doc.containsShape(r));
            EXPECT_EQ(r->cutSetting, cutSettingAt(2, false));
            // The rotation of the second source must have gone into the vertices; a translation
            // may remain in the transform.
            EXPECT_TRUE(r->transform.isTranslationOnly());
        }
        // Results keep the order of their sources, so this is the turned polygon. Losing its
        // transform would put the centre at 0.
        EXPECT_NEAR(optimize.results[1]->bounds().center().x, 50.0f, 0.1f);

        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        // These are pointers: undo brings back the original shapes themselves, not copies of them.
        EXPECT_EQ(appGlobals.selection->shapes, scene.shapes);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
    }
}

TEST(OptimizeShapes, ARerunWithNewFitTolerancesReusesTheSmoothedRuns)
{
    Scene scene(list(polygon40({0, 0}), fixtures::rect(30, 0, 10, 10)));
    OptimizeShapes window(scene.shapes);
    ASSERT_TRUE(window.run(0.5f, 0.01f, 0.01f));
    EXPECT_EQ(window.cacheBuilds, 1);
    // A copy of the pointers. Finding the same ones after the rerun, with cacheBuilds unchanged,
    // shows that the runs were reused and not smoothed again into equal shapes.
    const QList<Shape *> cached = window.smoothed;
    ASSERT_EQ(cached.size(), 2);

    // The window undoes its previous run before each new one.
    appGlobals.undoStack.undo();
    ASSERT_TRUE(window.run(0.5f, 0.05f, 0.01f));
    EXPECT_EQ(window.cacheBuilds, 1) << "no smoothing for a new arc tolerance";
    EXPECT_EQ(window.smoothed, cached);
    EXPECT_EQ(window.lastTimes.smooth, 0);
    const QByteArray rerun = xmlOf(scene.doc, window.results);

    appGlobals.undoStack.undo();
    // The control: a new object has no cache and must smooth from the start. Equal output shows
    // that the first fit left the cached runs as they were.
    OptimizeShapes fresh(scene.shapes);
    ASSERT_TRUE(fresh.run(0.5f, 0.05f, 0.01f));
    EXPECT_EQ(xmlOf(scene.doc, fresh.results), rerun);
    appGlobals.undoStack.undo();

    // Switching smoothing off and on again makes the runs anew.
    ASSERT_TRUE(window.run(0.0f, 0.05f, 0.01f));
    appGlobals.undoStack.undo();
    ASSERT_TRUE(window.run(0.5f, 0.05f, 0.01f));
    // The first run and this last one count; the run with smoothing off builds nothing, but the
    // cache does not outlive it.
    EXPECT_EQ(window.cacheBuilds, 2);
    EXPECT_EQ(xmlOf(scene.doc, window.results), rerun);
}

TEST(OptimizeShapes, ASourceThatFeedsAnArrayKeepsItsLink)
{
    Scene scene(list(polygon40({0, 0}), fixtures::rect(30, 0, 10, 10)));
    auto *array = new ArrayShape;
    array->params.numCols = 2;
    array->addSources({scene.shapes[0]});
    scene.doc.addShape(array, true);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);

    for (float smooth : {0.0f, 0.5f}) {
        SCOPED_TRACE(smooth);
        OptimizeShapes optimize(scene.shapes);
        ASSERT_TRUE(optimize.run(smooth, 0.01f, 0.01f));
        // One add for the linked result, one for the unlinked, the selection, the delete.
        EXPECT_EQ(commandsInNewestStep(), 4);
        ASSERT_EQ(optimize.results.size(), 2);
        // The result steps into its source's place in the array, in both directions: its owner
        // here and the array's source list below. The rectangle feeds no array and stays unlinked.
        EXPECT_EQ(optimize.results[0]->arrayOwner, array);
        EXPECT_EQ(optimize.results[1]->arrayOwner, nullptr);
        EXPECT_EQ(array->sources, QList<Shape *>{optimize.results[0]});
        testsupport::expectArraysWhole(scene.doc);
        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_EQ(array->sources, QList<Shape *>{scene.shapes[0]});
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
        testsupport::expectArraysWhole(scene.doc);
        // Puts the original sources back for the next smoothing value, which starts from
        // scene.shapes and compares with the same snapshot.
        appGlobals.undoStack.undo();
    }
}

TEST(OptimizeShapes, NothingToRebuildRecordsNothing)
{
    {
        // The block ends this scene before the next one is built, so its destructor cannot clear
        // the globals that the next has set.
        Scene scene({});
        OptimizeShapes none(scene.shapes);
        EXPECT_FALSE(none.run(0.5f, 0.01f, 0.01f));
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    }
    {
        // A path without primitives still stands for itself: it is replaced, not lost.
        Scene scene(list(std::make_unique<PathShape>()));
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        OptimizeShapes empty(scene.shapes);
        EXPECT_TRUE(empty.run(0.0f, 0.01f, 0.01f));
        // One shape for one: 0 would mean the path was lost, 2 that its source was left beside the
        // result.
        EXPECT_EQ(scene.doc.shapeCount(), 1);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    }
}
