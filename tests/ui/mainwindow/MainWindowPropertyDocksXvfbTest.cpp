// The variable-text and shape-properties docks and the cut-optimisation settings, used on the
// shown main window as an operator would: each opened from its own Window menu entry or Laser
// dock button, then doing its main job once. Screenshots of the three are kept beside the test.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoChangeOptimizationSettings.h"
#include "document/text/VariableText.h"
#include "planning/CutBuilder.h"
#include "support/FakeProtocol.h"
#include "support/ModalWatch.h"
#include "support/ShownMainWindow.h"
#include "ui/dialogs/OptimizationSettingsDialog2.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/PropertyTreeEditor.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

namespace {

// Upper limit for the polled waits. QTest::qWaitFor returns as soon as its condition holds, so a
// long limit costs time only when a check is about to fail.
constexpr int kWaitMs = 5000;
// Slack for coordinates that pass between float shapes and double spin boxes. It absorbs rounding,
// yet is far smaller than the moves tested, such as 50 to 70.
constexpr float kTol = 1e-3f;
// The optimisation test uses one bed size for the device, the workspace and the job area. Its
// rectangles, centred at x 40 and 160 with half sizes of 5, lie well inside it.
constexpr float kBedWidth = 200.0f;
constexpr float kBedHeight = 100.0f;

// Grabs the widget as it is drawn at this moment, so callers bring it to the state worth showing
// first. The checks are non-fatal: a failed picture marks the test as failed but lets the rest of
// it run.
void saveShot(QWidget *widget, const char *name)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + QLatin1String(name);
    // QImage::save does not create missing folders, so the folder is made first. mkpath also
    // succeeds when the folder is already there; if it cannot be made, the failed save below
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage shot = widget->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path));
    std::cout << "screenshot: " << path.toStdString() << std::endl;
}

// Sizes are half extents about the centre: rectAt({50, 40}, 10, 5, 0) covers x 40 to 60 and y 35
// to 45. The result is a bare pointer from new, which the tests hand on to the document with
// addShape.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight, int layer)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(layer, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// True only when the file opens and every byte is accepted, so a short write counts as failure.
// The QFile closes on return, which leaves the contents flushed before a dock reads them.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Fixture for tests that need a live main window. The variable-text record and appGlobals outlive
// a single test, so they are put back around each one; otherwise a counter or device set by one
// test would leak into the next.
class MainWindowPropertyDocks : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // Reset before the window is built, so the dock starts from a default record.
        variableText.reset();
        showWindow();
        window->activateWindow();
        // Focus and typed keys need an active window. A fatal failure in SetUp makes gtest skip
        // the test body, though TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    }
    void TearDown() override
    {
        // The optimisation test points these two at local variables of its own body, which are
        // gone by now. They must be cleared before the base class takes the window down, so that
        // nothing there can follow a dangling pointer.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        ShownMainWindow::TearDown();
        variableText.reset();
    }

    // Opens a dock from its Window menu entry; it is hidden first, so the entry shows it.
    void openFromWindowMenu(QDockWidget *dock)
    {
        dock->hide();
        // Lets the hide take effect first, because the menu entry is a toggle: chosen while the
        // dock still counted as shown in front, it would hide the dock instead.
        QCoreApplication::processEvents();
        // A fatal check in a helper leaves only the helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(window->ui->menuWindow->actions().contains(dock->toggleViewAction()));
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, dock->toggleViewAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, kWaitMs));
        // isVisible is also true for a dock lying behind another tab, so the dock is raised as
        // well. The short pause lets the tab change be drawn before clicks or a screenshot.
        dock->raise();
        QTest::qWait(50);
    }

    // Types a number into a spin box and presses Return, as a user commits an entry.
    static void typeInto(QAbstractSpinBox *box, const QString &text)
    {
        // Selecting the old value makes the typed digits replace it. Without that, typing 5 into a
        // box showing 1 would add a digit rather than give 5.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        // Runs whatever the edit left in the event queue, so callers can check the result at once.
        QCoreApplication::processEvents();
    }

    // Tests compare this with a count taken just before an edit, so steps left by their set-up do
    // not matter.
    int undoSteps() const { return appGlobals.undoStack.undoList.count; }
};

