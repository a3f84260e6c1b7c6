// File > Export on a shown main window under a real X server: shapes picked with a rubber band
// in the design view, the name chosen by the file-dialog program's stand-in. The SVG is judged
// by xmllint and rsvg-convert, read back through the import command and compared with the
// exported outlines by Shapely. The test runs itself again under xvfb-run; skipped where
// xvfb-run, xdotool or the judges are missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "support/BooleanFixtures.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ShapelyCompare.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Works in two roles, told apart by this environment variable. Without it the fixture's tests skip
// themselves and MainWindowExportXvfbRun starts them again with the variable set. In that second
// run SetUp shows a real window and places three shapes at known view points, the tests pick them
// with mouse events and export them, and expectRoundTrip compares the file with the shapes.
const char *const kChildVariable = "KF_EXPORT_XVFB_CHILD";
constexpr int kShownMs = 5000;
constexpr int kSvgIndex = 2;
const QString kSvgFilter = QStringLiteral("SVG Files (*.svg)");
// Fine enough that flattening adds nothing near the round trip's tolerance.
constexpr double kFlattenTol = 1e-5;
// A hundred times the flattening tolerance, so a distance above it comes from the written or
// imported outline and not from the flattening.
constexpr double kRoundTripTol = 1e-3;

// Only the presence of the variable counts, not its value.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// One missing judge is enough, since expectRoundTrip runs both.
bool judgesMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty();
}

// Per case the rings of two shape sets; prints the Hausdorff distance of their boundaries.
const char *const kScript = R"PY(
from shapely.geometry import MultiLineString
for case in json.load(sys.stdin):
    a = MultiLineString([r + [r[0]] for r in case["a"]])
    b = MultiLineString([r + [r[0]] for r in case["b"]])
    print(boundary_distance(a, b, 0.05))
)PY";

// Puts the rings of all the shapes into one flat list, so how they are grouped or ordered does not
// affect the comparison. The script closes each ring by repeating its first point.
QJsonArray ringsJson(const QList<Shape *> &shapes)
{
    QJsonArray rings;
    for (Shape *s : shapes) {
        for (const QList<Point2> &ring : fixtures::ringsOf(s, kFlattenTol))
            rings.append(testsupport::pointsJson(ring));
    }
    return rings;
}

class MainWindowExportXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowExportXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>();
        window->move(100, 100);
        window->resize(1200, 800);
        window->show();
        // The view has its final size only once the window is up, and the shape positions below
        // are derived from that size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        dialog = std::make_unique<testsupport::ScriptedFileDialog>();
        appGlobals.prefs->LastExportPath = dir.path();
        appGlobals.prefs->LastExportType.clear();
        // The selection tool has to be active for a drag to draw a rubber band.
        window->on_actionSelect_triggered();

        // Placed from view points, so a rubber band over the left half takes the first two.
        const QPoint centre = view->rect().center();
        // The offsets fit the band of the first test, which spans x -330 to -40 and y -120 to 120
        // from the centre: (-250,-60) and (-120,60) lie inside, (150,0) to the right of it.
        const Point2 a = view->mapToScene(centre + QPoint(-250, -60));
        const Point2 b = view->mapToScene(centre + QPoint(-120, 60));
        const Point2 c = view->mapToScene(centre + QPoint(150, 0));
        rect = new RectShape;
        rect->halfWidth = 12.5f;
        rect->halfHeight = 7.25f;
        rect->cutSetting = cutSettingAt(0, false);
        rect->setTransform(Matrix2x3::fromTranslation(a));
        appGlobals.document->addShape(rect, true);
        // The raw pointer is released because the shape is handed to the document below; the test
        // keeps it only for comparing.
        circle = fixtures::circle(b, 6.0f).release();
        // A different layer from the rectangle's, so the selection that goes out spans two cut
        // settings.
        circle->cutSetting = cutSettingAt(1, false);
        appGlobals.document->addShape(circle, true);
        group = new GroupShape;
        // The second triangle starts 20 to the right of the first and each is 10 wide, so their
        // outlines stay apart.
        for (const Point2 at : {c, Point2{c.x + 20.0f, c.y + 5.0f}}) {
            PathShape *triangle =
                fixtures::polyline({at, Point2{at.x + 10.0f, at.y}, Point2{at.x + 3.0f, at.y + 8.0f}}, true).release();
            triangle->cutSetting = cutSettingAt(0, false);
            group->addChild(triangle, false);
        }
        appGlobals.document->addShape(group, true);
    }
    void TearDown() override
    {
        // No window was made if SetUp skipped or stopped early, so there is nothing to undo.
        if (!window)
            return;
        window->setSelection({});
        appGlobals.document->modified = false;
        dialog.reset();
        window.reset();
    }

    // Takes pixel positions in the view. The stop halfway makes the gesture arrive as a drag with
    // more than one move, as a hand would make it.
    void rubberBand(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    // The enabled state is checked, not forced, so the window has to offer Export by itself. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void runExportFromMenu()
    {
        ASSERT_TRUE(window->ui->actionExport->isEnabled());
        window->ui->actionExport->trigger();
    }
    // The SVG passes both judges and reads back through the import command as outlines
    // within the tolerance of the shapes'.
    void expectRoundTrip(const QString &path, const QList<Shape *> &exported)
    {
        // With --noout xmllint only parses, so exit code 0 means well-formed XML.
        const testsupport::ToolResult lint = testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
        const QString png = path + QStringLiteral(".png");
        const testsupport::ToolResult render =
            testsupport::runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, path});
        EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
        // An exit code of 0 alone would not show that a readable picture was produced.
        EXPECT_FALSE(QImage(png).isNull());

        // The file keeps no place on the bed: it is put back centred where the shapes were.
        Rect2 bounds = exported.first()->bounds();
        // Starts from the first shape's bounds, so the list must not be empty.
        for (Shape *s : exported)
            bounds.unite(s->bounds());
        const QPointF centre(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        // The returned shape is owned here and deleted at the end of the check.
        std::unique_ptr<Shape> imported(window->importShapeFile(path, centre, true));
        ASSERT_NE(imported, nullptr);
        const QJsonArray cases{QJsonObject{{"a", ringsJson(exported)}, {"b", ringsJson({imported.get()})}}};
        const testsupport::ShapelyRows rows = testsupport::runShapely(kScript, cases);
        ASSERT_TRUE(rows.error.isEmpty()) << rows.error.toStdString();
        ASSERT_EQ(rows.rows.size(), 1);
        // A row without a value counts as 1.0, far above the tolerance, so a missing result fails
        // instead of passing as distance 0.
        EXPECT_LT(rows.rows.first().value(0, 1.0), kRoundTripTol);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    // Declared after the boxes it refers to, so it is destroyed before them.
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<testsupport::ScriptedFileDialog> dialog;
    // This and the shape pointers below do not own anything and must not be used after TearDown
    // has reset the window.
    EditWindow *view = nullptr;
    RectShape *rect = nullptr;
    PathShape *circle = nullptr;
    GroupShape *group = nullptr;
};

