// The small switches around the design view on a shown main window, offscreen: the numeric
// tool bar's units button, the status bar's four drag-handle switches and Tab / Shift+Tab in
// the design view, each reached through the window's own widget or key.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/SelectTool.h"
#include "ui/tools/ToolHandle.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kShownMs = 5000;

class MainWindowViewSwitchesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        prefs = appGlobals.prefs;
        ASSERT_NE(prefs, nullptr);
    }
    void TearDown() override
    {
        if (appGlobals.document)
            appGlobals.document->modified = false;
        window.reset();
    }

    // Three squares side by side, first (bottom-most) to last.
    void addThreeShapes()
    {
        for (int i = 0; i < 3; ++i) {
            auto shape = fixtures::rect(float(10 + 30 * i), 10.0f, 20.0f, 20.0f);
            shapes[i] = shape.get();
            appGlobals.document->addShape(shape.release(), true);
        }
    }
    QList<Shape *> selected() const { return appGlobals.selection->shapes; }

    void pressInView(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window->activateWindow();
        window->ewEdit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
        ASSERT_EQ(QApplication::focusWidget(), window->ewEdit);
        QTest::keyClick(window->ewEdit, key, modifiers);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    AppPrefs *prefs = nullptr;
    Shape *shapes[3] = {};
};

// Each kind of unit goes over to the other length unit with its own speed unit; the button
// shows the new length unit and the support height is kept in millimetres first.
TEST_F(MainWindowViewSwitchesTest, TheUnitsButtonSwitchesLengthUnitsAndKeepsTheSpeedUnit)
{
    struct Case
    {
        int from;
        int to;
        const char *shown;
    };
    const Case cases[] = {{0, 4, "in"}, {1, 5, "in"}, {2, 0, "mm"}, {3, 1, "mm"},
                          {4, 0, "mm"}, {5, 1, "mm"}, {7, 0, "mm"}};
    appGlobals.deviceUnits.setKind(2); // the device works in inches: the box shows inches
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        appGlobals.displayUnits.setKind(c.from);
        prefs->setUnits(c.from);
        window->ui->sbSupportHeight->setValue(1.5);
        QTest::mouseClick(window->unitsButton, Qt::LeftButton);
        // The switch runs a moment after the click, not inside it.
        EXPECT_EQ(appGlobals.displayUnits.kind, c.from);
        QTRY_COMPARE_WITH_TIMEOUT(appGlobals.displayUnits.kind, c.to, 2000);
        EXPECT_EQ(prefs->units(), c.to);
        EXPECT_EQ(window->unitsButton->text(), QString::fromLatin1(c.shown));
        EXPECT_NEAR(prefs->supportHeight(), 1.5f * 25.4f, 0.01f);
    }
}

// A switch that is cleared takes its kind of handle off the selection at once; set again,
// the handles come back.
TEST_F(MainWindowViewSwitchesTest, EachHandleSwitchSetsItsPreferenceAndTheSelectionsHandles)
{
    addThreeShapes();
    appGlobals.undoStack.push(new UndoChangeSelection(shapes[0]));
    auto *tool = dynamic_cast<SelectionTool *>(window->ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    const auto handlesOf = [&](int kind) {
        int n = 0;
        for (const ToolHandle &h : tool->handles)
            n += h.kind == kind ? 1 : 0;
        return n;
    };
    struct Case
    {
        QCheckBox *box;
        bool AppPrefs::*pref;
        int kind;
    };
    const Case cases[] = {{window->cbShowMove, &AppPrefs::ShowMoveHandles, HandleMove},
                          {window->cbShowScale, &AppPrefs::ShowScaleHandles, HandleScale},
                          {window->cbShowRotate, &AppPrefs::ShowRotateHandles, HandleRotate},
                          {window->cbShowShear, &AppPrefs::ShowShearHandles, HandleShear}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(c.box->isChecked());
        ASSERT_GT(handlesOf(c.kind), 0);
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_FALSE(c.box->isChecked());
        EXPECT_FALSE(prefs->*c.pref);
        EXPECT_EQ(handlesOf(c.kind), 0);
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_TRUE(prefs->*c.pref);
        EXPECT_GT(handlesOf(c.kind), 0);
    }
}

// Tab steps up through the shapes and Shift+Tab down, each round the end to the other side,
// each step one undo step; an empty selection starts at the first or the last shape.
TEST_F(MainWindowViewSwitchesTest, TabAndShiftTabStepTheSelectionThroughTheShapesAndWrap)
{
    // No shapes: nothing to select, nothing to undo.
    const int undoBefore = appGlobals.undoStack.undoList.count;
    pressInView(Qt::Key_Tab);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(appGlobals.undoStack.undoList.count, undoBefore);

    addThreeShapes();
    pressInView(Qt::Key_Tab);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[0]});
    pressInView(Qt::Key_Tab);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[1]});
    pressInView(Qt::Key_Tab);
    pressInView(Qt::Key_Tab);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[0]}) << "past the last shape";
    // X delivers Shift+Tab as Backtab with Shift held.
    pressInView(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[2]}) << "before the first shape";
    pressInView(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[1]});

    // With several selected, Tab goes on from the top-most, Shift+Tab from the bottom-most.
    appGlobals.undoStack.push(new UndoChangeSelection(QList<Shape *>{shapes[0], shapes[1]}));
    pressInView(Qt::Key_Tab);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[2]});
    appGlobals.undoStack.push(new UndoChangeSelection(QList<Shape *>{shapes[1], shapes[2]}));
    pressInView(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<Shape *>{shapes[0]});
    appGlobals.undoStack.undo();
    EXPECT_EQ(selected(), (QList<Shape *>{shapes[1], shapes[2]}));
}

} // namespace