// The parts run in sequence on one record and build on each other: the range typed first drives
// the later advance, and the automatic advance switched on midway is still expected after the
// project is reopened.
TEST_F(MainWindowPropertyDocks, VariableTextDockStepsTheCounterLoadsACsvAndFollowsTheAfterJobAdvance)
{
    VariableTextWidget *dock = window->variableTextDock;
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->toggleViewAction()->text(), QStringLiteral("Variable Text"));
    openFromWindowMenu(dock);

    // The range as the user types it goes straight into the one record.
    typeInto(dock->sbStart, QStringLiteral("5"));
    typeInto(dock->sbEnd, QStringLiteral("20"));
    typeInto(dock->sbIncrement, QStringLiteral("5"));
    EXPECT_EQ(variableText.start, 5);
    EXPECT_EQ(variableText.end, 20);
    EXPECT_EQ(variableText.increment, 5);
    QTest::mouseClick(dock->pbReset, Qt::LeftButton);
    EXPECT_EQ(variableText.current, 5);
    // With start 5, end 20 and increment 5, Next goes 10, 15, 20; the following value, 25, would
    // pass the end, so the counter wraps to the start, 5.
    const int expected[] = {10, 15, 20, 5};
    for (int value : expected) {
        QTest::mouseClick(dock->pbNext, Qt::LeftButton);
        EXPECT_EQ(variableText.current, value);
        EXPECT_EQ(dock->sbCurrent->value(), value);
    }
    // Prev is pressed while the counter stands at the start. The checks leave the exact result
    // open and ask only that dock and record agree and that the value stays within 5 to 20.
    QTest::mouseClick(dock->pbPrev, Qt::LeftButton);
    EXPECT_EQ(variableText.current, dock->sbCurrent->value());
    EXPECT_GE(variableText.current, 5);
    EXPECT_LE(variableText.current, 20);
    EXPECT_TRUE(appGlobals.document->modified) << "the project holds the record";

    // The switch is the flag the framing timer and the after-job step read.
    EXPECT_FALSE(variableText.autoAdvance);
    QTest::mouseClick(dock->cbAutoAdvance, Qt::LeftButton);
    EXPECT_TRUE(variableText.autoAdvance);

    // The galvo rotary runner's advance (and the after-job step) refreshes the dock.
    auto *text = new TextShape;
    // Puts a text evaluated as a serial in the document, so the advance below has a counter in
    // use.
    text->evalMode = TextShape::EvalSerial;
    text->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(text, true);
    // Back to 5 first, so that a single advance must give 5 + 5 = 10 in both the record and the
    // dock.
    QTest::mouseClick(dock->pbReset, Qt::LeftButton);
    ASSERT_TRUE(window->advanceVariableText());
    EXPECT_EQ(variableText.current, 10);
    EXPECT_EQ(dock->sbCurrent->value(), 10);

    // Load: a good file counts its records and resets the range; a bad one is told, and
    // keeps the rows it had.
    QTemporaryDir dir;
    // The folder and its files are deleted when dir goes out of scope, so it has to last until the
    // project has been read back.
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("names.csv"));
    const QString bad = dir.filePath(QStringLiteral("ragged.csv"));
    // Three records of two fields. The quoted comma belongs to its field, which is why field(2, 0)
    // is later expected to be the whole of "Cy, Jr".
    ASSERT_TRUE(writeFile(good, "Ann,Lee\nBob,Kay\n\"Cy, Jr\",Day\n"));
    ASSERT_TRUE(writeFile(bad, "a,b\nc\n"));
    // The answer must be in place before the click, since the file choice happens while the click
    // is being handled.
    boxes.fileAnswers = {{good}};
    QTest::mouseClick(dock->pbLoadCsv, Qt::LeftButton);
    EXPECT_EQ(variableText.fileName, good);
    EXPECT_EQ(variableText.rows.size(), 3);
    EXPECT_EQ(dock->leFileName->text(), good);
    EXPECT_EQ(dock->lblRecordCount->text(), QStringLiteral("3 record(s)"));
    // Records are counted from 0, so three of them give an end of 2 and a current value of 0 in
    // place of the typed range of 5 to 20.
    EXPECT_EQ(dock->sbEnd->value(), 2);
    EXPECT_EQ(dock->sbCurrent->value(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
    saveShot(dock, "variable_text_dock.png");

    boxes.fileAnswers = {{bad}};
    QTest::mouseClick(dock->pbLoadCsv, Qt::LeftButton);
    // Fatal, because the next lines read boxes.shown[0].
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("critical"));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("line 2"))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(variableText.rows.size(), 3);
    EXPECT_EQ(variableText.field(2, 0), QStringLiteral("Cy, Jr"));

    // The record as the dock leaves it goes out with the project and comes back with it.
    QTest::mouseClick(dock->pbClearCsv, Qt::LeftButton);
    EXPECT_TRUE(variableText.fileName.isEmpty());
    // End is raised first: the load had set it to 2, and a start of 3 would lie above that.
    // Current comes last, once 12 falls inside the range 3 to 30.
    typeInto(dock->sbEnd, QStringLiteral("30"));
    typeInto(dock->sbStart, QStringLiteral("3"));
    typeInto(dock->sbIncrement, QStringLiteral("3"));
    typeInto(dock->sbCurrent, QStringLiteral("12"));
    const QString project = dir.filePath(QStringLiteral("counter.kfpj2"));
    {
        // The inner scope closes the file, so the project is completely written before openProject
        // reads it.
        QFile out(project);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(appGlobals.document->saveProject(&out, 1, QString()));
    }
    // Wipes the record so that the values checked below can come only from the file.
    variableText.reset();
    // Clears the unsaved-changes mark, so opening the project does not start from a modified
    // document.
    appGlobals.document->modified = false;
    window->openProject(project, false, false, true);
    EXPECT_EQ(dock->sbStart->value(), 3);
    EXPECT_EQ(dock->sbEnd->value(), 30);
    EXPECT_EQ(dock->sbIncrement->value(), 3);
    EXPECT_EQ(dock->sbCurrent->value(), 12);
    // Still on from the click earlier in the test, having gone through the save and the reset.
    EXPECT_TRUE(dock->cbAutoAdvance->isChecked());
    EXPECT_TRUE(dock->leFileName->text().isEmpty());
}

