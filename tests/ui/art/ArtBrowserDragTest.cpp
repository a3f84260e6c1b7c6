// Drags onto the art library dock and out of it onto the design view, simulated as the
// platform would deliver them: graphics moved or copied between libraries, refused onto their
// own library, files imported or opened by where they are dropped, and a graphic pasted at
// the drop point as one step.

#include "ui/art/ArtBrowser.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/ArtLibraryFixtures.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/art/ArtLibrary.h"
#include "ui/art/Ui_ArtBrowser.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using testsupport::addRectGraphic;
using testsupport::fileBytes;

namespace {

// The list is the drag's source when the test says so: a simulated drag has no platform
// drag behind it to ask.
class DragBrowser : public ArtBrowser
{
public:
    // Cleared by a test to play a drag that started in some other widget; dragSource then answers
    // null, which is not the dock's list.
    bool fromList = true;

protected:
    QObject *dragSource(const QDropEvent *) const override
    {
        return fromList ? form()->lwContent : nullptr;
    }
};

class DragWindow : public MainWindow
{
protected:
    QObject *dragSourceOf(const QDropEvent *) const override
    {
        // The dock pointer may still be null when this is asked, and form() must not be reached
        // through it.
        return artBrowserDock ? artBrowserDock->form()->lwContent : nullptr;
    }
};

class ArtBrowserDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but gtest still calls TearDown, which
        // therefore has to cope with a window and browser that were not made.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        // Installed ahead of the window and the dock, so a question asked while they are built is
        // already answered from the script instead of waiting for a user.
        MessageBoxes::install(&boxes);
        window = std::make_unique<DragWindow>();
        browser = std::make_unique<DragBrowser>();
        browser->resize(700, 400);
        browser->show();
        // The drag points below are computed from rows and rectangles, which have their final
        // places only after the dock has been shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
    }
    void TearDown() override
    {
        // The dock goes before closeAll, because its tree rows stand for libraries in that shared
        // list.
        browser.reset();
        ArtLibrary::closeAll();
        // Selection and undo steps are emptied before the shapes are deleted, so that neither is
        // left referring to a freed shape.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        // Taking the first shape again after each removal avoids stepping on from a deleted one;
        // the loop ends when the document has none. removeShape does not free the shape, hence the
        // delete.
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        // The document is shared by the tests of the process, so the next one must not find it
        // marked as changed.
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }
    Ui_ArtBrowser &ui() { return *browser->form(); }

    // Only writes the file: the library used to make it is local and does not join the open list.
    // The name comes with its suffix, so a test can choose the suffix's letter case.
    QString writeLibrary(const QString &name, const QStringList &graphics)
    {
        const QString path = dir.filePath(name);
        ArtLibrary made;
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(made.createEmpty(path));
        for (const QString &g : graphics)
            EXPECT_TRUE(addRectGraphic(made, g));
        EXPECT_TRUE(made.rewrite());
        return path;
    }
    // Takes the name without suffix, writes the file and opens it into both the shared list and
    // the dock, unselected. The pointer belongs to the shared list and must not be used after
    // closeAll.
    ArtLibrary *library(const QString &name, const QStringList &graphics)
    {
        const QString path = writeLibrary(name + QStringLiteral(".kfart"), graphics);
        EXPECT_TRUE(ArtLibrary::open(path));
        ArtLibrary *opened = ArtLibrary::find(path);
        EXPECT_TRUE(browser->addLibraryItem(opened, false));
        return opened;
    }
    // Relies on the tree rows standing in the same order as the shared list, since the library's
    // index there is used as its row.
    void select(ArtLibrary *lib)
    {
        ui().twLibs->clearSelection();
        ui().twLibs->topLevelItem(lib->listIndex())->setSelected(true);
    }
    // The dock point over a library's tree row, and over the graphics list.
    QPoint overLibrary(ArtLibrary *lib)
    {
        // visualItemRect answers in the viewport's coordinates, so the mapping starts from the
        // viewport; starting from the tree itself would be off by its frame and header.
        const QRect row = ui().twLibs->visualItemRect(ui().twLibs->topLevelItem(lib->listIndex()));
        return ui().twLibs->viewport()->mapTo(browser.get(), row.center());
    }
    QPoint overList() { return ui().lwContent->mapTo(browser.get(), ui().lwContent->rect().center()); }

    // What the list puts on a drag of its rows.
    std::unique_ptr<QMimeData> rowsDrag(const QList<int> &rows)
    {
        // The data comes from the list's own model, so a simulated drag carries the same format as
        // a real one. The model hands the object over to the caller, hence the unique_ptr.
        QModelIndexList indexes;
        for (int r : rows)
            indexes.append(ui().lwContent->model()->index(r, 0));
        return std::unique_ptr<QMimeData>(ui().lwContent->model()->mimeData(indexes));
    }
    static std::unique_ptr<QMimeData> filesDrag(const QStringList &paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        data->setUrls(urls);
        return data;
    }
    // Moves over the point, then drops there unless the move was refused; the move's answer.
    Qt::DropAction dragTo(QWidget *target, const QMimeData &data, QPoint at, Qt::KeyboardModifiers mods)
    {
        // Both actions are offered, so whether the result is a copy or a move is decided by the
        // receiving code and the modifier keys.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &enter);
        // Qt creates drag events unaccepted, so a target that does nothing counts as refusing. A
        // refusal here ends the drag as well, with the same answer as a refused move.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(target, &drop);
        // This is the action set during the move; an action the handler sets on the drop event
        // itself is not seen by the caller.
        return move.dropAction();
    }
    // The graphics as the given object holds them. To check the file instead, a test loads it into
    // a fresh ArtLibrary and passes that.
    static QStringList names(const ArtLibrary &lib)
    {
        QStringList out;
        for (const ArtIndexEntry &e : lib.entries())
            out.append(e.name);
        return out;
    }
    // Counts hidden rows too, which makes no difference here because these tests do not search.
    QStringList listed()
    {
        QStringList out;
        for (int k = 0; k < ui().lwContent->count(); ++k)
            out.append(ui().lwContent->item(k)->text());
        return out;
    }

    // Made afresh for each test. The folders and the boxes are declared ahead of the window and
    // the dock, so they are also destroyed after them.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<DragWindow> window;
    std::unique_ptr<DragBrowser> browser;
};

} // namespace

