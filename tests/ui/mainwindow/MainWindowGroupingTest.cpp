// AutoGroup, Ungroup, Lock and Unlock and Delete Duplicate Shapes from their actions on the real
// window: which shapes group with which, what each records as its one step (or that it
// records nothing), and the duplicate reports with their answers scripted.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoStack.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::DocumentSnapshot;
using testsupport::ScriptedMessageBoxes;

// Puts a released fixture shape into the document and hands the same pointer back for later
// checks. From then on the shape belongs to the drawing; clearDocument() deletes what is still in
// it.
Shape *addToDocument(Shape *s)
{
    // A shape that already has a cut setting keeps it. A group gets none here, so a test that
    // builds a group must give each member its own setting before adding the group.
    if (!s->cutSetting && s->kind() != ShapeKind::Group)
        s->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(s, true);
    return s;
}

// Each test draws with add(), picks with select(), fires a command with run() and then reads the
// document, the selection and the undo stack. Those three are reached through appGlobals, so they
// are shared state that has to be emptied between tests and between table rows.
class MainWindowGroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scratch folders are checked before the window is built, so no window comes up
        // without them.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        clearDocument();
    }
    void TearDown() override
    {
        // The shapes go while the window still exists. The modified flag is cleared after the
        // removals, just before the window is destroyed.
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
    }

    static void clearDocument()
    {
        // The selection and the undo records refer to shapes by pointer, so both are emptied
        // before any shape is deleted.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        // The first shape is asked for anew on each pass, because the one just handled is deleted
        // and cannot be stepped on from. Removal comes before delete so that the document never
        // links to a freed shape.
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    static Shape *add(Shape *s) { return addToDocument(s); }
    void select(const QList<Shape *> &shapes)
    {
        window->setSelection(shapes);
        // The stack is emptied after the selection is set, so whatever a test finds on it later
        // was recorded by the command under test and not by drawing or selecting.
        appGlobals.undoStack.clear();
    }
    // A disabled QAction ignores trigger(), so it is enabled first. That lets a test reach a
    // command the window may have greyed out, such as Lock when every shape is locked already. A
    // null action ends only this helper, with a failure; the calling test carries on.
    void run(QAction *action)
    {
        ASSERT_NE(action, nullptr);
        action->setEnabled(true);
        action->trigger();
    }
    Ui_MainWindow &form() { return *window->ui; }
    static LaserDocument &doc() { return *appGlobals.document; }
    // Walks the sibling chain only and does not go into groups: a group counts as one entry, and
    // ungrouping it replaces that entry with its members.
    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = doc().firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
    // The member counts of the top-level groups, in drawing order.
    static QList<int> groupSizes()
    {
        QList<int> out;
        for (Shape *s : topLevel())
            if (s->kind() == ShapeKind::Group)
                out.append(static_cast<GroupShape *>(s)->countShapes());
        return out;
    }

    // The folders are declared before the window, so they are made before it and outlive it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

// A rectangle holding a circle holding a star.
struct Nest
{
    Shape *rect, *circle, *star;
};
// With at = (0, 0) the rectangle spans 0 to 40, the circle 5 to 35 around (20, 20), and the star
// stays within 8 of the same centre. No outline touches another, so containment is clear-cut.
// Drawing order runs from the outside in.
Nest addNest(Point2 at)
{
    Nest n;
    n.rect = addToDocument(fixtures::rect(at.x, at.y, 40, 40).release());
    n.circle = addToDocument(fixtures::circle({at.x + 20, at.y + 20}, 15).release());
    n.star = addToDocument(
        fixtures::polyline(fixtures::starRing({at.x + 20, at.y + 20}, 8, 4, 5), true).release());
    return n;
}

} // namespace

