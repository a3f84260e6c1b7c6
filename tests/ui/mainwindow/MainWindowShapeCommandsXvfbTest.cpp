// The combining commands on a shown main window: the shapes picked with clicks and Shift-clicks
// in the design view, the command run from its menu entry, Ctrl+Z giving the document
// back byte for byte and Ctrl+Shift+Z the same after-state, and the saved file holding the
// result.
// One fixture drawing has rectangles, a circle, a star, a text, open lines, a cropped bitmap, a
// locked rectangle and the sources of two arrays X and Y. The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoStack.h"
#include "support/ArraysWhole.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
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
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;

namespace {

const char *const kChildVariable = "KF_SHAPE_COMMANDS_XVFB_CHILD";
const Point2 kSceneCentre{100.0f, 90.0f};
constexpr float kSceneMm = 210.0f;
// Clear of every shape and of the view's edges.
const Point2 kEmptySpot{90.0f, 175.0f};

const QString kTooFew =
    QStringLiteral("You need to select at least one shape to be cut, and one shape as the cutter");
const QString kNotAPath =
    QStringLiteral("The cutting shape must be a single, closed path, not a group, bitmap, or text");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The drawing every row starts from. Nothing overlaps another shape's pick point.
struct Drawing
{
    Shape *left = nullptr;  // 20,20 30 x 20, layer 0
    Shape *right = nullptr; // 44,10 30 x 20 over its corner, layer 1
    Shape *circle = nullptr;
    Shape *star = nullptr;
    Shape *text = nullptr;
    Shape *lineA = nullptr; // two open lines meeting at (50, 100)
    Shape *lineB = nullptr;
    BitmapShape *bitmap = nullptr; // cropped by `crop`
    Shape *crop = nullptr;
    Shape *locked = nullptr;
    Shape *xSource = nullptr; // feeds array X
    Shape *ySource = nullptr; // feeds array Y, over X's source
    ArrayShape *x = nullptr;
    ArrayShape *y = nullptr;
};

Shape *add(Shape *s, int layer = 0)
{
    if (s->kind() != ShapeKind::Group && s->kind() != ShapeKind::Array)
        s->cutSetting = cutSettingAt(layer, s->kind() == ShapeKind::Bitmap);
    appGlobals.document->addShape(s, true);
    return s;
}

ArrayShape *arrayOf(Shape *source)
{
    auto *array = new ArrayShape;
    array->addSource(source, false, false);
    // The copy lies far off the scene, where no click reaches.
    array->params.cellTransforms = {{Matrix2x3::identity(), Matrix2x3::fromTranslation({400.0f, 0.0f})}};
    array->attachSources();
    array->rebuildNeeded = false;
    add(array);
    return array;
}

Drawing buildDrawing()
{
    Drawing d;
    d.left = add(fixtures::rect(20, 20, 30, 20).release());
    d.right = add(fixtures::rect(44, 10, 30, 20).release(), 1);
    d.circle = add(fixtures::circle({110, 40}, 12).release());
    d.star = add(fixtures::polyline(fixtures::starRing({160, 45}, 15, 6, 5), true).release());
    auto *text = new TextShape;
    text->setText(QStringLiteral("Kerf"));
    text->setTransform(Matrix2x3::fromTranslation({20, 150}));
    d.text = add(text);
    d.lineA = add(fixtures::polyline({{20, 100}, {50, 100}}, false).release());
    d.lineB = add(fixtures::polyline({{50, 100}, {50, 125}}, false).release());

    auto *bmp = new BitmapShape;
    QImage img(200, 200, QImage::Format_Grayscale8); // 20 mm across
    img.fill(128);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    bmp->setImage(img, false, false, false);
    bmp->setTransform(Matrix2x3::fromTranslation({120, 120}));
    d.bitmap = static_cast<BitmapShape *>(add(bmp));
    d.crop = add(fixtures::rect(114, 114, 12, 12).release());
    delete new UndoApplyCropToImage(d.bitmap, d.crop); // the link stays; the record owns nothing

    d.locked = add(fixtures::rect(150, 90, 30, 20).release());
    d.locked->setState(ShapeState::locked, true);
    d.xSource = add(fixtures::rect(20, 60, 20, 15).release());
    d.ySource = add(fixtures::rect(30, 65, 20, 15).release());
    d.x = arrayOf(d.xSource);
    d.y = arrayOf(d.ySource);
    return d;
}

// Per top-level shape: its kind, the members of a group, the sources of an array, whether it
// feeds an array, and its layer.
QStringList describe(LaserDocument &d)
{
    QStringList out;
    for (Shape *s = d.firstShape(); s; s = s->nextShape()) {
        QString row = QString::number(s->kind());
        if (s->kind() == ShapeKind::Group)
            row += QStringLiteral(" members %1").arg(static_cast<GroupShape *>(s)->countShapes());
        if (s->kind() == ShapeKind::Array)
            row += QStringLiteral(" sources %1").arg(static_cast<ArrayShape *>(s)->sources.size());
        if (s->arrayOwner)
            row += QStringLiteral(" in an array");
        if (s->kind() != ShapeKind::Group && s->kind() != ShapeKind::Array && s->cutSetting)
            row += QStringLiteral(" layer %1").arg(cutLayerList(s->kind() == ShapeKind::Bitmap).indexOf(s->cutSetting));
        out << row;
    }
    return out;
}

class MainWindowShapeCommandsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowShapeCommandsXvfbRun)";
        showWindow();
    }

    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }


    // The document written as a project and read back into a document of its own.
    void expectSavedAsItIs()
    {
        LaserDocument &doc = *appGlobals.document;
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            doc.numberLinkedShapes();
            doc.numberArrays();
            ASSERT_TRUE(doc.writeProject(&buffer));
        }
        LaserDocument reopened;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        LaserDocument *current = appGlobals.document;
        appGlobals.document = &reopened; // the reader resolves links through the current document
        const bool loaded = reopened.loadProject(&in);
        appGlobals.document = current;
        ASSERT_TRUE(loaded);
        EXPECT_EQ(describe(reopened), describe(doc));
    }

};

