/*
 * Checks how an array record turns its settings into a grid of cell transforms and then into real
 * copies of its sources. Tests mostly fill an ArrayParams by hand, then call computeLayout, which
 * writes cellTransforms, or rebuild, which fills copies; the last one reaches the same code
 * through an ArrayShape. The usual source is a 10 x 10 square at the origin, so the default gap of
 * 5 makes a step of 15. Mirror preferences and the current document are global state, which the
 * fixture resets after a test.
 */
#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/ArrayParams.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeCopier.h"
#include "support/FakeLinkedShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::FakeLinkedShape;

namespace {

// A w x h rectangle with its minimum corner at (x, y).
std::unique_ptr<RectShape> rectWithCorner(float x, float y, float w = 10.0f, float h = 10.0f)
{
    auto r = std::make_unique<RectShape>();
    r->halfWidth = w / 2;
    r->halfHeight = h / 2;
    r->setTransform(Matrix2x3::fromTranslation({x + w / 2, y + h / 2}));
    return r;
}

class ArrayParamsTest : public testing::Test
{
protected:
    // A failing ASSERT leaves the test body early, so a reset written there could be skipped;
    // TearDown still runs.
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        appGlobals.document = nullptr;
    }
    // gtest builds a new fixture per test, so selecting the square in one test does not show in
    // another. Its centre (5, 5) is the point that mirrors and rotations turn about.
    std::unique_ptr<RectShape> square = rectWithCorner(0, 0);
};