TEST_F(MainWindowGroupingTest, AutoGroupGroupsEachOuterShapeWithWhatLiesInside)
{
    struct Case
    {
        // build draws the row's shapes and returns the ones to select; an empty list means the
        // command runs with nothing selected. An empty groups list also means that no undo step is
        // expected.
        const char *what;
        std::function<QList<Shape *>()> build; // the selection
        QList<int> groups;                     // member counts of the new groups
        int selectedAfter;                     // -1: the selection as it was
    };
    const Case cases[] = {
        {"shapes side by side",
         [] {
             add(fixtures::rect(0, 0, 10, 10).release());
             add(fixtures::rect(20, 0, 10, 10).release());
             return QList<Shape *>{};
         },
         {}, -1},
        {"a nest, nothing selected", [] { addNest({0, 0}); return QList<Shape *>{}; }, {3}, 1},
        {"a nest with the circle and the star selected",
         [] {
             // The circle encloses the star, yet this row expects no group and an untouched
             // selection. The next row selects the rectangle alone and expects a group of one,
             // with the circle and the star left out of it.
             const Nest n = addNest({0, 0});
             return QList<Shape *>{n.circle, n.star};
         },
         {}, -1},
        {"a nest with the rectangle selected",
         [] { return QList<Shape *>{addNest({0, 0}).rect}; }, {1}, 1},
        {"two outer shapes with one inner each",
         [] {
             // The inner squares span 5 to 10 within 0 to 20, and 55 to 60 within 50 to 70, so
             // each pair must form its own group of two, both in one undo step.
             add(fixtures::rect(0, 0, 20, 20).release());
             add(fixtures::rect(5, 5, 5, 5).release());
             add(fixtures::rect(50, 0, 20, 20).release());
             add(fixtures::rect(55, 5, 5, 5).release());
             return QList<Shape *>{};
         },
         {2, 2}, 2},
        {"a group and an image's crop shape neither group nor enclose",
         [] {
             auto *group = new GroupShape;
             // The member spans 0 to 100 and the loose square below spans 10 to 15, so the square
             // lies inside the group's area and would be grouped if a group could enclose.
             Shape *big = fixtures::rect(0, 0, 100, 100).release();
             big->cutSetting = cutSettingAt(0, false);
             group->addChild(big, false);
             add(group);
             add(fixtures::rect(10, 10, 5, 5).release());
             auto *image = new BitmapShape;
             QImage img(10, 10, QImage::Format_Grayscale8);
             img.fill(128);
             image->setImage(img, false, false, false);
             // The image sits far from everything else, which leaves the crop shape, spanning -200
             // to -100, as the only possible encloser of the small square at -190.
             image->setTransform(Matrix2x3::fromTranslation({-500, -500}));
             add(image);
             Shape *crop = add(fixtures::rect(-200, -200, 100, 100).release());
             delete new UndoApplyCropToImage(image, crop); // the link stays; the record owns nothing
             add(fixtures::rect(-190, -190, 5, 5).release());
             return QList<Shape *>{};
         },
         {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        const QList<Shape *> picked = c.build();
        select(picked);
        // A row may draw a group of its own. Its size is taken out of the later list once per
        // group, so the last row goes from {1} before and {1} after to an empty list of new
        // groups.
        const QList<int> groupsBefore = groupSizes();
        const DocumentSnapshot before = DocumentSnapshot::of(doc());
        run(form().actionAuto_Group);
        QList<int> made = groupSizes();
        for (int g : groupsBefore)
            made.removeOne(g);
        EXPECT_EQ(std::vector<int>(made.cbegin(), made.cend()),
                  std::vector<int>(c.groups.cbegin(), c.groups.cend()));
        EXPECT_EQ(appGlobals.undoStack.canUndo(), !c.groups.isEmpty());
        // Rows that group nothing end here: the same shapes must be selected and the document must
        // equal its snapshot, and there is no step to undo.
        if (c.selectedAfter < 0) {
            EXPECT_EQ(window->currentSelection().shapes, picked);
            EXPECT_EQ(DocumentSnapshot::of(doc()), before);
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
        // A wrong count ends the whole test, including the rows not yet run.
        ASSERT_EQ(window->currentSelection().size(), c.selectedAfter);
        for (Shape *s : window->currentSelection().shapes)
            EXPECT_EQ(s->kind(), ShapeKind::Group);
        const DocumentSnapshot after = DocumentSnapshot::of(doc());
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(doc()), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(doc()), after);
        // The same document groups the same way again.
        appGlobals.undoStack.undo();
        // The picks are used again after the undo, which relies on undo putting back the same
        // shape objects and not copies. Selecting also clears the stack, so the second run starts
        // without the redo record.
        select(picked);
        run(form().actionAuto_Group);
        // Only the XML of the two snapshots is compared here, unlike the full comparisons above.
        EXPECT_EQ(DocumentSnapshot::of(doc()).xml, after.xml);
    }
}

TEST_F(MainWindowGroupingTest, UngroupAndLocksChangeOnlyWhatTheyMay)
{
    auto *openGroup = new GroupShape;
    auto *lockedGroup = new GroupShape;
    for (GroupShape *g : {openGroup, lockedGroup}) {
        for (int i = 0; i < 2; ++i) {
            Shape *r = fixtures::rect(float(i * 20), 0, 10, 10).release();
            r->cutSetting = cutSettingAt(0, false);
            g->addChild(r, false);
        }
        add(g);
    }
    // Both groups are built alike and selected together, so the lock is the only difference
    // Ungroup can act on.
    lockedGroup->setState(ShapeState::locked, true);
    select({openGroup, lockedGroup});
    run(form().actionUngroup);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Ungroup shapes")});
    EXPECT_TRUE(topLevel().contains(lockedGroup));
    EXPECT_FALSE(topLevel().contains(openGroup));
    // Two freed members plus the locked group.
    EXPECT_EQ(topLevel().size(), 3);

    clearDocument();
    Shape *a = add(fixtures::rect(0, 0, 10, 10).release());
    Shape *b = add(fixtures::rect(20, 0, 10, 10).release());
    // One shape is locked beforehand so that undo can be told apart from a plain unlock: it must
    // free a and leave b locked.
    b->setState(ShapeState::locked, true);
    select({a, b});
    run(form().actionLock_Selected_Shapes);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Lock Shapes")});
    EXPECT_TRUE(a->isLocked() && b->isLocked());
    appGlobals.undoStack.undo();
    EXPECT_FALSE(a->isLocked());
    EXPECT_TRUE(b->isLocked());
    // Redo locks both again, which is the starting point for the next part.
    appGlobals.undoStack.redo();

    // Every shape locked already: Lock records nothing, Unlock unlocks both.
    appGlobals.undoStack.clear();
    run(form().actionLock_Selected_Shapes);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    run(form().actionUnlock_Selected_Shapes);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Unlock Shapes")});
    EXPECT_FALSE(a->isLocked() || b->isLocked());
    // Both shapes are unlocked by now, so a second Unlock has nothing to change and must leave the
    // emptied stack empty.
    appGlobals.undoStack.clear();
    run(form().actionUnlock_Selected_Shapes);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST_F(MainWindowGroupingTest, DuplicatesAreReportedAndDeletedOnYes)
{
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is destroyed first and the scripted answers outlive their
    // installation.
    testsupport::InstalledMessageBoxes installed(boxes);
    const QString title = QStringLiteral("Duplicates found");
    const QString threeFound = QStringLiteral("2 duplicate shapes were found - would you like to delete them?");

    // Three identical squares and one apart. One of the three counts as the original, so the
    // report says 2 duplicates, not 3.
    const auto build = [] {
        clearDocument();
        for (int i = 0; i < 3; ++i)
            add(fixtures::rect(0, 0, 10, 10).release());
        add(fixtures::rect(30, 0, 10, 10).release());
    };

    // Nothing selected: the whole drawing is searched; No keeps everything.
    build();
    select({});
    boxes.yesNoAnswers = {false};
    // Also serves as the reference for the undo further down, which holds because answering No
    // must leave the document as it was.
    const DocumentSnapshot before = DocumentSnapshot::of(doc());
    run(form().actionDelete_Duplicate_Shapes);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.constFirst().icon, QStringLiteral("question"));
    EXPECT_EQ(boxes.shown.constFirst().title, title);
    EXPECT_EQ(boxes.shown.constFirst().text, threeFound);
    EXPECT_EQ(boxes.shown.constFirst().defaultButton, QStringLiteral("No"));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_EQ(DocumentSnapshot::of(doc()), before);

    // Yes deletes as many as the question counted, in one step.
    boxes.shown.clear();
    boxes.yesNoAnswers = {true};
    run(form().actionDelete_Duplicate_Shapes);
    EXPECT_EQ(topLevel().size(), 4 - 2);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Delete shapes")});
    const DocumentSnapshot after = DocumentSnapshot::of(doc());
    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(doc()), before);
    appGlobals.undoStack.redo();
    EXPECT_EQ(DocumentSnapshot::of(doc()), after);

    // Only the two distinct squares selected: none found.
    boxes.shown.clear();
    build();
    const QList<Shape *> all = topLevel();
    // Takes the first of the three stacked squares and the one at 30. The two other copies are
    // still in the drawing but not selected, so finding none shows that a selection limits the
    // search.
    select({all.at(0), all.at(3)});
    run(form().actionDelete_Duplicate_Shapes);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.constFirst(),
              ScriptedMessageBoxes::Shown(QStringLiteral("info"), QStringLiteral("No duplicates found"),
                                          QStringLiteral("No duplicate shapes found")));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// Two squares sharing an edge, a line drawn twice and a locked square apart: after
// Yes every stretch is there once (70 mm of square outline and one 10 mm line), one undo puts
// everything back, and the copy of the line left without a segment is gone; the locked square
// is left alone.
TEST_F(MainWindowGroupingTest, OverlappingLinesAreCountedAndDeletedOnce)
{
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // The squares span 0 to 10 and 10 to 20, so they share the edge at x = 10.
    add(fixtures::rect(0, 0, 10, 10).release());
    add(fixtures::rect(10, 0, 10, 10).release());
    add(fixtures::polyline({{0, 30}, {10, 30}}, false).release());
    add(fixtures::polyline({{0, 30}, {10, 30}}, false).release());
    Shape *lockedSquare = add(fixtures::rect(50, 0, 10, 10).release());
    lockedSquare->setState(ShapeState::locked, true);
    select({});
    // Adds up the outlines of top-level paths, whether locked or not, so the locked square's 40 mm
    // is part of each total.
    const auto totalLength = [] {
        double sum = 0.0;
        for (Shape *s : topLevel())
            if (s->kind() == ShapeKind::Path)
                sum += static_cast<PathShape *>(s)->length();
        return sum;
    };
    // Three squares of 40 mm and two lines of 10 mm: 120 + 20 = 140.
    ASSERT_NEAR(totalLength(), 140.0, 1e-4);

    boxes.yesNoAnswers = {false};
    const DocumentSnapshot before = DocumentSnapshot::of(doc());
    run(form().actionDelete_Overlapping_Lines);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.constFirst().title, QStringLiteral("Overlaps found"));
    EXPECT_EQ(boxes.shown.constFirst().text,
              QStringLiteral("2 overlapping lines were found - would you like to delete them?"));
    EXPECT_EQ(DocumentSnapshot::of(doc()), before);

    boxes.shown.clear();
    boxes.yesNoAnswers = {true};
    run(form().actionDelete_Overlapping_Lines);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Delete overlapping lines")});
    // The shared edge and the second line are gone, 10 mm each: 140 - 20 = 120. These are the 2
    // overlaps the question counted.
    EXPECT_NEAR(totalLength(), 120.0, 1e-4);
    // Of five shapes only the line's copy disappears; the square that gave up its shared edge
    // stays as a shape.
    EXPECT_EQ(topLevel().size(), 4);
    EXPECT_TRUE(topLevel().contains(lockedSquare));
    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(doc()), before);

    // Nothing doubled: the information box.
    clearDocument();
    add(fixtures::rect(0, 0, 10, 10).release());
    boxes.shown.clear();
    run(form().actionDelete_Overlapping_Lines);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.constFirst(),
              ScriptedMessageBoxes::Shown(QStringLiteral("info"), QStringLiteral("No overlaps found"),
                                          QStringLiteral("No overlapping lines found")));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// Nest with nothing selected hands every top-level shape over: the web page opens, the file the