TEST_F(MainWindowPropertyDocks, ShapePropertiesDockMovesAShapeAndSetsACornerRadiusEachInOneUndoStep)
{
    ShapePropertiesWidget *dock = window->shapePropertiesDock;
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible()) << "hidden until asked for";
    RectShape *rect = rectAt({50.0f, 40.0f}, 10.0f, 5.0f, 0);
    appGlobals.document->addShape(rect, true);
    appGlobals.selection->setShapes({rect});
    // The selection is set directly in the globals, so the event is sent by hand to tell the docks
    // about it.
    sendLaserEvent(LaserEventType::SelectionChanged);
    openFromWindowMenu(dock);
    PropertyTreeItem *x = nullptr;
    // The wait doubles as the lookup: the lambda stores the row in x on each try, and x is valid
    // once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (x = dock->itemNamed(QStringLiteral("X Position"))) != nullptr; },
                                kWaitMs));
    auto *xBox = qobject_cast<QDoubleSpinBox *>(dock->tree()->editorOf(x));
    // qobject_cast gives null when the row's editor is some other kind of widget, so this also
    // checks the editor type.
    ASSERT_NE(xBox, nullptr);
    EXPECT_NEAR(xBox->value(), 50.0, kTol);

    const int before = undoSteps();
    typeInto(xBox, QStringLiteral("70"));
    // The row holds the centre, not an edge: the rectangle goes from x 40 to 60 to x 60 to 80, and
    // y must not move.
    EXPECT_NEAR(boundsOfShapes({rect}).center().x, 70.0f, kTol);
    EXPECT_NEAR(boundsOfShapes({rect}).center().y, 40.0f, kTol);
    // Two digits were typed, yet the whole entry has to make a single undo step.
    EXPECT_EQ(undoSteps(), before + 1);
    saveShot(dock, "shape_properties_dock.png");

    // The kind's own property goes through one grouped step; undo takes it back whole.
    PropertyTreeItem *radius = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (radius = dock->itemNamed(QStringLiteral("Corner Radius"))) != nullptr; }, kWaitMs));
    auto *radiusBox = qobject_cast<QDoubleSpinBox *>(dock->tree()->editorOf(radius));
    ASSERT_NE(radiusBox, nullptr);
    typeInto(radiusBox, QStringLiteral("2"));
    EXPECT_NEAR(rect->cornerRadius, 2.0f, kTol);
    EXPECT_EQ(undoSteps(), before + 2);
    // Takes back the radius only. X staying at 70 shows that the move was recorded as a separate
    // step.
    appGlobals.undoStack.undo();
    EXPECT_NEAR(rect->cornerRadius, 0.0f, kTol);
    EXPECT_NEAR(boundsOfShapes({rect}).center().x, 70.0f, kTol);

    // Undo of the move puts the shape back, and the dock shows it there.
    appGlobals.undoStack.undo();
    EXPECT_NEAR(boundsOfShapes({rect}).center().x, 50.0f, kTol);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Row and editor are looked up afresh on every try, so the check holds even if the
            // dock rebuilds its rows after the undo.
            PropertyTreeItem *item = dock->itemNamed(QStringLiteral("X Position"));
            auto *box = item ? qobject_cast<QDoubleSpinBox *>(dock->tree()->editorOf(item)) : nullptr;
            return box && std::abs(box->value() - 50.0) < kTol;
        },
        kWaitMs));

    // The view's Show Properties brings the dock back once closed.
    dock->hide();
    // trigger does nothing on a disabled action, so the enabled state is checked first to make a
    // failure clear.
    ASSERT_TRUE(window->ui->actionShow_Properties->isEnabled());
    window->ui->actionShow_Properties->trigger();
    EXPECT_TRUE(dock->isVisible());
}

