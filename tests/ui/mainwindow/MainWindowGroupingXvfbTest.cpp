// AutoGroup, Ungroup, Lock and Unlock, Delete Duplicate Shapes and Delete Overlapping Lines on a
// shown main window: the shapes picked with clicks and Shift-clicks in the design view, each
// command run from its menu entry with the questions' answers scripted, Ctrl+Z giving the
// document back byte for byte, Ctrl+Shift+Z the same after-state, and the saved file holding
// the result; Nest Selected with the browser call caught and the saved file scripted. The
// test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"
#include "support/ShownMainWindow.h"
#include "support/ViewClicks.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using testsupport::ScriptedMessageBoxes;

namespace {

const char *const kChildVariable = "KF_GROUPING_XVFB_CHILD";
const Point2 kSceneCentre{100.0f, 90.0f};
constexpr float kSceneMm = 210.0f;
const Point2 kEmptySpot{100.0f, 175.0f};
// Several groups made at once are one step whose name is not ours to check.
const QString kOneStep = QStringLiteral("*");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Shape *add(Shape *s)
{
    if (s->kind() != ShapeKind::Group)
        s->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(s, true);
    return s;
}
Shape *locked(Shape *s)
{
    s->setState(ShapeState::locked, true);
    return s;
}

// A rectangle holding a circle holding a star.
struct Nest
{
    Shape *rect, *circle, *star;
};
Nest addNest(Point2 at)
{
    Nest n;
    n.rect = add(fixtures::rect(at.x, at.y, 50, 50).release());
    n.circle = add(fixtures::circle({at.x + 25, at.y + 25}, 18).release());
    n.star = add(fixtures::polyline(fixtures::starRing({at.x + 25, at.y + 25}, 10, 5, 5), true).release());
    return n;
}

GroupShape *groupOf(const QList<Shape *> &members)
{
    auto *g = new GroupShape;
    for (Shape *m : members) {
        m->cutSetting = cutSettingAt(0, false);
        g->addChild(m, false);
    }
    add(g);
    return g;
}

QList<Shape *> topLevel()
{
    QList<Shape *> out;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        out.append(s);
    return out;
}

// The member counts of the top-level groups, in drawing order.
QList<int> groupSizes()
{
    QList<int> out;
    for (Shape *s : topLevel())
        if (s->kind() == ShapeKind::Group)
            out.append(static_cast<GroupShape *>(s)->countShapes());
    return out;
}

double pathLength()
{
    double sum = 0.0;
    for (Shape *s : appGlobals.document->allShapes(false))
        if (s->kind() == ShapeKind::Path)
            sum += static_cast<PathShape *>(s)->length();
    return sum;
}

// The rectangle shape of the drawing, if any.
Shape *box()
{
    for (Shape *s : topLevel())
        if (s->kind() == ShapeKind::Rect)
            return s;
    return nullptr;
}

double outlineLength(Shape *s)
{
    PathShape *outline = s ? s->outlinePath() : nullptr;
    return outline ? outline->length() : 0.0;
}

// Per top-level shape: its kind, the members of a group, whether it is locked, and the points
// of a path.
QStringList describe(LaserDocument &d)
{
    QStringList out;
    for (Shape *s = d.firstShape(); s; s = s->nextShape()) {
        QString row = QString::number(s->kind());
        if (s->kind() == ShapeKind::Group)
            row += QStringLiteral(" members %1").arg(static_cast<GroupShape *>(s)->countShapes());
        if (s->kind() == ShapeKind::Path)
            row += QStringLiteral(" points %1").arg(static_cast<PathShape *>(s)->vertCount());
        if (s->isLocked())
            row += QStringLiteral(" locked");
        out << row;
    }
    return out;
}

QByteArray projectBytes(LaserDocument &doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    doc.numberLinkedShapes();
    doc.numberArrays();
    doc.writeProject(&buffer);
    return bytes;
}

class MainWindowGroupingXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowGroupingXvfbRun)";
        showWindow();
    }



    void expectSavedAsItIs()
    {
        const QByteArray bytes = projectBytes(*appGlobals.document);
        LaserDocument reopened;
        QBuffer in;
        in.setData(bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        LaserDocument *current = appGlobals.document;
        appGlobals.document = &reopened; // the reader resolves links through the current document
        const bool loaded = reopened.loadProject(&in);
        appGlobals.document = current;
        ASSERT_TRUE(loaded);
        EXPECT_EQ(describe(reopened), describe(*appGlobals.document));
    }

};

struct Row
{
    const char *what;
    // Draws the row's shapes and gives those to click, in order.
    std::function<QList<Shape *>()> build;
    QAction *Ui_MainWindow::*action;
    QList<bool> answers; // to the questions, in turn
    QString step;        // empty: nothing is recorded; kOneStep: one step of any name
    // Whether the menu offers the command for the selection; one it does not offer is run as
    // the command port runs it.
    bool offered;
    std::function<void(const QList<Shape *> &picks)> check;
};

} // namespace