// user saves is read back, and the placements are one step.
TEST_F(MainWindowGroupingTest, NestHandsTheDrawingOverAndRecordsOneStep)
{
    // The file read back lies in a folder of its own, apart from the exchange file in the download
    // folder.
    QTemporaryDir saved;
    ASSERT_TRUE(saved.isValid());
    // The exchange file goes to the user's download folder, which a fresh home lacks.
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    testsupport::UrlCatcher urls;
    // The user nests nothing and saves the exchange file back as it is.
    boxes.onInfo = [&] {
        // The command leaves the exchange file's path on the clipboard in native form, and this
        // runs when the information box is shown, so the path is there to read.
        QFile exchange(QDir::fromNativeSeparators(QGuiApplication::clipboard()->text()));
        // A failed assertion leaves only this callback; the test body goes on, with no file answer
        // scripted.
        ASSERT_TRUE(exchange.open(QIODevice::ReadOnly));
        const QString path = saved.filePath(QStringLiteral("nested.svg"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(exchange.readAll());
        out.close();
        // The answer for the file dialog is set last, once the copy is written and closed, so the
        // command reads a complete file.
        boxes.fileAnswers = {QStringList{path}};
    };
    add(fixtures::rect(0, 0, 10, 10).release());
    add(fixtures::rect(30, 0, 10, 10).release());
    select({});
    run(form().actionNest_Selected);
    EXPECT_EQ(urls.opened.size(), 1);
    // Two shapes were handed over and came back where they were, and that still makes exactly one
    // step.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Nest Shapes")});
}