// Each selection shows the rows its kinds share; a kind's own value is set in one step.
TEST_F(MainWindowPropertyDocks, ShapePropertiesDockShowsTheRowsTheSelectedKindsShare)
{
    ShapePropertiesWidget *dock = window->shapePropertiesDock;
    RectShape *rect = rectAt({50.0f, 40.0f}, 10.0f, 5.0f, 0);
    auto *polygon = new PolygonShape;
    polygon->halfWidth = 8.0f;
    polygon->halfHeight = 8.0f;
    polygon->sides = 5;
    polygon->cutSetting = cutSettingAt(0, false);
    polygon->setTransform(Matrix2x3::fromTranslation({120.0f, 40.0f}));
    auto *text = new TextShape;
    text->setText(QStringLiteral("Ada"));
    text->height = 10.0f;
    text->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(rect, true);
    appGlobals.document->addShape(polygon, true);
    appGlobals.document->addShape(text, true);
    auto *bitmap = new BitmapShape;
    QImage picture(40, 20, QImage::Format_Grayscale8);
    picture.fill(128);
    ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
    bitmap->cutSetting = cutSettingAt(0, true);
    appGlobals.document->addShape(bitmap, true);
    window->ui->actionShow_Properties->trigger();
    ASSERT_TRUE(dock->isVisible());

    // Rows in present must be found and those in absent must not; a row in neither list is not
    // checked. In the "both" case Width stays because the two kinds share it, while Corner Radius
    // and Sides belong to one kind each and drop out.
    struct Row
    {
        const char *name;
        QList<Shape *> selection;
        QStringList present;
        QStringList absent;
    };
    const Row rows[] = {
        {"rectangle", {rect}, {"X Position", "Rotation", "Corner Radius", "Power Scale"}, {"Sides", "Font"}},
        {"polygon", {polygon}, {"Sides", "Width"}, {"Corner Radius"}},
        {"both", {rect, polygon}, {"X Position", "Width", "Height", "Power Scale"}, {"Corner Radius", "Sides", "Rotation"}},
        {"text", {text}, {"Font", "Text Height", "Max Width", "Power Scale"}, {"Corner Radius", "Sides"}},
        {"text and rectangle", {text, rect}, {"X Position", "Power Scale"}, {"Font", "Max Width", "Corner Radius"}},
        {"image", {bitmap}, {"Width", "Height", "Gamma", "Contrast", "Brightness"}, {"Corner Radius", "Font"}},
        {"nothing", {}, {}, {"X Position", "Power Scale"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        appGlobals.selection->setShapes(row.selection);
        sendLaserEvent(LaserEventType::SelectionChanged);
        // A fixed pause rather than a polled wait: a row expected to be absent could be absent
        // before the dock has even refreshed, so polling for it would prove nothing.
        QTest::qWait(20);
        for (const QString &name : row.present)
            EXPECT_NE(dock->itemNamed(name), nullptr) << name.toStdString();
        for (const QString &name : row.absent)
            EXPECT_EQ(dock->itemNamed(name), nullptr) << name.toStdString();
    }

    // The last case of the table left nothing selected, so the polygon is selected again before
    // its row is looked up.
    appGlobals.selection->setShapes({polygon});
    sendLaserEvent(LaserEventType::SelectionChanged);
    PropertyTreeItem *sides = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sides = dock->itemNamed(QStringLiteral("Sides"))) != nullptr; }, kWaitMs));
    auto *sidesBox = qobject_cast<QSpinBox *>(dock->tree()->editorOf(sides));
    ASSERT_NE(sidesBox, nullptr);
    EXPECT_EQ(sidesBox->value(), 5);
    const int before = undoSteps();
    typeInto(sidesBox, QStringLiteral("8"));
    EXPECT_EQ(polygon->sides, 8);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_TRUE(appGlobals.document->modified);
    appGlobals.undoStack.undo();
    EXPECT_EQ(polygon->sides, 5);
    // Reads the editor found before the edit, so this relies on the dock updating that widget in
    // place instead of building a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidesBox->value() == 5; }, kWaitMs));

    // A text's height is one step of the text options' own kind.
    appGlobals.selection->setShapes({text});
    sendLaserEvent(LaserEventType::SelectionChanged);
    PropertyTreeItem *height = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (height = dock->itemNamed(QStringLiteral("Text Height"))) != nullptr; }, kWaitMs));
    auto *heightBox = qobject_cast<QDoubleSpinBox *>(dock->tree()->editorOf(height));
    ASSERT_NE(heightBox, nullptr);
    EXPECT_NEAR(heightBox->value(), 10.0, kTol);
    // Counted afresh, because the polygon's edit and undo have used the stack since the last
    // count.
    const int beforeText = undoSteps();
    typeInto(heightBox, QStringLiteral("15"));
    EXPECT_NEAR(text->height, 15.0f, kTol);
    EXPECT_EQ(undoSteps(), beforeText + 1);
    appGlobals.undoStack.undo();
    EXPECT_NEAR(text->height, 10.0f, kTol);
}

