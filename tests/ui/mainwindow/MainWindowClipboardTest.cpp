// The clipboard commands where no shared clipboard is involved: Delete and Paste wait for a tool
// that is mid-way through an operation, clipboard data handed in directly is placed on the view
// centre when the point lies outside the view, and Duplicate copies in place as one step.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMimeData>

namespace {

// A tool whose state the rows set: busy (a drag in progress) and whether it allows undo now.
class HeldTool : public UITool
{
public:
    HeldTool(EditWindow *view, bool busy, bool canUndo) : UITool(view), busy(busy), canUndo(canUndo) {}
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    bool isBusy() override { return busy; }
    bool canUndoRedoNow() override { return canUndo; }
    void draw(QPainter *, const QTransform &) override {}
    const char *name() const override { return "held"; }

    bool busy;
    bool canUndo;
};

class MainWindowClipboardTest : public ::testing::Test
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
        window->ewEdit->setTool(1);
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        window.reset();
    }

    static Shape *addRect(float x, float y, float w, float h)
    {
        PathShape *p = fixtures::rect(x, y, w, h).release();
        p->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(p, true);
        return p;
    }
    static int shapeCount()
    {
        int n = 0;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            ++n;
        return n;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowClipboardTest, DeleteAndPasteWaitForAToolMidWay)
{
    struct Case
    {
        const char *name;
        bool busy;
        bool canUndo;
        bool acts;
    };
    const Case cases[] = {
        {"idle", false, true, true},
        {"busy", true, true, false},
        {"holding undo", false, false, false},
    };
    appGlobals.prefs->UseSystemClipboard = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->ewEdit->setTool(1);
        Shape *rect = addRect(10, 10, 20, 10);
        window->setSelection({rect});
        window->copySelection();
        window->ewEdit->setCurrentTool(std::make_unique<HeldTool>(window->ewEdit, c.busy, c.canUndo), 99);
        window->updatePasteActions();
        // Paste availability asks only whether the tool allows editing now.
        EXPECT_EQ(window->ui->actionPaste->isEnabled(), c.canUndo);
        EXPECT_EQ(window->ui->actionPaste_in_place->isEnabled(), c.canUndo);

        const int before = shapeCount();
        window->on_actionDelete_triggered();
        EXPECT_EQ(shapeCount(), c.acts ? before - 1 : before);
        EXPECT_EQ(appGlobals.undoStack.undoNames().value(0),
                  c.acts ? QStringLiteral("Delete selection") : QString());
        appGlobals.undoStack.clear();
        appGlobals.selection->clear();
    }
}

TEST_F(MainWindowClipboardTest, DataPlacedOutsideTheViewGoesToTheViewCentre)
{
    // Text lands with its origin on the view centre; a shape list is centred there.
    window->ewEdit->viewCenter = Point2(150.0f, 100.0f);
    QMimeData text;
    text.setText(QStringLiteral("  Maple  "));
    Point2 offset;
    window->pasteMimeData(&text, Point2(1000.0f, 1000.0f), false, true, offset);
    Shape *pasted = appGlobals.document->firstShape();
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->kind(), ShapeKind::Text);
    EXPECT_EQ(static_cast<TextShape *>(pasted)->text, QStringLiteral("  Maple  "));
    EXPECT_EQ(pasted->transform.dx, 150.0f);
    EXPECT_EQ(pasted->transform.dy, 100.0f);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Paste Text")});

    // Unreadable shape data inserts nothing and records nothing.
    QMimeData broken;
    broken.setData(QString::fromLatin1(MainWindow::kShapeListMime), "<KerforaShapes><Shape");
    window->pasteMimeData(&broken, Point2(), false, true, offset);
    EXPECT_EQ(shapeCount(), 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
}

TEST_F(MainWindowClipboardTest, DuplicateCopiesTheSelectionInPlaceAsOneStepThatUndoTakesBack)
{
    QAction *duplicate = window->ui->actionDuplicate;
    Shape *left = addRect(10, 10, 20, 10);
    Shape *right = addRect(50, 10, 5, 30);
    addRect(90, 10, 5, 5); // not selected: not copied

    // Nothing selected: the entry is off and its command does nothing.
    window->setSelection({});
    EXPECT_FALSE(duplicate->isEnabled());
    window->on_actionDuplicate_triggered();
    EXPECT_EQ(shapeCount(), 3);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());

    window->setSelection({left, right});
    ASSERT_TRUE(duplicate->isEnabled());
    duplicate->trigger();
    ASSERT_EQ(shapeCount(), 5);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Duplicate selection")});
    // The copies are selected, each over its original.
    const QList<Shape *> copies = window->currentSelection().shapes;
    ASSERT_EQ(copies.size(), 2);
    EXPECT_FALSE(copies.contains(left));
    EXPECT_FALSE(copies.contains(right));
    EXPECT_EQ(copies[0]->bounds(), left->bounds());
    EXPECT_EQ(copies[1]->bounds(), right->bounds());

    appGlobals.undoStack.undo();
    EXPECT_EQ(shapeCount(), 3);
    EXPECT_EQ(window->currentSelection().shapes, (QList<Shape *>{left, right}));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    appGlobals.undoStack.redo();
    EXPECT_EQ(shapeCount(), 5);
}

} // namespace
