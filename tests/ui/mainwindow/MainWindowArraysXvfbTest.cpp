// The circular array on a shown main window: the shape picked in the view, the command from
// its menu and the copy count typed into the dialog; the view shows the preview copies while
// the rest of the window waits, and OK gives one step that the undo and redo keys take back
// and forth and that a saved file keeps. Offset with Ctrl held runs at once. The test runs itself
// again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/OffsetDialog.h"
#include "ui/dialogs/RadialArrayDialog.h"
#include "ui/dialogs/Ui_RadialArrayDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::DocumentSnapshot;

namespace {

// Only the presence of this variable counts, not its value. runUnderXvfb gets the name together
// with the test filter, and inChild() looks for it to tell the inner run from the outer one.
const char *const kChildVariable = "KF_ARRAYS_XVFB_CHILD";
// An upper bound for each wait, in milliseconds. The waits return as soon as their condition
// holds, so a passing run does not spend this time.
constexpr int kShownMs = 5000;
// Counts the original square on a full circle: 6 means five new shapes and six in the document
// after OK.
constexpr int kCopies = 6;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowArraysXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before the window exists, yet GoogleTest still calls TearDown,
        // which therefore checks for a null window.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowArraysXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window is built, so that a box raised by the constructor already
        // goes to the script.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->move(50, 50);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        // The document, selection and undo stack are global and outlive a single test, so each
        // test starts by emptying them.
        clearDocument();
        // The tests read autoSaveTimerId to see the timer pause and resume, so it has to be
        // running before a dialog opens.
        appGlobals.prefs->AutoSaveSeconds = 60;
        window->startAutoSaveTimer();
        // A disabled QAction ignores both a menu click and trigger(), so the two commands are
        // switched on by hand.
        window->ui->actionCircularArray->setEnabled(true);
        window->ui->actionOffset->setEnabled(true);
    }
    void TearDown() override
    {
        if (!window)
            return;
        // A failed assertion between keydown and keyup would leave Ctrl pressed on the X server
        // for the tests that follow.
        testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
        if (QDialog *d = window->currentToolDialog())
            d->reject();
        // deleteLater() waits for an event loop, and none runs here. Sending the deferred
        // deletions now lets the rejected dialog go while the window and document still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
        // Comes after the window is gone, so boxes raised during its destruction are still caught.
        // The pointer must not stay installed, because boxes dies with the fixture.
        MessageBoxes::install(nullptr);
    }
    static void clearDocument()
    {
        // Selection and undo stack are emptied before any shape is deleted, so that neither is
        // left with pointers to freed shapes.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            // Removal has to come before the delete: it unlinks the shape, which lets firstShape()
            // move on and the loop end.
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    static QList<Shape *> topShapes()
    {
        QList<Shape *> list;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            list.append(s);
        return list;
    }
    // A square around the middle of the view, picked by a click on its left edge.
    Shape *addAndPickSquare()
    {
        // A bed the size of the scene, so the view fits it to the widget.
        appGlobals.workspace.workspaceSize = {120, 120};
        appGlobals.workspace.machineSize = {120, 120};
        view->zoomToRect({-60, -60}, {60, 60});
        // Spans x 20 to 30 and y -5 to 5, with its centre at (25, 0). release() gives up the smart
        // pointer's ownership; from addShape on, the shape stays in the document until
        // clearDocument() deletes it.
        PathShape *square = fixtures::rect(20, -5, 10, 10).release();
        square->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(square, true);
        window->ui->actionSelect->trigger();
        view->update();
        QCoreApplication::processEvents();
        // The midpoint of the left edge, which runs from (20, -5) to (20, 5), so rounding to whole
        // pixels cannot slip past a corner.
        const QPointF edge = view->mapToView({20, 0});
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, edge.toPoint());
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions return without a value
        // and this method returns a pointer.
        EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{square}) << "the click picked nothing";
        // The pick is a step of its own; the commands' steps are judged alone.
        appGlobals.undoStack.clear();
        return square;
    }
    // Circular Array chosen from the Arrange menu of the menu bar.
    void chooseCircularArrayFromItsMenu()
    {
        QMenu *menu = window->ui->menuAlignArrange;
        ASSERT_TRUE(menu->actions().contains(window->ui->actionCircularArray));
        // popup() returns at once, where exec() would block until the menu closed and the click
        // below would never be sent.
        menu->popup(window->mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
        const QRect item = menu->actionGeometry(window->ui->actionCircularArray);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, item.center());
        // A failed assertion leaves only this helper, not the test. The caller notices through
        // typeCopies(), which then returns null.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() != nullptr; }, kShownMs));
    }
    RadialArrayDialog *typeCopies()
    {
        auto *d = qobject_cast<RadialArrayDialog *>(window->currentToolDialog());
        EXPECT_NE(d, nullptr);
        if (!d)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d, kShownMs));
        QSpinBox *copies = d->ui->sbCopies;
        d->activateWindow();
        copies->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == copies; }, kShownMs));
        // Selects the old text so that typing replaces it; otherwise the 6 would be added to the
        // digits already there.
        QTest::keyClick(copies, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(copies, QString::number(kCopies));
        EXPECT_EQ(copies->value(), kCopies);
        return d;
    }
    void keyOnView(int key, Qt::KeyboardModifiers mods)
    {
        // Window shortcuts such as Ctrl+Z match only while their window is active, and an open
        // dialog may have taken activation.
        window->activateWindow();
        view->setFocus();
        QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs);
        QTest::keyClick(view, Qt::Key(key), mods);
    }
    // Clicks the real button, then flushes deferred deletions, so d may be freed on return and
    // callers must not use it again.
    void finish(QDialog *d, QDialogButtonBox::StandardButton button)
    {
        auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(button), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window->currentToolDialog(), nullptr);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    // Borrowed from the window, so it dangles once TearDown resets the window.
    EditWindow *view = nullptr;
};