struct Row
{
    const char *what;
    // Extra shapes for the row (a cutter), drawn over the drawing.
    std::function<QList<Shape *>(const Drawing &)> picks;
    QAction *Ui_MainWindow::*action;
    QString step;    // empty: nothing is recorded
    // Whether the menu offers the command for the selection; one it does not offer is run as
    // the boolean assistant runs it.
    bool offered;
    QString message; // statusLabel2 afterwards; empty: not checked
    // Checks the document and the selection after the command.
    std::function<void(const Drawing &, const QList<Shape *> &selection)> check;
};

} // namespace

TEST_F(MainWindowShapeCommandsXvfb, EachCommandFromItsMenuIsOneStepThatUndoRedoAndTheFileKeep)
{
    using D = const Drawing &;
    using S = const QList<Shape *> &;
    const auto one = [](S sel) { return sel.size() == 1 ? sel.first() : nullptr; };
    const QList<Row> rows = {
        {"union of two rectangles", [](D d) { return QList<Shape *>{d.left, d.right}; }, &Ui_MainWindow::actionUnion,
         "Weld shapes", true, {},
         [&](D d, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_EQ(one(sel)->kind(), ShapeKind::Path);
             EXPECT_EQ(one(sel)->arrayOwner, nullptr);
             EXPECT_FALSE(topLevel().contains(d.left));
             EXPECT_FALSE(topLevel().contains(d.right));
         }},
        {"subtract with A in X and B in Y stays in X", [](D d) { return QList<Shape *>{d.xSource, d.ySource}; },
         &Ui_MainWindow::actionSubtract, "Weld shapes", true, {},
         [&](D d, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_EQ(one(sel)->arrayOwner, d.x);
             // A - B keeps X's source's left edge; B - A would start at Y's, at x = 30.
             EXPECT_NEAR(one(sel)->bounds().x, 20.0f, 1e-3f);
             EXPECT_NEAR(one(sel)->bounds().x + one(sel)->bounds().width, 40.0f, 1e-3f);
         }},
        {"intersection of X and Y joins no array", [](D d) { return QList<Shape *>{d.xSource, d.ySource}; },
         &Ui_MainWindow::actionIntersection, "Weld shapes", true, {},
         [&](D, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_EQ(one(sel)->arrayOwner, nullptr);
         }},
        {"union of X and Y joins no array", [](D d) { return QList<Shape *>{d.xSource, d.ySource}; },
         &Ui_MainWindow::actionUnion, "Weld shapes", true, {},
         [&](D, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_EQ(one(sel)->arrayOwner, nullptr);
         }},
        {"weld past a bitmap and an open path",
         [](D d) { return QList<Shape *>{d.left, d.right, d.circle, d.bitmap, d.lineA}; },
         &Ui_MainWindow::actionWeld_Shapes, "Weld shapes", false, {},
         [&](D d, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_NE(one(sel)->kind(), ShapeKind::Bitmap);
             // The skipped bitmap and open path go with the delete step too.
             for (Shape *gone : {d.left, d.right, d.circle, static_cast<Shape *>(d.bitmap), d.lineA})
                 EXPECT_FALSE(topLevel().contains(gone));
             EXPECT_TRUE(topLevel().contains(d.star)) << "not selected, not welded";
         }},
        {"a locked operand makes the union do nothing", [](D d) { return QList<Shape *>{d.star, d.locked}; },
         &Ui_MainWindow::actionUnion, {}, true, {}, nullptr},
        {"the star cut by a rectangle across it",
         [](D d) { return QList<Shape *>{d.star, add(fixtures::rect(140, 10, 40, 30).release())}; },
         &Ui_MainWindow::actionCut_Shapes, "Cut Shapes", true, {},
         [&](D d, S sel) {
             EXPECT_FALSE(topLevel().contains(d.star));
             ASSERT_NE(one(sel), nullptr);
             EXPECT_EQ(one(sel)->kind(), ShapeKind::Group);
             // The outside: what lies above the cutter's top edge at y = 40.
             EXPECT_NEAR(one(sel)->bounds().y, 40.0f, 0.01f);
             int groups = 0;
             for (Shape *s : topLevel())
                 groups += s->kind() == ShapeKind::Group;
             EXPECT_EQ(groups, 2) << "an outside and an inside group";
         }},
        {"a cutter over the whole circle leaves the inside alone, selected",
         [](D d) { return QList<Shape *>{d.circle, add(fixtures::rect(92, 14, 36, 43).release())}; },
         &Ui_MainWindow::actionCut_Shapes, "Cut Shapes", true, {},
         [&](D d, S sel) {
             EXPECT_FALSE(topLevel().contains(d.circle));
             ASSERT_NE(one(sel), nullptr);
             ASSERT_EQ(one(sel)->kind(), ShapeKind::Group);
             EXPECT_EQ(static_cast<GroupShape *>(one(sel))->countShapes(), 1);
         }},
        {"a cropped image the cut passes over stays",
         [](D d) { return QList<Shape *>{d.bitmap, d.circle, add(fixtures::rect(95, 10, 20, 120).release())}; },
         &Ui_MainWindow::actionCut_Shapes, "Cut Shapes", true, {},
         [&](D d, S) {
             EXPECT_TRUE(topLevel().contains(d.bitmap));
             EXPECT_EQ(d.bitmap->partnerInUse(), d.crop);
             EXPECT_FALSE(topLevel().contains(d.circle));
         }},
        {"auto-join of two meeting lines", [](D d) { return QList<Shape *>{d.lineA, d.lineB}; },
         &Ui_MainWindow::actionAuto_Join_selected_shapes, "Join shapes", true, {},
         [&](D d, S) {
             EXPECT_FALSE(topLevel().contains(d.lineA) && topLevel().contains(d.lineB));
         }},
        {"the rubber-band outline around a rectangle and the circle",
         [](D d) { return QList<Shape *>{d.left, d.circle}; },
         &Ui_MainWindow::actionRubber_band_outline_from_selection, "Commputed Hull", true, {},
         [&](D d, S sel) {
             ASSERT_NE(one(sel), nullptr);
             EXPECT_TRUE(one(sel)->isClosed());
             EXPECT_TRUE(topLevel().contains(d.left));
             EXPECT_TRUE(topLevel().contains(d.circle));
             const Rect2 &b = one(sel)->bounds();
             EXPECT_NEAR(b.x, 20.0f, 0.01f);
             EXPECT_NEAR(b.x + b.width, 122.0f, 0.05f);
         }},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        view->setTool(ToolCatalogue::kFirstId);
        clearDocument();
        const Drawing d = buildDrawing();
        const QList<Shape *> picks = row.picks(d);
        window->rebuildCutList();
        clicks->showScene(kSceneCentre, kSceneMm);
        clicks->select(picks, kEmptySpot);
        ASSERT_EQ(selected(), picks) << "the clicks picked other shapes";
        appGlobals.undoStack.clear();
        window->statusLabel2->clear();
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
        EXPECT_FALSE(window->jobBusy);
        testsupport::expectArraysWhole(*appGlobals.document);

        if (row.step.isEmpty()) {
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
            EXPECT_EQ(selected(), picks);
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{row.step});
        if (row.check)
            row.check(d, selected());
        const DocumentSnapshot after = DocumentSnapshot::of(*appGlobals.document);
        const QList<Shape *> selectedAfter = selected();
        expectSavedAsItIs();

        keyOnView(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before) << "Ctrl+Z";
        EXPECT_EQ(selected(), picks);
        keyOnView(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), after) << "Ctrl+Shift+Z";
        EXPECT_EQ(selected(), selectedAfter);
    }
}

