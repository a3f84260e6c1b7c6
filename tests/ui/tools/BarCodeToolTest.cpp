// The bar code tool in the real main window, offscreen: the square a drag gives, the settings
// of the last bar code, the dialog the release opens and what its OK and Cancel do to the
// history, also after the history moved on from the main window while the dialog was open.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BarCodeTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Drives the bar code tool with direct mouse calls and compares the document, the selection, the
// undo and redo names and the open dialog afterwards. The usual path is a drag, the new shape read
// back as the document's last one, then accept() or reject() on the modeless dialog. That dialog
// has to be closed before another drag, since an open one makes the tool ignore input. Modifier
// keys are simulated through heldModifiers, which SetUp installs as the tool's keyboard query.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers heldQuery()
{
    return heldModifiers;
}

class BarCodeToolTest : public ::testing::Test
{
protected:
    // The scratch home and preferences are checked before the main window is built, so the window
    // never starts on folders that failed to set up.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ToolKeyboard::setQuery(heldQuery);
        heldModifiers = Qt::NoModifier;
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Snapping could shift the press or release point, and the tests compare exact centres and
        // sizes.
        appGlobals.prefs->setGridSnapEnabled(false);
        appGlobals.prefs->setObjSnapEnabled(false);
        appGlobals.undoStack.clear();
        view = window->ewEdit;
        view->setTool(BarCodeTool::kToolId);
        // The cast also proves that kToolId selected this tool. The view keeps ownership, so the
        // pointer holds until another tool is set.
        tool = dynamic_cast<BarCodeTool *>(view->tool.get());
        ASSERT_NE(tool, nullptr);
    }

    // Also runs when SetUp stops at a failed assertion, which is why dialog() copes with a missing
    // window. An open dialog is rejected while its window still exists, and the query is reset
    // because it outlives the fixture.
    void TearDown() override
    {
        if (BarCodeWidget *open = dialog())
            open->reject();
        window.reset();
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // A drag made straight to the tool in scene millimetres, so the box is exact whatever the
    // view's scale.
    void drag(Point2 from, Point2 to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Set before the press and cleared after the release, so the tool sees the same keys for
        // the whole drag and later calls see none.
        heldModifiers = mods;
        tool->mousePress(from);
        tool->mouseMove(Point2((from.x + to.x) / 2, (from.y + to.y) / 2));
        tool->mouseMove(to);
        tool->mouseRelease(to);
        heldModifiers = Qt::NoModifier;
    }

    // Null when there is no window, no modeless dialog, or one of another type, so tests use it
    // both to reach the dialog and to check that it has closed.
    BarCodeWidget *dialog() const
    {
        return window ? dynamic_cast<BarCodeWidget *>(window->currentModelessDialog()) : nullptr;
    }

    // A shape added from outside the tool as a step of its own.
    PathShape *importedEdit(const char *name)
    {
        // The step takes the raw pointer, and pushing it also puts the shape into the document.
        // The rectangle lies at (200, 200), away from the drags.
        PathShape *path = fixtures::rect(200, 200, 10, 10).release();
        appGlobals.undoStack.push(new UndoImportShape(path, QString::fromLatin1(name), nullptr));
        return path;
    }

    int shapeCount() const { return appGlobals.document->shapeCount(); }
    QStringList undoNames() const { return appGlobals.undoStack.undoNames(); }
    QStringList redoNames() const { return appGlobals.undoStack.redoNames(); }

    // Declared before the window and so destroyed after it: the scratch folders outlast the window
    // that uses them.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    EditWindow *view = nullptr;
    BarCodeTool *tool = nullptr;
};

// Null for a null shape or another kind, so one ASSERT_NE covers both an empty document and a
// wrong shape.
BarCodeShape *asBarCode(Shape *s)
{
    return s && s->kind() == ShapeKind::BarCode ? static_cast<BarCodeShape *>(s) : nullptr;
}

} // namespace