// Adds nothing to the fixture but the suite name, which the filter in the xvfb-run test matches.
class MainWindowArraysXvfbAccess : public MainWindowArraysXvfb
{
};

} // namespace

TEST_F(MainWindowArraysXvfbAccess, CircularArrayPreviewsInTheViewAndOkIsOneStep)
{
    appGlobals.prefs->RadialArral_Start = 0;
    appGlobals.prefs->RadialArral_End = 360;
    // Without grouping, the copies stay separate shapes, which the later count of six in
    // topShapes() relies on.
    appGlobals.prefs->RadialArray_GroupResults = false;
    appGlobals.prefs->RadialArray_SelectResults = true;
    Shape *square = addAndPickSquare();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    // Taken with the square already selected, so differences from the preview picture come from
    // the copies and not from the selection marks.
    const QImage plain = testsupport::keepWidgetShot(view, "arrays-before.png");

    chooseCircularArrayFromItsMenu();
    RadialArrayDialog *d = typeCopies();
    ASSERT_NE(d, nullptr);
    // Around the origin rather than the square's own centre, so each copy stands apart.
    QDoubleSpinBox *centreX = d->ui->sbCenterX;
    centreX->setFocus();
    QTest::keyClick(centreX, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(centreX, QStringLiteral("0"));
    ASSERT_DOUBLE_EQ(centreX->value(), 0.0);
    // Read after the centre was typed, since a changed setting may rebuild the preview and replace
    // these shapes.
    const QList<Shape *> copies = d->preview.previewCopies;
    ASSERT_EQ(copies.size(), kCopies - 1) << "a full circle counts the square as one copy";
    for (Shape *c : copies)
        EXPECT_TRUE(appGlobals.document->containsShape(c));

    // Each copy's outline is drawn where the copy stands.
    QCoreApplication::processEvents();
    const QImage shown = testsupport::keepWidgetShot(view, "arrays-preview.png");
    ASSERT_EQ(shown.size(), plain.size());
    for (Shape *c : copies) {
        const Rect2 b = c->bounds();
        // The two mapped corners may come out swapped if the view flips an axis, hence
        // normalized(). Two extra pixels take in the line's width, and the intersection keeps
        // pixel() inside the image.
        const QRect area = QRectF(view->mapToView({b.x, b.y}), view->mapToView({b.x + b.width, b.y + b.height}))
                               .normalized()
                               .toAlignedRect()
                               .adjusted(-2, -2, 2, 2)
                               .intersected(shown.rect());
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += shown.pixel(x, y) != plain.pixel(x, y);
        EXPECT_GT(changed, 10) << "no copy drawn at " << b.x << "," << b.y;
    }

    // The rest of the window waits, and the view only pans and zooms.
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(window->ui->dwCuts->isEnabled());
    EXPECT_TRUE(window->ui->dwLaser->isEnabled());
    EXPECT_EQ(window->autoSaveTimerId, 0);
    const DocumentSnapshot previewing = DocumentSnapshot::of(*appGlobals.document);
    // The first three keys could alter shapes. Ctrl+A could alter the selection, as six shapes are
    // present and only the square is picked.
    for (int key : {int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Left), int(Qt::Key_A)})
        keyOnView(key, key == Qt::Key_A ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), previewing);
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{square});
    const float zoom = view->zoom;
    keyOnView(Qt::Key_Plus, Qt::NoModifier);
    EXPECT_NE(view->zoom, zoom) << "'+' no longer zooms";

    finish(d, QDialogButtonBox::Ok);
    // Comparing the whole list also proves that the preview left no steps of its own.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Create Circular Array")});
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_FALSE(window->ewEdit->dialogPanMode);
    EXPECT_TRUE(window->menuBar()->isEnabled());
    const DocumentSnapshot after = DocumentSnapshot::of(*appGlobals.document);
    EXPECT_EQ(topShapes().size(), kCopies);

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    // Redo is the form's shortcut (Ctrl+Shift+Z in this build).
    const QKeySequence redo = window->ui->actionRedo->shortcut();
    ASSERT_FALSE(redo.isEmpty());
    keyOnView(redo[0].key(), redo[0].keyboardModifiers());
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), after);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("circle.kfpj"));
    {
        // The inner scope closes the file, flushing its buffer before the same path is opened for
        // reading.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(appGlobals.document->saveProject(&out, 1, QString()));
    }
    // A second document, so the loaded shapes are compared with the global one and do not replace
    // it.
    LaserDocument reopened;
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(reopened.loadProject(&in));
    QList<Point2> savedCentres, currentCentres;
    for (Shape *s = reopened.firstShape(); s; s = s->nextShape())
        savedCentres.append(s->bounds().center());
    for (Shape *s : topShapes())
        currentCentres.append(s->bounds().center());
    ASSERT_EQ(savedCentres.size(), currentCentres.size());
    for (qsizetype i = 0; i < savedCentres.size(); ++i) {
        // Compared in document order, with a small tolerance because saved coordinates may be
        // rounded.
        EXPECT_NEAR(savedCentres[i].x, currentCentres[i].x, 1e-3f) << i;
        EXPECT_NEAR(savedCentres[i].y, currentCentres[i].y, 1e-3f) << i;
    }
}

