// Closing open paths through the command the Close Shapes window runs: the counters, which
// sources got a closed copy, what the undo record shows, and that undo and redo give back the
// document byte for byte.

#include "document/shapeops/CloseShapes.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/ArraysWhole.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;

// The window's tolerance at slider 5: (5 x 0.05)^2.
constexpr float kSlider5 = 0.0625f;

// A document holding the given paths at the top level, the undo stack empty.
struct Scene
{
    // The document takes the paths over on release(), while shapes keeps plain pointers in the
    // same order, so that tests can match sources with replacements by index. The pointer is
    // appended first because release() empties the unique_ptr.
    explicit Scene(std::vector<std::unique_ptr<PathShape>> paths)
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        for (auto &p : paths) {
            p->cutSetting = cutSettingAt(1, false);
            p->markChanged();
            shapes.append(p.get());
            doc.addShape(p.release(), true);
        }
    }
    // This body runs before doc is destroyed, so the selection and the undo stack are emptied
    // while the document still exists.
    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    // appGlobals.document holds the address of doc, which a copied scene would not share.
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    LaserDocument doc;
    QList<Shape *> shapes;
};

// Three sides of a 10 mm square that end `gap` short of the start, along the first side.
std::unique_ptr<PathShape> openSquare(float gap)
{
    // Four lines run from (gap, 0) round to (0, 0), so the end lies exactly gap from the start.
    return fixtures::polyline({{gap, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false);
}

std::unique_ptr<PathShape> transformed(std::unique_ptr<PathShape> p, float scale, Point2 move)
{
    // The move is written into the matrix after scaling, so it is not scaled itself. The scale
    // changes the size of the gap; the move does not.
    Matrix2x3 m = Matrix2x3::fromScale(scale);
    m.dx = move.x;
    m.dy = move.y;
    p->setTransform(m);
    return p;
}

} // namespace

TEST(CloseShapes, ClosesWhatLiesWithinTheToleranceAndRecordsOneStep)
{
    struct Case {
        const char *name;
        // A function and not a list of paths, because the case table copies its entries and a
        // unique_ptr cannot be copied.
        std::function<std::vector<std::unique_ptr<PathShape>>()> build;
        float tolerance;
        bool average;
        // Has an entry for open sources too, whereas primitives lists the closed ones alone.
        std::vector<bool> closed; // per source
        // Primitives of each closed copy: a gap closed without averaging gets a line of its own.
        std::vector<int> primitives;
    };
    auto one = [](std::unique_ptr<PathShape> p) {
        std::vector<std::unique_ptr<PathShape>> v;
        v.push_back(std::move(p));
        return v;
    };
    // The tolerance acts as a plain distance: 0.05 closes and 0.08 does not. Closing adds a fifth
    // line to the square's four, while averaging joins the two ends and keeps four. The single
    // line ends 0.01 from its start, within the tolerance, and must still stay open.
    const std::vector<Case> cases = {
        {"end 0.05 mm from the start", [&] { return one(openSquare(0.05f)); }, kSlider5, false, {true}, {5}},
        {"end 0.05 mm from the start, averaged", [&] { return one(openSquare(0.05f)); }, kSlider5, true, {true}, {4}},
        {"ends far apart", [&] { return one(fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false)); }, kSlider5,
         false, {false}, {}},
        {"a single primitive", [&] { return one(fixtures::polyline({{0, 0}, {0.01f, 0}}, false)); }, kSlider5, false,
         {false}, {}},
        {"gap measured after the transform",
         [&] {
             std::vector<std::unique_ptr<PathShape>> v;
             // Measured before the transform, this path and the next would swap results: 0.1 is
             // over the tolerance and 0.04 under it.
             v.push_back(transformed(openSquare(0.1f), 0.5f, {30, 0}));  // 0.05 mm in the document
             v.push_back(transformed(openSquare(0.04f), 2.0f, {60, 0})); // 0.08 mm
             v.push_back(openSquare(0.02f));
             return v;
         },
         kSlider5, false, {true, false, true}, {5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.build());
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        CloseShapes close(scene.shapes);
        const bool anyClosed = std::find(c.closed.begin(), c.closed.end(), true) != c.closed.end();
        EXPECT_EQ(close.run(c.tolerance, c.average), anyClosed);
        // Sources that stay open are counted here as well, and each keeps a null slot in
        // replacements.
        EXPECT_EQ(close.foundCount, c.closed.size());
        ASSERT_EQ(close.replacements.size(), qsizetype(c.closed.size()));
        size_t closedCount = 0;
        for (size_t i = 0; i < c.closed.size(); ++i) {
            Shape *made = close.replacements[qsizetype(i)];
            EXPECT_EQ(made != nullptr, c.closed[i]) << "source " << i;
            EXPECT_TRUE(scene.doc.containsShape(c.closed[i] ? made : scene.shapes[qsizetype(i)]));
            if (!made)
                continue;
            auto *path = static_cast<PathShape *>(made);
            EXPECT_TRUE(path->isClosed());
            EXPECT_TRUE(path->transform.isTranslationOnly()) << "the copy is baked";
            // closedCount advances past closed sources alone, so in the last case source 2 reads
            // entry 1.
            EXPECT_EQ(path->prims.size(), c.primitives[closedCount]);
            EXPECT_EQ(made->cutSetting, scene.shapes[qsizetype(i)]->cutSetting);
            ++closedCount;
        }
        EXPECT_EQ(close.closedCount, closedCount);
        // A run that closes nothing must leave neither an undo step nor a changed document.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), anyClosed ? QStringList{"Close Shapes"} : QStringList{});
        if (!anyClosed) {
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
            continue;
        }
        const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
        EXPECT_NE(after, before);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
    }
}

TEST(CloseShapes, ARerunStartsItsCountsAfresh)
{
    std::vector<std::unique_ptr<PathShape>> paths;
    paths.push_back(openSquare(0.05f));
    paths.push_back(openSquare(0.5f));
    Scene scene(std::move(paths));
    CloseShapes close(scene.shapes);
    // Both gaps, 0.05 and 0.5, lie under a tolerance of 1.
    EXPECT_TRUE(close.run(1.0f, false));
    EXPECT_EQ(close.closedCount, 2u);
    // The window undoes the previous run before it runs again.
    appGlobals.undoStack.undo();
    // The same object runs again, so results kept from the first run would show. Now 0.0625 closes
    // the 0.05 gap and leaves the 0.5 one open.
    EXPECT_TRUE(close.run(kSlider5, false));
    EXPECT_EQ(close.foundCount, 2u);
    EXPECT_EQ(close.closedCount, 1u);
    EXPECT_EQ(close.replacements[1], nullptr);
    appGlobals.undoStack.undo();
    EXPECT_FALSE(close.run(0.01f, false));
    EXPECT_EQ(close.closedCount, 0u);
    // The list still has a slot per source instead of becoming empty.
    EXPECT_EQ(close.replacements, (QList<Shape *>{nullptr, nullptr}));
    // Without sources there is nothing to find.
    CloseShapes none;
    EXPECT_FALSE(none.run(1.0f, false));
    EXPECT_EQ(none.foundCount, 0u);
}

// Replacing a source has to change both ends of its link, the new path's arrayOwner and the
// array's sources. With one end missed, the array and its source would disagree about belonging
// together.
TEST(CloseShapes, ASourceThatFeedsAnArrayHandsItsLinkOn)
{
    std::vector<std::unique_ptr<PathShape>> paths;
    paths.push_back(openSquare(0.05f));
    Scene scene(std::move(paths));
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    array->addSources(scene.shapes);
    scene.doc.addShape(array, true);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);

    CloseShapes close(scene.shapes);
    ASSERT_TRUE(close.run(kSlider5, false));
    Shape *made = close.replacements.first();
    EXPECT_EQ(made->arrayOwner, array);
    EXPECT_EQ(array->sources, QList<Shape *>{made});
    testsupport::expectArraysWhole(scene.doc);
    appGlobals.undoStack.undo();
    // Undo must bring back the very same source pointers, not equal copies of the paths.
    EXPECT_EQ(array->sources, scene.shapes);
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    testsupport::expectArraysWhole(scene.doc);
}