// Both refusals of Cut Shapes are told in the status line, and nothing changes. The menu
// offers the command to only some of these selections, so it is run as the boolean assistant
// runs it.
TEST_F(MainWindowShapeCommandsXvfb, CutShapesRefusalsAreToldInTheStatusLine)
{
    struct Case
    {
        const char *what;
        std::function<QList<Shape *>(const Drawing &)> picks;
        QString message;
    };
    const Case cases[] = {
        {"one shape", [](const Drawing &d) { return QList<Shape *>{d.star}; }, kTooFew},
        {"an open cutter", [](const Drawing &d) { return QList<Shape *>{d.left, d.lineA}; }, kNotAPath},
        {"a bitmap cutter", [](const Drawing &d) { return QList<Shape *>{d.circle, d.bitmap}; }, kNotAPath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearDocument();
        const Drawing d = buildDrawing();
        const QList<Shape *> picks = c.picks(d);
        clicks->showScene(kSceneCentre, kSceneMm);
        clicks->select(picks, kEmptySpot);
        ASSERT_EQ(selected(), picks);
        appGlobals.undoStack.clear();
        window->statusLabel2->clear();
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
        window->ui->actionCut_Shapes->setEnabled(true);
        window->ui->actionCut_Shapes->trigger();
        EXPECT_EQ(window->statusLabel2->text(), c.message);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    }
}

TEST(MainWindowShapeCommandsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowShapeCommandsXvfb.*"));
}