// An edit made in the dock, undone and redone from the Edit menu: the numeric tool bar shows the
// size and position the shape has after each, as it does after its own edits.
TEST_F(MainWindowPropertyDocks, UndoAndRedoOfADockEditRefreshTheNumericToolBar)
{
    ShapePropertiesWidget *dock = window->shapePropertiesDock;
    RectShape *rect = rectAt({50.0f, 40.0f}, 33.5f, 5.0f, 0);
    appGlobals.document->addShape(rect, true);
    appGlobals.selection->setShapes({rect});
    sendLaserEvent(LaserEventType::SelectionChanged);
    openFromWindowMenu(dock);
    QXYControl *size = window->sizeEdit;
    QXYControl *position = window->positionEdit;
    // The tool bar shows the full width, twice the half width of 33.5. Field 0 is the width here
    // and the x position in positionEdit.
    EXPECT_NEAR(size->value(0), 67.0f, kTol);
    // Empties the stack so that the Undo entry can reach only the edits made in the dock.
    appGlobals.undoStack.clear();

    struct Row
    {
        const char *property;
        const char *typed;
        QXYControl *bar;
        float before;
        float after;
    };
    // Each case ends undone, so the second one starts from the original width and position again.
    const Row rows[] = {
        {"Width", "80", size, 67.0f, 80.0f},
        {"X Position", "70", position, 50.0f, 70.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.property);
        PropertyTreeItem *item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (item = dock->itemNamed(QString::fromLatin1(row.property))) != nullptr; }, kWaitMs));
        auto *box = qobject_cast<QDoubleSpinBox *>(dock->tree()->editorOf(item));
        ASSERT_NE(box, nullptr);
        typeInto(box, QString::fromLatin1(row.typed));
        EXPECT_NEAR(row.bar->value(0), row.after, kTol) << "after the edit";
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->actionUndo);
        EXPECT_NEAR(row.bar->value(0), row.before, kTol) << "after Undo";
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->actionRedo);
        EXPECT_NEAR(row.bar->value(0), row.after, kTol) << "after Redo";
        // Shows that a redone edit can be undone once more, and leaves the rectangle as the next
        // case expects it.
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->actionUndo);
        EXPECT_NEAR(row.bar->value(0), row.before, kTol) << "after the second Undo";
    }
}

