#pragma once
// The real main window shown on an X server for tests that drive it by clicks and keys: scratch
// settings, scripted message boxes, the design view and its click helper. A fixture derives
// from it, skips in its SetUp when it is not the run under xvfb-run, then calls showWindow().

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/shapes/ShapeSelection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ViewClicks.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QTest>

#include <memory>

namespace testsupport {

class ShownMainWindow : public ::testing::Test
{
protected:
    static constexpr int kShownMs = 5000;

    void showWindow()
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = makeWindow();
        window->move(50, 50);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        clicks = std::make_unique<ViewClicks>(view);
    }
    // The window shown; a fixture whose window answers a seam of its own makes it here.
    virtual std::unique_ptr<MainWindow> makeWindow() { return std::make_unique<MainWindow>(); }
    void TearDown() override
    {
        clicks.reset();
        if (!window)
            return;
        view->setTool(ToolCatalogue::kFirstId);
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    QList<Shape *> selected() const { return window->currentSelection().shapes; }

    // A key typed on the design view with the window active and the view focused.
    void keyOnView(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        window->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
        QTest::keyClick(view, key, mods);
        QCoreApplication::processEvents();
    }

    ScratchHome home;
    ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    EditWindow *view = nullptr;
    std::unique_ptr<ViewClicks> clicks;
};

} // namespace testsupport