TEST_F(MainWindowExportXvfb, TheSelectionGoesOutAsAnSvgThatReadsBackAsTheSameOutlines)
{
    const QPoint centre = view->rect().center();
    rubberBand(centre + QPoint(-330, -120), centre + QPoint(-40, 120));
    // Compared with order, and it also proves that the band left the group out.
    ASSERT_EQ(window->currentSelection().shapes, (QList<Shape *>{rect, circle}));

    // Given without an extension; the file is expected under the name completed with .svg.
    const QString path = dir.filePath(QStringLiteral("selected"));
    dialog->choose(path, kSvgIndex);
    runExportFromMenu();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(dialog->request().value("T"), QStringLiteral("Export selected vectors to file"));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".svg")));
    expectRoundTrip(path + QStringLiteral(".svg"), {rect, circle});
    // Exporting must not change what is selected.
    EXPECT_EQ(window->currentSelection().shapes, (QList<Shape *>{rect, circle}));
}

TEST_F(MainWindowExportXvfb, NothingSelectedExportsEveryShapeAndTheNextExportStartsWhereThisOneEnded)
{
    // A click on empty space clears the selection.
    window->setSelection({rect});
    // The selection was set by code first, so the click has something to clear. 300 pixels below
    // the centre is well under the three shapes.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center() + QPoint(0, 300));
    ASSERT_TRUE(window->currentSelection().shapes.isEmpty());

    // A different folder from the one SetUp stored, so finding it in the next request shows that
    // the export remembered it.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = elsewhere.filePath(QStringLiteral("design.svg"));
    dialog->choose(path, kSvgIndex);
    runExportFromMenu();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(dialog->request().value("T"), QStringLiteral("Export project vectors to file"));
    expectRoundTrip(path, {rect, circle, group});

    // The second run is cancelled because only its request matters.
    dialog->cancel();
    runExportFromMenu();
    const QMap<QString, QString> next = dialog->request();
    ASSERT_FALSE(next.isEmpty());
    // The index is looked up in the offered filters; -1 for no preselection would give an empty
    // string and fail.
    EXPECT_EQ(dialog->requestFilters().value(next.value("I").toInt()), kSvgFilter);
    EXPECT_EQ(dialog->requestFolder(), elsewhere.path());
}

// A plain test without the fixture, so no window is made in the outer process.
TEST(MainWindowExportXvfbRun, UnderARealXServer)
{
    // Keeps the inner run from starting another one.
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    if (judgesMissing())
        GTEST_SKIP() << "xmllint or rsvg-convert is not installed (scripts/install-deps.sh installs them)";
    // The dot after the suite's name keeps this test, whose suite ends in Run, out of the pattern.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowExportXvfb.*"));
}

} // namespace