// The Window menu's entries of the two docks bring a dock that waits behind another tab to the
// front (and a hidden one back); a dock already in front is hidden, as a toggle does.
TEST_F(MainWindowPropertyDocks, WindowMenuEntriesBringTheirDockToTheFront)
{
    // The docks have different classes, so both are cast to QDockWidget to fit in one list.
    for (QDockWidget *dock : {static_cast<QDockWidget *>(window->shapePropertiesDock),
                              static_cast<QDockWidget *>(window->variableTextDock)}) {
        SCOPED_TRACE(dock->objectName().toStdString());
        QAction *entry = dock->toggleViewAction();
        ASSERT_TRUE(window->tabifiedDockWidgets(window->ui->dwCuts).contains(dock));
        // A dock behind another tab still reports isVisible, but no part of it is exposed; the
        // non-empty visible region tells the two states apart.
        const auto inFront = [dock] { return dock->isVisible() && !dock->visibleRegion().isEmpty(); };

        // Shown, but behind the layer list's tab.
        dock->show();
        window->ui->dwCuts->raise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inFront(); }, kWaitMs));
        // The entry is already checked although the dock is covered. A plain toggle would
        // therefore hide it, while the choice below must bring it forward.
        ASSERT_TRUE(entry->isChecked());
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, entry);
        EXPECT_TRUE(QTest::qWaitFor(inFront, kWaitMs)) << "behind a tab";
        EXPECT_TRUE(entry->isChecked());

        // In front: the entry hides it.
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, entry);
        // isHidden is true only for a dock that was really hidden, so one merely covered by
        // another tab does not pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dock->isHidden(); }, kWaitMs)) << "in front";
        EXPECT_FALSE(entry->isChecked());

        // Hidden: the entry shows it in front.
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, entry);
        EXPECT_TRUE(QTest::qWaitFor(inFront, kWaitMs)) << "hidden";
        EXPECT_TRUE(entry->isChecked());
        // Leaves the tab group without this dock, so it cannot cover the next one.
        dock->hide();
    }
}