// The longer extent of the drag gives the side. From (0, 0) to (10, 4) that is 10, centred on (5,
// 5); with Ctrl the 10 reaches both ways from the press, giving side 20 centred on (0, 0).
TEST_F(BarCodeToolTest, ADragMakesASquareFromThePressOrRoundItWithCtrl)
{
    struct Case
    {
        const char *what;
        Qt::KeyboardModifiers mods;
        Point2 centre;
        float side;
    };
    const Case cases[] = {
        {"plain", Qt::NoModifier, {5, 5}, 10},
        {"shift changes nothing", Qt::ShiftModifier, {5, 5}, 10},
        {"ctrl: round the press", Qt::ControlModifier, {0, 0}, 20},
        {"shift and ctrl", Qt::ShiftModifier | Qt::ControlModifier, {0, 0}, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew in each pass, because Cancel must bring the history back to exactly this
        // list.
        const QStringList before = undoNames();
        drag({0, 0}, {10, 4}, c.mods);
        BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
        ASSERT_NE(code, nullptr);
        EXPECT_FLOAT_EQ(code->halfWidth, c.side / 2);
        EXPECT_FLOAT_EQ(code->transform.dx, c.centre.x);
        EXPECT_FLOAT_EQ(code->transform.dy, c.centre.y);
        EXPECT_TRUE(code->content.isEmpty());
        EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{code});
        EXPECT_EQ(appGlobals.undoStack.undoText(), "Create Bar Code");
        EXPECT_EQ(undoNames().size(), before.size() + 1);
        QString text;
        bool replace = true;
        EXPECT_TRUE(tool->statusText(text, replace));
        // Formatted with the default locale, so the check also holds where the decimal separator
        // is a comma; the plain case reads "s: 10.00" with a point.
        EXPECT_EQ(text, QStringLiteral("s: %1").arg(QLocale().toString(double(c.side), 'f', 2)));

        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->shape(), code);
        EXPECT_TRUE(dialog()->isVisible());
        // Cancel right after the creation takes the step back without leaving it redoable, unlike
        // an ordinary undo.
        dialog()->reject();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(appGlobals.document->containsShape(code));
        EXPECT_EQ(undoNames(), before);
        EXPECT_TRUE(redoNames().isEmpty());
    }
}

// The defaults row has to come first: the second row writes the preferences, and nothing sets them
// back within the test.
TEST_F(BarCodeToolTest, TheNewBarCodeTakesTheLastUsedSettingsOrTheDefaults)
{
    struct Case
    {
        const char *what;
        bool setLast;
        int evalType, varOffset, codeType, opt1, opt2, opt3;
        bool showText, controlChars;
        int inputMode;
    };
    const Case cases[] = {
        {"defaults: QR code", false, 0, 0, 58, -1, 0, 0, true, false, 0},
        {"last used", true, 3, 7, 20, 2, 3, 100, false, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppPrefs &p = *appGlobals.prefs;
        if (c.setLast) {
            // Written straight into the preferences, as if an earlier bar code had left these
            // values. They differ from the first row in every field, so a setting that is not
            // carried over shows up.
            p.LastBarCode_EvalType = c.evalType;
            p.LastBarCode_VarOffset = c.varOffset;
            p.LastBarCode_CodeType = c.codeType;
            p.LastBarCode_Opt1 = c.opt1;
            p.LastBarCode_Opt2 = c.opt2;
            p.LastBarCode_Opt3 = c.opt3;
            p.LastBarCode_ShowText = c.showText;
            p.LastBarCode_ProcessControlChars = c.controlChars;
            p.LastBarCode_InputMode = c.inputMode;
        }
        drag({-40, -40}, {-20, -20});
        BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->evalMode, c.evalType);
        EXPECT_EQ(code->variableOffset, c.varOffset);
        EXPECT_EQ(code->settings.type, c.codeType);
        EXPECT_EQ(code->settings.option1, c.opt1);
        EXPECT_EQ(code->settings.option2, c.opt2);
        EXPECT_EQ(code->settings.option3, c.opt3);
        EXPECT_EQ(code->settings.showText, c.showText);
        EXPECT_EQ(code->settings.processControlChars, c.controlChars);
        EXPECT_EQ(code->settings.inputMode, c.inputMode);
        ASSERT_NE(dialog(), nullptr);
        // The item's data carries the type number; the index in the list would be a different
        // value.
        EXPECT_EQ(dialog()->typeBox->currentData().toInt(), c.codeType);
        dialog()->reject();
    }
}