struct RecordingObserver : CloneObserver
{
    void shapeCloned(Shape *, Shape *) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(ArrayParamsTest, CellTransformsOfTheGridOptions)
{
    struct Case {
        const char *name;
        std::function<void(ArrayParams &)> setup;
        int row, col;
        Matrix2x3 expected;
    };
    // The default step is 10 + 5 = 15 both ways; measured from the centre, the column step is the
    // gap alone, 5. Half a column step moves an odd row to 15 + 7.5 = 22.5, and a column shift of
    // 2 gives 15 + 2 = 17 in y. The top-bottom mirror is y -> 10 - y + 15, hence the 25.
    const Case cases[] = {
        {"gap 5: next column", [](ArrayParams &) {}, 0, 1, Matrix2x3::fromTranslation({15, 0})},
        {"gap 5: next row (y up)", [](ArrayParams &) {}, 1, 0, Matrix2x3::fromTranslation({0, 15})},
        {"gap 5: diagonal", [](ArrayParams &) {}, 1, 1, Matrix2x3::fromTranslation({15, 15})},
        {"step from centre: copies overlap", [](ArrayParams &p) { p.colSpaceFromCenter = true; }, 1, 1,
         Matrix2x3::fromTranslation({5, 15})},
        {"odd rows shifted by half the column step", [](ArrayParams &p) { p.rowShiftByHalf = true; }, 1, 1,
         Matrix2x3::fromTranslation({22.5f, 15})},
        {"odd columns shifted in y", [](ArrayParams &p) { p.colShift = 2; }, 1, 1, Matrix2x3::fromTranslation({15, 17})},
        {"even columns are not shifted", [](ArrayParams &p) { p.colShift = 2; }, 1, 0, Matrix2x3::fromTranslation({0, 15})},
        {"reversed columns grow to the left", [](ArrayParams &p) { p.colReverseDir = true; }, 0, 1,
         Matrix2x3::fromTranslation({-15, 0})},
        {"reversed rows grow downwards", [](ArrayParams &p) { p.rowReverseDir = true; }, 1, 1,
         Matrix2x3::fromTranslation({15, -15})},
        // Mirrored left-right about the sources' centre (5, 5), then moved: x -> 10 - x + 15.
        {"odd columns mirrored left-right", [](ArrayParams &p) { p.colXMirror = true; }, 0, 1,
         Matrix2x3(-1, 0, 0, 1, 25, 0)},
        {"odd rows mirrored top-bottom", [](ArrayParams &p) { p.rowYMirror = true; }, 1, 0, Matrix2x3(1, 0, 0, -1, 0, 25)},
        // Odd row and odd column both mirror left-right: they cancel.
        {"row and column mirrors multiply", [](ArrayParams &p) { p.colXMirror = p.rowXMirror = true; }, 1, 1,
         Matrix2x3(1, 0, 0, 1, 15, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArrayParams p;
        p.numCols = 2;
        p.numRows = 2;
        p.sources = {square.get()};
        c.setup(p);
        ASSERT_TRUE(p.computeLayout());
        ASSERT_EQ(p.cellTransforms.size(), 2);
        ASSERT_EQ(p.cellTransforms[0].size(), 2);
        // Whatever the option, the first cell stays the identity, because the source itself
        // occupies it.
        EXPECT_TRUE(p.cellTransforms[0][0].isIdentity());
        EXPECT_EQ(p.cellTransforms[c.row][c.col], c.expected);
    }
}

// The half-step flags end up as distances in rowShift and colShift. Rows shift along x, so they
// take half the horizontal step, (10 + 5) / 2 = 7.5; columns shift along y and take (10 + 9) / 2 =
// 9.5.
TEST_F(ArrayParamsTest, ShiftByHalfIsStoredBack)
{
    ArrayParams p;
    p.numCols = 3;
    p.numRows = 3;
    p.sources = {square.get()};
    p.rowShiftByHalf = true;
    p.colShiftByHalf = true;
    p.rowSpace = 9; // vertical step 19
    ASSERT_TRUE(p.computeLayout());
    EXPECT_EQ(p.rowShift, 7.5f);
    EXPECT_EQ(p.colShift, 9.5f);
}

// A mirrored view flips the stored direction flag while the cell transforms stay equal.
// mirroredXAtLayout remembers the view of the last layout, so a flag flips when the view changes
// and not at every layout.
TEST_F(ArrayParamsTest, AMirroredViewKeepsTheCopiesWhereTheyAre)
{
    ArrayParams p;
    p.numCols = 3;
    p.numRows = 2;
    p.sources = {square.get()};
    ASSERT_TRUE(p.computeLayout());
    const auto before = p.cellTransforms;

    DocumentPrefs::setMirror(true, false);
    ASSERT_TRUE(p.computeLayout());
    EXPECT_TRUE(p.colReverseDir);
    EXPECT_TRUE(p.mirroredXAtLayout);
    EXPECT_FALSE(p.rowReverseDir);
    EXPECT_EQ(p.cellTransforms, before);

    // Laid out again under the same view: nothing flips a second time.
    ASSERT_TRUE(p.computeLayout());
    EXPECT_TRUE(p.colReverseDir);
    EXPECT_EQ(p.cellTransforms, before);

    DocumentPrefs::setMirror(true, true);
    ASSERT_TRUE(p.computeLayout());
    EXPECT_TRUE(p.rowReverseDir);
    EXPECT_EQ(p.cellTransforms, before);
}

// A cell's angle depends on the seed and the cell's place, not on the grid's size. With angles
// drawn in one running sequence, cell (1, 0) would be number 3 in three columns but number 5 in
// five, and enlarging the array would turn copies already placed.
TEST_F(ArrayParamsTest, RandomRotationsRepeatAndSurviveAGrowingGrid)
{
    ArrayParams p;
    p.numCols = 3;
    p.numRows = 2;
    p.sources = {square.get()};
    p.randomRotation = true;
    p.randomSeed = 7;
    ASSERT_TRUE(p.computeLayout());
    const auto first = p.cellTransforms;
    EXPECT_TRUE(first[0][0].isIdentity());
    ASSERT_TRUE(p.computeLayout());
    EXPECT_EQ(p.cellTransforms, first);

    p.numCols = 5;
    p.numRows = 4;
    ASSERT_TRUE(p.computeLayout());
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(QStringLiteral("cell %1 %2").arg(i).arg(j).toStdString());
            EXPECT_EQ(p.cellTransforms[i][j], first[i][j]);
        }
    }
    // Each cell turns about the sources' centre: that centre lands on the cell's place.
    const Point2 moved = p.cellTransforms[1][2].map({5, 5});
    // Cell (1, 2) puts the centre at 5 + 2 x 15 = 35 and 5 + 15 = 20 whatever its angle; the
    // tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(moved.x, 35.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 20.0f, 1e-4f);

    p.randomSeed = 8;
    ASSERT_TRUE(p.computeLayout());
    EXPECT_NE(p.cellTransforms[0][1], first[0][1]);
}

TEST_F(ArrayParamsTest, NothingToLayOut)
{
    ArrayParams p;
    p.sources = {square.get()};
    EXPECT_FALSE(p.computeLayout()); // 1 x 1
    // Two rows make a grid worth laying out, so the next refusal comes from the empty source list
    // alone.
    p.numRows = 2;
    p.sources.clear();
    EXPECT_FALSE(p.computeLayout());
    EXPECT_TRUE(p.cellTransforms.isEmpty());
    // A negative count from a file leaves that axis at one cell.
    p.sources = {square.get()};
    p.numCols = -4;
    ASSERT_TRUE(p.computeLayout());
    EXPECT_EQ(p.cellTransforms.size(), 2);
    EXPECT_EQ(p.cellTransforms[0].size(), 1);
    // Counts from a file that no memory could hold are refused, not allocated.
    p.numRows = 100000;
    // That is 10^10 cells. The refusal must also drop the two rows left by the previous layout.
    p.numCols = 100000;
    EXPECT_FALSE(p.computeLayout());
    EXPECT_TRUE(p.cellTransforms.isEmpty());
}

// Cells are numbered along the rows, and a copy's serial offset is its number times incAmount:
// cells 1, 2 and 3 give 2, 4 and 6. Cell 0 is the source, so four cells make three copies.
TEST_F(ArrayParamsTest, RebuildPlacesOneCopyPerCellAndAdvancesSerialsRowMajor)
{
    FakeLinkedShape text(ShapeKind::Text, Rect2(0, 0, 10, 10));
    ArrayParams p;
    p.numCols = 2;
    p.numRows = 2;
    p.incAmount = 2;
    p.sources = {&text};
    ASSERT_TRUE(p.rebuild(false));
    ASSERT_EQ(p.copies.size(), 3);
    struct Expect { int offset; Rect2 bounds; };
    const Expect expected[] = {{2, Rect2(15, 0, 10, 10)}, {4, Rect2(0, 15, 10, 10)}, {6, Rect2(15, 15, 10, 10)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto *copy = static_cast<FakeLinkedShape *>(p.copies[i]);
        EXPECT_EQ(copy->serialOffset, expected[i].offset);
        EXPECT_EQ(copy->bounds(), expected[i].bounds);
    }
    EXPECT_EQ(text.serialOffset, 0);

    p.incVariableText = false;
    ASSERT_TRUE(p.rebuild(false));
    EXPECT_EQ(static_cast<FakeLinkedShape *>(p.copies[2])->serialOffset, 0);
}

// The one listed source brings its path along, so two new cells give four copies, a text at each
// even index and its path right after it. The copies must point at each other, not back at the
// originals.
TEST_F(ArrayParamsTest, ATextOnItsPathIsCopiedAsALinkedPairInEveryCell)
{
    auto path = std::make_unique<PathShape>();
    path->addLine({0, 0}, {10, 0});
    FakeLinkedShape text(ShapeKind::Text, Rect2(0, 0, 10, 4));
    text.linkTo(path.get());
    ArrayParams p;
    p.numCols = 3;
    p.sources = {&text}; // the path is an auxiliary source: not listed
    ASSERT_TRUE(p.rebuild(false));
    ASSERT_EQ(p.copies.size(), 4);
    for (int cell = 0; cell < 2; ++cell) {
        SCOPED_TRACE(cell);
        auto *textCopy = static_cast<FakeLinkedShape *>(p.copies[2 * cell]);
        Shape *pathCopy = p.copies[2 * cell + 1];
        EXPECT_EQ(textCopy->partner(), pathCopy);
        EXPECT_EQ(pathCopy->usedBy, textCopy);
        EXPECT_EQ(pathCopy->transform, Matrix2x3::fromTranslation({15.0f * float(cell + 1), 0}));
    }
}

TEST_F(ArrayParamsTest, SelectedSourcesOnlyAndTheCloneContext)
{
    auto other = rectWithCorner(20, 0);
    square->setState(ShapeState::selected, true);
    RecordingObserver observer;
    ArrayParams p;
    p.numRows = 2;
    p.sources = {square.get(), other.get()};
    p.cloneContext = &observer;
    ASSERT_TRUE(p.rebuild(true));
    EXPECT_EQ(p.copies.size(), 1);
    EXPECT_EQ(observer.calls, 0); // the context is handed on only when enabled
    p.cloneContextEnabled = true;
    ASSERT_TRUE(p.rebuild(false));
    EXPECT_EQ(p.copies.size(), 2);
    // The 2 covers the second rebuild alone, since the first ran with the context disabled.
    EXPECT_EQ(observer.calls, 2);
}

TEST_F(ArrayParamsTest, AFailedRebuildLeavesNoStaleCopies)
{
    ArrayParams p;
    p.numCols = 4;
    p.sources = {square.get()};
    ASSERT_TRUE(p.rebuild(false));
    EXPECT_EQ(p.copies.size(), 3);
    // Taken while the three copies exist, so the drop of 3 below proves they were deleted and not
    // merely taken off the list.
    const int alive = Shape::liveShapeCount;
    p.numCols = 1;
    EXPECT_FALSE(p.rebuild(false));
    EXPECT_TRUE(p.copies.isEmpty());
    EXPECT_EQ(Shape::liveShapeCount, alive - 3);
}

TEST_F(ArrayParamsTest, ClearingTakesTheCopiesOutOfTheDocumentsLinkMap)
{
    LaserDocument doc;
    appGlobals.document = &doc;
    auto path = std::make_unique<PathShape>();
    path->addLine({0, 0}, {10, 0});
    FakeLinkedShape text(ShapeKind::Text, Rect2(0, 0, 10, 4));
    text.linkTo(path.get());

    ArrayParams p;
    p.numCols = 3;
    p.sources = {&text};
    ASSERT_TRUE(p.rebuild(false));
    ASSERT_EQ(p.copies.size(), 4);
    // The copies' links as a paste of them would have recorded them.
    for (qsizetype i = 0; i < p.copies.size(); i += 2)
        doc.linkShapes(p.copies[i], p.copies[i + 1]);
    // Two linked pairs fill four entries, two per pair. An entry that outlived clearCopies would
    // refer to a copy that no longer exists.
    ASSERT_EQ(doc.links.size(), 4);
    p.clearCopies();
    EXPECT_TRUE(doc.links.isEmpty());
    EXPECT_TRUE(p.copies.isEmpty());
}

// Counts and mirrors are carried over, while the target keeps its own sources and the clone
// context switch stays off.
TEST_F(ArrayParamsTest, CopySettingsIntoAnExistingRecordKeepsItsLists)
{
    ArrayParams p;
    p.numCols = 6;
    p.colYMirror = true;
    p.cloneContextEnabled = true;
    ArrayParams out;
    out.sources = {square.get()};
    EXPECT_EQ(&p.copySettings(out), &out);
    EXPECT_EQ(out.numCols, 6);
    EXPECT_TRUE(out.colYMirror);
    EXPECT_FALSE(out.cloneContextEnabled);
    EXPECT_EQ(out.sources.size(), 1);
}

TEST_F(ArrayParamsTest, AnArrayShapeLaysOutAndHandsOverRealCopies)
{
    ArrayShape array;
    array.addSources({square.get()});
    array.params.numCols = 3;
    array.params.numRows = 2;
    array.markChanged();
    // Two steps and a width make 2 x 15 + 10 = 40; one step and a height make 15 + 10 = 25.
    EXPECT_EQ(array.bounds(), Rect2(0, 0, 40, 25));
    const auto places = array.displayInstances();
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[1][2], Matrix2x3::fromTranslation({30, 15}));

    // Ownership passes to the caller: the record's list is empty afterwards, and the test frees
    // the five copies itself.
    const QList<Shape *> copies = array.takeInstances();
    ASSERT_EQ(copies.size(), 5);
    EXPECT_EQ(copies.last()->bounds(), Rect2(30, 15, 10, 10));
    EXPECT_TRUE(array.params.copies.isEmpty());
    qDeleteAll(copies);
    // The fixture owns the square, so the array lets go of it before being destroyed.
    array.detachSources();
}