TEST_F(MainWindowPropertyDocks, OptimizationSettingsPutPriorityFirstInOneUndoStepAndAPlannedJobFollows)
{
    DeviceDefinition device;
    device.Name = QStringLiteral("Optimisation test");
    device.Width = kBedWidth;
    device.Height = kBedHeight;
    testsupport::FakeProtocol fake;
    fake.generatedOutput = "G0 X0 Y0\n";
    appGlobals.device = &device;
    appGlobals.protocol = &fake;
    appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
    appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};

    // Layer 0 first by layer; by priority the second rectangle (lower cut order) comes first.
    RectShape *first = rectAt({40.0f, 50.0f}, 5.0f, 5.0f, 0);
    RectShape *second = rectAt({160.0f, 50.0f}, 5.0f, 5.0f, 1);
    // The two fields pull in opposite directions: cutOrder puts the second rectangle first (1
    // before 5), the layers' priority puts the first one first (0 before 1). The planned order
    // thus shows which criterion was applied first.
    first->cutOrder = 5;
    second->cutOrder = 1;
    first->cutSetting->priority = 0;
    second->cutSetting->priority = 1;
    appGlobals.document->addShape(first, true);
    appGlobals.document->addShape(second, true);
    UIPrefs &doc = appGlobals.document->uiPrefs;
    // Ranks count from 0 for the criterion applied first, and -1 leaves one out: here layer, then
    // priority, with grouping unused. doc is a reference, so later checks see what the dialog and
    // the undo write.
    doc.Optimize_ByLayer = 0;
    doc.Optimize_ByGroup = -1;
    doc.Optimize_ByPriority = 1;
    // Plans both rectangles over the whole bed and returns the centre x of the first shape in the
    // plan. An empty plan gives -1, which matches neither 40 nor 160. A new CutBuilder each time
    // keeps the plans independent.
    const auto firstPlannedX = [&] {
        CutBuilder plan;
        QList<Shape *> shapes{first, second};
        window->buildJob(shapes, Rect2(0, 0, kBedWidth, kBedHeight), JobKind::Prepare, 2, &plan, nullptr);
        return plan.output.isEmpty() ? -1.0f : boundsOfShapes({plan.output.first()}).center().x;
    };
    EXPECT_NEAR(firstPlannedX(), 40.0f, 1.0f);

    const int before = undoSteps();
    QPushButton *button = window->ui->pbOptimizationSettings;
    ASSERT_TRUE(button->isEnabled());
    bool shown = false;
    // Set up before the click, because the modal dialog keeps the click from returning until it
    // closes. The callback must therefore do all the work on the dialog and end with OK.
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<OptimizationSettingsDialog2 *>(modal);
        if (!dialog)
            return;
        shown = true;
        QListWidget *list = dialog->lwOrder;
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Order by Layer"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Order by Priority"));
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        list->setCurrentRow(1);
        QTest::mouseClick(dialog->pbMoveUp, Qt::LeftButton);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Order by Priority"));
        QTest::mouseClick(dialog->cbMakeDefault, Qt::LeftButton);
        saveShot(dialog, "optimization_settings.png");
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Fails here if the click opened no such dialog, since the checks inside the callback would
    // then have been skipped silently.
    ASSERT_TRUE(shown);
    // Priority was moved above layer, so the ranks swap to 0 and 1, while the unchecked group
    // stays at -1. Both changes share one undo step.
    EXPECT_EQ(doc.Optimize_ByPriority, 0);
    EXPECT_EQ(doc.Optimize_ByLayer, 1);
    EXPECT_EQ(doc.Optimize_ByGroup, -1);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_NEAR(firstPlannedX(), 160.0f, 1.0f);
    // Made the default: the preferences and what new projects start from.
    EXPECT_EQ(appGlobals.prefs->Optimize_ByPriority, 0);
    EXPECT_EQ(DocumentPrefs::optimizePrefs().Optimize_ByPriority, 0);

    appGlobals.undoStack.undo();
    EXPECT_EQ(doc.Optimize_ByLayer, 0);
    EXPECT_EQ(doc.Optimize_ByPriority, 1);
    EXPECT_NEAR(firstPlannedX(), 40.0f, 1.0f);
}

// The dialog's list gives ranks in its order to the checked criteria only.
TEST(OptimizationSettingsDialog2Values, RanksFollowTheListAndUncheckedCriteriaAreUnused)
{
    struct Case
    {
        const char *name;
        int32_t layer, group, priority;
    };
    // Used ranks run from 0 without gaps: "group first" stands for the list order group, layer,
    // priority, and a criterion used alone has rank 0.
    const Case cases[] = {
        {"layer then priority", 0, -1, 1},
        {"group first", 1, 0, 2},
        {"none", -1, -1, -1},
        {"priority alone", -1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UIPrefs in;
        in.Optimize_ByLayer = c.layer;
        in.Optimize_ByGroup = c.group;
        in.Optimize_ByPriority = c.priority;
        in.Optimize_RemoveOverlaps = true;
        in.Optimize_OverlapDist = 0.05f;
        in.Optimize_WhichDirection = 3;
        in.Optimize_CutSelected = true;
        OptimizationSettingsDialog2 dialog;
        dialog.setValues(in);
        // Starts from default values, so a setting the dialog does not hand back shows up as a
        // difference from in.
        UIPrefs out;
        dialog.getValues(out);
        EXPECT_EQ(out.Optimize_ByLayer, c.layer);
        EXPECT_EQ(out.Optimize_ByGroup, c.group);
        EXPECT_EQ(out.Optimize_ByPriority, c.priority);
        // CutSelected differs between the two records, so this can hold only because the
        // comparison leaves that field out.
        EXPECT_TRUE(sameOptimization(out, in));
        EXPECT_FALSE(out.Optimize_CutSelected) << "the job-selection choice is not the dialog's";
    }
}

} // namespace