TEST_F(BarCodeToolTest, WhileTheDialogIsOpenTheToolIgnoresInputAndOkKeepsOneStep)
{
    PathShape *earlier = importedEdit("Earlier edit");
    // Gives the creation a selection to replace, so that undoing it can be seen to bring back
    // `earlier`.
    appGlobals.undoStack.push(new UndoChangeSelection(QList<Shape *>{earlier}));
    drag({0, 0}, {10, 4});
    BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
    ASSERT_NE(code, nullptr);
    ASSERT_NE(dialog(), nullptr);
    const int count = shapeCount();
    const QStringList history = undoNames();

    // Had the tool taken this drag, there would be one more shape and a box 30 wide instead of 10.
    drag({50, 50}, {80, 80});
    EXPECT_EQ(shapeCount(), count);
    EXPECT_EQ(undoNames(), history);
    EXPECT_FLOAT_EQ(tool->boxSize.x, 10.0f); // the box of the drag that made the bar code
    EXPECT_FALSE(tool->isBusy());

    dialog()->contentEdit->setText(QStringLiteral("Kerfora 118"));
    dialog()->accept();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(code->content, QByteArray("Kerfora 118"));
    EXPECT_EQ(undoNames(), history); // the content is part of the creation step

    // One undo removes the bar code together with its content. The shape stays alive in the redo
    // history, so `code` can still be read after the redo.
    appGlobals.undoStack.undo();
    EXPECT_FALSE(appGlobals.document->containsShape(code));
    EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{earlier});
    appGlobals.undoStack.redo();
    EXPECT_EQ(code->content, QByteArray("Kerfora 118"));

    // Input works again once the dialog is gone.
    drag({50, 50}, {80, 80});
    // The dialog this drag opens is left for TearDown to reject.
    EXPECT_EQ(shapeCount(), count + 1);
}

TEST_F(BarCodeToolTest, CancelActsOnItsOwnCreationOnly)
{
    // Undone from the main window down to an earlier edit: Cancel leaves that edit undone and
    // redoable, and the bar code is not in the document.
    {
        PathShape *earlier = importedEdit("Earlier edit");
        drag({0, 0}, {10, 4});
        BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
        ASSERT_NE(code, nullptr);
        // The dialog is modeless, so the main window's undo still works while it is open.
        window->on_actionUndo_triggered(); // the bar code
        window->on_actionUndo_triggered(); // the earlier edit
        ASSERT_FALSE(appGlobals.document->containsShape(earlier));
        ASSERT_NE(dialog(), nullptr);
        dialog()->reject();
        EXPECT_FALSE(appGlobals.document->containsShape(earlier));
        EXPECT_FALSE(appGlobals.document->containsShape(code));
        EXPECT_TRUE(undoNames().isEmpty());
        ASSERT_FALSE(redoNames().isEmpty());
        // The next step to redo comes first in the list.
        EXPECT_EQ(redoNames().first(), "Earlier edit");
        window->on_actionRedo_triggered();
        EXPECT_TRUE(appGlobals.document->containsShape(earlier));
    }
    // Drops what the first part left behind, so the second can count its steps from zero.
    appGlobals.undoStack.clear();

    // An edit made on top of the creation stays; the bar code leaves through a step of its own.
    {
        drag({0, 0}, {10, 4});
        BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
        ASSERT_NE(code, nullptr);
        PathShape *later = importedEdit("Later edit");
        ASSERT_NE(dialog(), nullptr);
        dialog()->reject();
        EXPECT_FALSE(appGlobals.document->containsShape(code));
        EXPECT_TRUE(appGlobals.document->containsShape(later));
        const QStringList names = undoNames();
        // Creation, later edit and removal. The removal carries the creation's name, so the first
        // and last steps are called alike.
        ASSERT_EQ(names.size(), 3);
        EXPECT_EQ(names[1], "Later edit");
        EXPECT_EQ(names[2], "Create Bar Code");
    }
}

// The dialog outlives its shape here: accept() must notice that the bar code is gone before it
// uses the pointer.
TEST_F(BarCodeToolTest, OkAfterTheBarCodeWasUndoneAwayWritesNothing)
{
    drag({0, 0}, {10, 4});
    BarCodeShape *code = asBarCode(appGlobals.document->lastShape());
    ASSERT_NE(code, nullptr);
    ASSERT_NE(dialog(), nullptr);
    dialog()->contentEdit->setText(QStringLiteral("never written"));
    window->on_actionUndo_triggered();
    // A new edit ends the redo history: the undone creation and its bar code are freed.
    PathShape *next = importedEdit("Next edit");
    // While the undone creation could still be redone, its shape would be alive and the accept()
    // below would prove nothing.
    ASSERT_TRUE(redoNames().isEmpty());
    const int count = shapeCount();
    dialog()->accept(); // AddressSanitizer reports any write into the freed bar code
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(shapeCount(), count);
    EXPECT_TRUE(appGlobals.document->containsShape(next));
    EXPECT_EQ(undoNames(), QStringList{"Next edit"});
}