TEST_F(ArtBrowserDragTest, OntoItsOwnLibraryIsRefusedAndTheMarkFollowsTheCursor)
{
    ArtLibrary *from = library(QStringLiteral("From"), {QStringLiteral("A")});
    ArtLibrary *to = library(QStringLiteral("To"), {});
    select(from);
    // Comparing the raw bytes catches a rewrite that leaves the same names behind, which a
    // comparison of names would miss.
    const QByteArray before = fileBytes(from->path());
    const auto data = rowsDrag({0});
    EXPECT_EQ(dragTo(browser.get(), *data, overLibrary(from), Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_EQ(fileBytes(from->path()), before);

    // Over the other library: marked while the drag is there, unmarked when it leaves.
    QTreeWidgetItem *toItem = ui().twLibs->topLevelItem(to->listIndex());
    // Read before the drag begins, because the row has to get exactly this brush back when the
    // drag leaves.
    const QBrush unmarked = toItem->background(0);
    // Sent by hand because dragTo would go on to drop, while the mark has to be looked at between
    // the move and the leave.
    QDragEnterEvent enter(overLibrary(to), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.get(), &enter);
    QDragMoveEvent move(overLibrary(to), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(browser.get(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(toItem->background(0).color(), QColor(0xE0, 0xFF, 0xE0));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(browser.get(), &leave);
    EXPECT_EQ(toItem->background(0), unmarked);

    // Rows from another widget are refused anywhere.
    browser->fromList = false;
    // The same data over the same row was accepted a moment ago, so the changed source is what
    // causes the refusal.
    EXPECT_EQ(dragTo(browser.get(), *data, overLibrary(to), Qt::NoModifier), Qt::IgnoreAction);
}

TEST_F(ArtBrowserDragTest, ShiftCopiesAndAPlainDropMovesOneGraphic)
{
    ArtLibrary *from = library(QStringLiteral("From"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ArtLibrary *to = library(QStringLiteral("To"), {});
    select(from);
    struct Case { const char *name; Qt::KeyboardModifiers mods; QList<int> rows; Qt::DropAction action;
                  QStringList source; QStringList target; };
    // The cases build on one another: the copy leaves A, B, C in the source and A in the target.
    // Rows 1 and 2 are then B and C, of which B goes, giving A, C and A, B. Reordering the cases
    // would change the expected lists.
    const Case cases[] = {
        {"Shift copies", Qt::ShiftModifier, {0}, Qt::CopyAction, {"A", "B", "C"}, {"A"}},
        // Several dragged: the first one moves.
        {"plain moves", Qt::NoModifier, {1, 2}, Qt::MoveAction, {"A", "C"}, {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = rowsDrag(c.rows);
        EXPECT_EQ(dragTo(browser.get(), *data, overLibrary(to), c.mods), c.action);
        EXPECT_EQ(names(*from), c.source);
        EXPECT_EQ(listed(), c.source);
        // Fresh objects read the files, so the result is checked on disk as well as in the open
        // library and in the dock's list.
        ArtLibrary readFrom, readTo;
        ASSERT_TRUE(readFrom.load(from->path()));
        ASSERT_TRUE(readTo.load(to->path()));
        EXPECT_EQ(names(readFrom), c.source);
        EXPECT_EQ(names(readTo), c.target);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ArtBrowserDragTest, SkipOnANameClashLeavesBothFilesAsTheyWere)
{
    ArtLibrary *from = library(QStringLiteral("From"), {QStringLiteral("Logo")});
    ArtLibrary *to = library(QStringLiteral("To"), {QStringLiteral("Logo")});
    select(from);
    const QByteArray fromBefore = fileBytes(from->path());
    const QByteArray toBefore = fileBytes(to->path());
    // The answer is the index of the button to press; the check of the first button below confirms
    // that 0 means Skip.
    boxes.choiceAnswers = {0};
    const auto data = rowsDrag({0});
    dragTo(browser.get(), *data, overLibrary(to), Qt::NoModifier);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].buttons.first(), QStringLiteral("Skip"));
    // For a skipped move both sides matter: the source must keep the graphic, and the target must
    // keep its own of the same name.
    EXPECT_EQ(fileBytes(from->path()), fromBefore);
    EXPECT_EQ(fileBytes(to->path()), toBefore);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Logo")});
}

TEST_F(ArtBrowserDragTest, FilesAreImportedOnTheListAndLibrariesOpenedOnTheTree)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {});
    select(lib);
    const QString logo = dir.filePath(QStringLiteral("Logo.svg"));
    ASSERT_TRUE(testsupport::writeBytes(
        logo, "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm' viewBox='0 0 20 10'>"
              "<rect x='1' y='1' width='18' height='8' fill='none' stroke='black'/></svg>"));
    // These two are written but not opened, so the count of open libraries stays at 1 until one of
    // them is dropped on the tree.
    const QString upper = writeLibrary(QStringLiteral("Shapes.KFART"), {QStringLiteral("Star")});
    const QString lower = writeLibrary(QStringLiteral("Other.kfart"), {QStringLiteral("Moon")});

    // The temporary mime data lives to the end of the full expression, so it outlasts the events
    // that point to it.
    dragTo(browser.get(), *filesDrag({logo}), overList(), Qt::NoModifier);
    EXPECT_EQ(names(*lib), QStringList{QStringLiteral("Logo")});
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Logo")});

    // A library dropped on the list is neither imported nor opened.
    dragTo(browser.get(), *filesDrag({lower}), overList(), Qt::NoModifier);
    EXPECT_EQ(ArtLibrary::count(), 1);
    EXPECT_EQ(names(*lib), QStringList{QStringLiteral("Logo")});

    // On the tree: the library opens (whatever the letter case) and becomes current.
    dragTo(browser.get(), *filesDrag({upper, logo}), overLibrary(lib), Qt::NoModifier);
    ASSERT_EQ(ArtLibrary::count(), 2);
    ASSERT_NE(ArtLibrary::find(upper), nullptr);
    EXPECT_EQ(browser->currentLibrary(), ArtLibrary::find(upper));
    // Star alone also shows that the svg dropped along with the library was not imported into it.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Star")});
    EXPECT_EQ(ui().twLibs->topLevelItemCount(), 2);
}

TEST_F(ArtBrowserDragTest, AGraphicDroppedOnTheDesignViewIsPastedThereAsOneStep)
{
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // From here on the window's own dock is used, because DragWindow reports that dock's list as
    // the source of the drag.
    ArtBrowser *dock = window->artBrowserDock;
    const QString path = writeLibrary(QStringLiteral("Lib.kfart"), {QStringLiteral("Box")});
    ASSERT_TRUE(ArtLibrary::open(path));
    // Passing true selects the library as well, which fills the list with its graphic.
    ASSERT_TRUE(dock->addLibraryItem(ArtLibrary::find(path), true));
    QListWidget *list = dock->form()->lwContent;
    ASSERT_EQ(list->count(), 1);
    const std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));

    EditWindow *view = window->ewEdit;
    // Off the centre on purpose: a paste that ignored the drop point and used the middle of the
    // view would fail the checks below.
    const QPoint inView = view->rect().center() + QPoint(120, -80);
    const QPoint at = view->mapTo(window.get(), inView);
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    // The events go to the window, so the point is given in its coordinates; the window has to
    // find the view beneath it.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);

    QList<Shape *> shapes;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        shapes.append(s);
    ASSERT_EQ(shapes.size(), 1);
    const Point2 centre = boundsOfShapes(shapes).center();
    // The same view point turned into design coordinates, so the check holds whatever the zoom and
    // scroll happen to be.
    const Point2 expected = view->mapToScene(inView);
    EXPECT_NEAR(centre.x, expected.x, 1e-3);
    EXPECT_NEAR(centre.y, expected.y, 1e-3);
    // The width stays at the graphic's own 10, so the drop places it without scaling it to the
    // view.
    EXPECT_NEAR(boundsOfShapes(shapes).width, 10.0, 1e-3);
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + 1);
    EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Paste selection"));
    // The source list is told Copy, so it keeps its row.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(list->count(), 1);
    // One undo has to empty the document again, which it would not if the paste had been recorded
    // in several steps.
    appGlobals.undoStack.undo();
    EXPECT_EQ(appGlobals.document->firstShape(), nullptr);
}