TEST_F(MainWindowArraysXvfbAccess, CircularArrayCancelLeavesTheDocumentAsItWas)
{
    addAndPickSquare();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    chooseCircularArrayFromItsMenu();
    RadialArrayDialog *d = typeCopies();
    ASSERT_NE(d, nullptr);
    // Proves that a preview was there to take back; without it, an unchanged document after Cancel
    // would say nothing.
    EXPECT_GT(topShapes().size(), 1);
    finish(d, QDialogButtonBox::Cancel);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_NE(window->autoSaveTimerId, 0);
}

// Ctrl held at the moment of the command: the stored settings at once, no dialog.
TEST_F(MainWindowArraysXvfbAccess, OffsetWithCtrlHeldOpensNoDialog)
{
    addAndPickSquare();
    appGlobals.prefs->OffsetDirection = 0;
    appGlobals.prefs->OffsetDistance = 1.0f;
    appGlobals.prefs->OffsetSelectOutput = false;
    appGlobals.prefs->OffsetDeleteOriginals = false;
    window->activateWindow();
    // The key goes through the X server because queryKeyboardModifiers() reads the real keyboard
    // state, which QTest's synthetic events do not change.
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }, kShownMs));
    window->ui->actionOffset->trigger();
    testsupport::xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_EQ(window->currentToolDialog(), nullptr);
    // The import alone is the step, under its own name.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Offset")});
    // The original is kept by OffsetDeleteOriginals = false, so one outline joins it.
    EXPECT_EQ(topShapes().size(), 2);

    // The release arrives with a delay too; triggering earlier could still see Ctrl held and skip
    // the dialog.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }, kShownMs));
    window->ui->actionOffset->trigger();
    EXPECT_NE(qobject_cast<OffsetDialog *>(window->currentToolDialog()), nullptr) << "without Ctrl the dialog opens";
}

// In an ordinary run the fixture's tests skip themselves and this one starts them in a child
// process. The filter leaves this suite out, and the inChild() check stops a further launch if it
// is run there anyway.
TEST(MainWindowArraysXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowArraysXvfbAccess.*"));
}