TEST_F(MainWindowGroupingXvfb, EachCommandFromItsMenuIsOneStepThatUndoRedoAndTheFileKeep)
{
    // Delete Overlapping Lines is a developer entry: in the menu as a developer build has it.
    window->showDeveloperEntries(true);
    using P = const QList<Shape *> &;
    const auto expectBox = [this](const char *icon, const QString &title, const QString &text) {
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.constFirst().icon, QLatin1String(icon));
        EXPECT_EQ(boxes.shown.constFirst().title, title);
        EXPECT_EQ(boxes.shown.constFirst().text, text);
    };
    const QList<Row> rows = {
        {"AutoGroup: shapes side by side group nothing",
         [] {
             add(fixtures::rect(20, 20, 20, 20).release());
             add(fixtures::rect(60, 20, 20, 20).release());
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionAuto_Group, {}, {}, true, nullptr},
        {"AutoGroup: a nest, nothing selected, is one group of three",
         [] {
             addNest({20, 20});
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionAuto_Group, {}, QStringLiteral("Group shapes"), true,
         [&](P) {
             EXPECT_EQ(groupSizes(), QList<int>{3});
             EXPECT_EQ(selected().size(), 1);
         }},
        {"AutoGroup: the circle and the star of a nest group nothing",
         [] {
             const Nest n = addNest({20, 20});
             return QList<Shape *>{n.circle, n.star};
         },
         &Ui_MainWindow::actionAuto_Group, {}, {}, true, nullptr},
        {"AutoGroup: the rectangle of a nest alone is a group of one",
         [] { return QList<Shape *>{addNest({20, 20}).rect}; }, &Ui_MainWindow::actionAuto_Group, {},
         QStringLiteral("Group shapes"), true,
         [&](P) {
             EXPECT_EQ(groupSizes(), QList<int>{1});
             EXPECT_EQ(selected().size(), 1);
         }},
        {"AutoGroup: two outer shapes with one inner each are two groups, both selected",
         [] {
             add(fixtures::rect(20, 20, 40, 40).release());
             add(fixtures::rect(30, 30, 10, 10).release());
             add(fixtures::rect(100, 20, 40, 40).release());
             add(fixtures::rect(110, 30, 10, 10).release());
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionAuto_Group, {}, kOneStep, true,
         [&](P) {
             EXPECT_EQ(groupSizes(), (QList<int>{2, 2}));
             EXPECT_EQ(selected().size(), 2);
         }},
        {"Ungroup leaves a locked group grouped",
         [] {
             GroupShape *open = groupOf({fixtures::rect(20, 20, 20, 20).release(), fixtures::rect(50, 20, 20, 20).release()});
             GroupShape *shut = groupOf({fixtures::rect(20, 60, 20, 20).release(), fixtures::rect(50, 60, 20, 20).release()});
             shut->setState(ShapeState::locked, true);
             return QList<Shape *>{open, shut};
         },
         &Ui_MainWindow::actionUngroup, {}, QStringLiteral("Ungroup shapes"), true,
         [&](P picks) {
             EXPECT_FALSE(topLevel().contains(picks[0]));
             EXPECT_TRUE(topLevel().contains(picks[1]));
             EXPECT_EQ(groupSizes(), QList<int>{2});
         }},
        {"Lock takes the unlocked shapes of the selection",
         [] {
             return QList<Shape *>{add(fixtures::rect(20, 20, 20, 20).release()),
                                   add(locked(fixtures::rect(60, 20, 20, 20).release()))};
         },
         &Ui_MainWindow::actionLock_Selected_Shapes, {}, QStringLiteral("Lock Shapes"), true,
         [&](P picks) {
             for (Shape *s : picks)
                 EXPECT_TRUE(s->isLocked());
         }},
        {"Lock with every shape locked records nothing",
         [] {
             return QList<Shape *>{add(locked(fixtures::rect(20, 20, 20, 20).release())),
                                   add(locked(fixtures::rect(60, 20, 20, 20).release()))};
         },
         &Ui_MainWindow::actionLock_Selected_Shapes, {}, {}, false, nullptr},
        {"Unlock takes the locked ones",
         [] {
             return QList<Shape *>{add(locked(fixtures::rect(20, 20, 20, 20).release())),
                                   add(fixtures::rect(60, 20, 20, 20).release())};
         },
         &Ui_MainWindow::actionUnlock_Selected_Shapes, {}, QStringLiteral("Unlock Shapes"), true,
         [&](P picks) {
             for (Shape *s : picks)
                 EXPECT_FALSE(s->isLocked());
         }},
        {"Delete Duplicate Shapes with nothing selected searches the drawing; Yes deletes the counted",
         [] {
             for (int i = 0; i < 3; ++i)
                 add(fixtures::rect(20, 20, 20, 20).release());
             add(fixtures::rect(60, 20, 20, 20).release());
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionDelete_Duplicate_Shapes, {true}, QStringLiteral("Delete shapes"), true,
         [&](P) {
             expectBox("question", QStringLiteral("Duplicates found"),
                       QStringLiteral("2 duplicate shapes were found - would you like to delete them?"));
             EXPECT_EQ(topLevel().size(), 4 - 2);
         }},
        {"Delete Duplicate Shapes: No deletes nothing",
         [] {
             for (int i = 0; i < 2; ++i)
                 add(fixtures::rect(20, 20, 20, 20).release());
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionDelete_Duplicate_Shapes, {false}, {}, true,
         [&](P) {
             expectBox("question", QStringLiteral("Duplicates found"),
                       QStringLiteral("1 duplicate shapes were found - would you like to delete them?"));
         }},
        {"Delete Duplicate Shapes on two distinct selected shapes finds none",
         [] {
             // A click picks the upper of the two copies.
             add(fixtures::rect(20, 20, 20, 20).release());
             Shape *a = add(fixtures::rect(20, 20, 20, 20).release());
             Shape *b = add(fixtures::rect(60, 20, 20, 20).release());
             return QList<Shape *>{a, b};
         },
         &Ui_MainWindow::actionDelete_Duplicate_Shapes, {}, {}, true,
         [&](P) {
             expectBox("info", QStringLiteral("No duplicates found"), QStringLiteral("No duplicate shapes found"));
         }},
        {"Delete Overlapping Lines: Yes leaves every stretch once, the locked square and the rectangle whole",
         [] {
             add(fixtures::rect(20, 20, 20, 20).release());
             add(fixtures::rect(40, 20, 20, 20).release());
             add(fixtures::polyline({{20, 80}, {60, 80}}, false).release());
             add(fixtures::polyline({{20, 80}, {60, 80}}, false).release());
             add(locked(fixtures::rect(100, 20, 20, 20).release()));
             add(fixtures::rect(100, 20, 20, 20).release());
             add(fixtures::rect(140, 20, 20, 20).release());
             auto *box = new RectShape;
             box->halfWidth = 10;
             box->halfHeight = 10;
             box->setTransform(Matrix2x3::fromTranslation({150, 30}));
             add(box);
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionDelete_Overlapping_Lines, {true}, QStringLiteral("Delete overlapping lines"), true,
         [&](P) {
             // The shared edge, the line's copy, and the four edges of each square lying on the
             // locked square and on the rectangle.
             expectBox("question", QStringLiteral("Overlaps found"),
                       QStringLiteral("10 overlapping lines were found - would you like to delete them?"));
             // Every stretch once: two squares with a shared edge (140 mm), one 40 mm line, the
             // locked square and the rectangle (80 mm each).
             EXPECT_NEAR(pathLength() + outlineLength(box()), 140.0 + 40.0 + 80.0 + 80.0, 1e-4);
             ASSERT_NE(box(), nullptr) << "the rectangle stays";
             EXPECT_NEAR(box()->bounds().x, 140.0f, 1e-4f);
             int lockedSquares = 0;
             for (Shape *s : topLevel())
                 lockedSquares += s->isLocked() && s->bounds().x == 100.0f && s->bounds().width == 20.0f;
             EXPECT_EQ(lockedSquares, 1);
             // The line's copy and the squares under the locked square and the rectangle are
             // left without a segment and gone.
             EXPECT_EQ(topLevel().size(), 5);
         }},
        {"Delete Overlapping Lines on a clean drawing finds none",
         [] {
             add(fixtures::rect(20, 20, 20, 20).release());
             return QList<Shape *>{};
         },
         &Ui_MainWindow::actionDelete_Overlapping_Lines, {}, {}, true,
         [&](P) {
             expectBox("info", QStringLiteral("No overlaps found"), QStringLiteral("No overlapping lines found"));
         }},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        view->setTool(ToolCatalogue::kFirstId);
        clearDocument();
        const QList<Shape *> picks = row.build();
        window->rebuildCutList();
        clicks->showScene(kSceneCentre, kSceneMm);
        clicks->select(picks, kEmptySpot);
        ASSERT_EQ(selected(), picks) << "the clicks picked other shapes";
        appGlobals.undoStack.clear();
        boxes.shown.clear();
        boxes.yesNoAnswers = row.answers;
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);

        QAction *action = window->ui->*row.action;
        EXPECT_EQ(action->isEnabled(), row.offered);
        if (row.offered) {
            testsupport::ViewClicks::runFromMenu(window->menuBar(), action);
            if (HasFatalFailure())
                return;
        } else {
            action->setEnabled(true);
            action->trigger();
        }
        if (row.check)
            row.check(picks);

        if (row.step.isEmpty()) {
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
            EXPECT_EQ(selected(), picks);
            continue;
        }
        const QStringList names = appGlobals.undoStack.undoNames();
        ASSERT_EQ(names.size(), 1) << names.join(QStringLiteral(", ")).toStdString();
        if (row.step != kOneStep) {
            EXPECT_EQ(names.first(), row.step);
        }
        const DocumentSnapshot after = DocumentSnapshot::of(*appGlobals.document);
        const QList<Shape *> selectedAfter = selected();
        const QByteArray file = projectBytes(*appGlobals.document);
        expectSavedAsItIs();

        keyOnView(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before) << "Ctrl+Z";
        keyOnView(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), after) << "Ctrl+Shift+Z";
        EXPECT_EQ(selected(), selectedAfter);

        if (row.action == &Ui_MainWindow::actionAuto_Group) {
            // Undone and run again on the same drawing, it writes the same file.
            keyOnView(Qt::Key_Z, Qt::ControlModifier);
            clicks->select(picks, kEmptySpot);
            testsupport::ViewClicks::runFromMenu(window->menuBar(), action);
            EXPECT_EQ(projectBytes(*appGlobals.document), file) << "a second run";
        }
    }
}

// Nest Selected from its menu with two shapes Shift-clicked: the web page opens, the file the
// user saves is read back, and the placements are one step that Ctrl+Z takes back.
TEST_F(MainWindowGroupingXvfb, NestFromTheMenuReadsTheSavedFileBackAsOneStep)
{
    QTemporaryDir saved;
    ASSERT_TRUE(saved.isValid());
    // The exchange file goes to the user's download folder, which a fresh home lacks.
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    testsupport::UrlCatcher urls;
    // The user nests nothing and saves the exchange file back as it is.
    boxes.onInfo = [&] {
        QFile exchange(QDir::fromNativeSeparators(QGuiApplication::clipboard()->text()));
        ASSERT_TRUE(exchange.open(QIODevice::ReadOnly));
        const QString path = saved.filePath(QStringLiteral("nested.svg"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(exchange.readAll());
        out.close();
        boxes.fileAnswers = {QStringList{path}};
    };
    const QList<Shape *> picks = {add(fixtures::rect(20, 20, 20, 20).release()),
                                  add(fixtures::rect(60, 20, 20, 20).release())};
    add(fixtures::rect(100, 20, 20, 20).release());
    clicks->showScene(kSceneCentre, kSceneMm);
    clicks->select(picks, kEmptySpot);
    ASSERT_EQ(selected(), picks);
    appGlobals.undoStack.clear();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);

    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->actionNest_Selected);
    EXPECT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Nest Shapes")});
    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before) << "Ctrl+Z";
}

// Nest Selected on an account whose download folder is missing makes it and hands the file over
// there; where it cannot be made (a file holds its name) the user is told why, and no page opens.
TEST_F(MainWindowGroupingXvfb, NestOnAnAccountWithoutADownloadFolderMakesItOrSaysWhy)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_FALSE(QFileInfo::exists(downloads)) << "a fresh home has no download folder";
    const QList<Shape *> picks = {add(fixtures::rect(20, 20, 20, 20).release())};
    clicks->showScene(kSceneCentre, kSceneMm);
    clicks->select(picks, kEmptySpot);
    ASSERT_EQ(selected(), picks);

    struct Row
    {
        const char *name;
        bool blocked; // a file where the folder belongs
    };
    for (const Row row : {Row{"missing", false}, Row{"a file of its name", true}}) {
        SCOPED_TRACE(row.name);
        QDir(downloads).removeRecursively();
        QFile::remove(downloads);
        if (row.blocked) {
            QFile blocker(downloads);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        testsupport::UrlCatcher urls;
        boxes.shown.clear();
        QString handedOver;
        // The user saves nothing back: the run ends at the file dialog.
        boxes.onInfo = [&] { handedOver = QDir::fromNativeSeparators(QGuiApplication::clipboard()->text()); };
        boxes.fileAnswers.clear();
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->actionNest_Selected);
        if (!row.blocked) {
            EXPECT_TRUE(QFileInfo(downloads).isDir());
            EXPECT_EQ(urls.opened.size(), 1);
            EXPECT_EQ(QFileInfo(handedOver).absolutePath(), downloads);
            continue;
        }
        EXPECT_TRUE(urls.opened.isEmpty());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, QStringLiteral("critical"));
        EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Nest Selected"));
        EXPECT_TRUE(boxes.shown.first().text.contains(QDir::toNativeSeparators(downloads)))
            << boxes.shown.first().text.toStdString();
    }
    QFile::remove(downloads);
}

TEST(MainWindowGroupingXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowGroupingXvfb.*"));
}
