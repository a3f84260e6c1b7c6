// Print and cut in a shown main window on a real X server, driven with the mouse and the
// hotkeys over a recording driver whose head position the test moves: the targets clicked in
// the view, Alt+1, Alt+2 and Alt+3 (then Alt+4), and each job saved for a GRBL machine through
// the job builder and read back by LinuxCNC's rs274. The cut must cover the design's bounds as
// numpy moves them onto the print, and after Reset the design's own bounds. The view with the
// aligned targets and the status line is kept as a screenshot under screenshots/. The test runs
// itself again under xvfb-run; skipped where xvfb-run, xdotool, rs274 or numpy is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutAlignment.h"
#include "document/shapes/RectShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/FakeProtocol.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Both tests lean on this name: runUnderXvfb is handed it for the second run, and inChild looks it
// up. Setting it by hand makes the click test run on whatever display is there.
const char *const kChildVariable = "KF_PRINT_AND_CUT_XVFB_CHILD";
// Room for the rounding of coordinates written as text and of float geometry. It stays far below
// the millimetres by which the scaled and unscaled results differ, so a mix-up of the two still
// fails.
constexpr double kExtentTol = 0.01; // mm

bool inChild()
{
    // Presence alone counts, so an empty value also marks the child.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Makes two of the window's methods callable from the test, which swaps the device and driver
// globals after the window is built and so has to refresh the mode and the start-from choices
// itself.
class PncWindow : public MainWindow
{
public:
    using MainWindow::applyUiMode;
    using MainWindow::refillStartFromChoices;
};

// The rectangle is centred on its own origin and placed by the translation alone: {90, 60} with
// halves 60 and 40 covers x 30 to 150 and y 20 to 100. The caller holds the raw pointer until it
// is added to the document.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

struct Extents
{
    // Starts inside out, the minimum at the largest double and the maximum at its negative, so the
    // first point added sets all four bounds. The later initialisers read minX, which must
    // therefore stay declared first.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    int moves = 0;
    void add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // The count tells an empty result from a real one, as the bounds mean nothing while it is
        // 0.
        ++moves;
    }
};

// The bounds of the design's corners once moved by the two-point similarity, built by hand.
const QByteArray kBoundsScript = R"PY(
import json, sys
import numpy as np

q = json.load(sys.stdin)
pts = np.array(q["corners"], dtype=float)
if q["aligned"]:
    d1, d2, m1, m2 = (np.array(q[k], dtype=float) for k in ("d1", "d2", "m1", "m2"))
    v, w = d2 - d1, m2 - m1
    s = np.linalg.norm(w) / np.linalg.norm(v) if q["scaled"] else 1.0
    t = np.arctan2(w[1], w[0]) - np.arctan2(v[1], v[0])
    L = s * np.array([[np.cos(t), -np.sin(t)], [np.sin(t), np.cos(t)]])
    pts = (pts - d1) @ L.T + m1
json.dump([pts[:, 0].min(), pts[:, 1].min(), pts[:, 0].max(), pts[:, 1].max()], sys.stdout)
)PY";

const QRegularExpression kNumber(QStringLiteral("-?\\d+(\\.\\d+)?"));

// Borrows the window, device and fake by reference; they must outlive it. One run serves one case,
// with extents the caller supplies fresh.
class PrintAndCutRun
{
public:
    PrintAndCutRun(PncWindow &w, DeviceDefinition &d, FakeProtocol &f) : window(w), device(d), fake(f) {}

    // The job saved with the GRBL driver in the fake's place, its feed and traverse extents
    // as rs274 reads them.
    void saveAndRead(const QString &rs274, Extents &cut, Extents &travel)
    {
        Protocol_GRBL grbl(&device);
        appGlobals.protocol = &grbl;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("job.gc"));
        ScriptedMessageBoxes boxes;
        // The one scripted file answer feeds the save dialog, so the job lands in the temporary
        // folder with nobody at the screen.
        boxes.fileAnswers = {{path}};
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes;
        ASSERT_TRUE(window.collectOutputShapes(shapes));
        Rect2 bounds;
        ASSERT_TRUE(window.computeOutputBounds(bounds, true, false));
        window.runJob(shapes, bounds, JobKind::Save, nullptr, nullptr);
        // The fake goes back once the job is written: the window outlives grbl, which is a local
        // of this call, and the next case presses its hotkey with the recording driver in place.
        appGlobals.protocol = &fake;
        // A saved job should raise no message, so each box shown is reported with its text as a
        // failure.
        for (const auto &s : boxes.shown)
            ADD_FAILURE() << "box: " << s.title.toStdString() << ": " << s.text.toStdString();

        const testsupport::ToolResult r = testsupport::runTool(
            rs274, {QStringLiteral("-g"), path, dir.filePath(QStringLiteral("canon.txt"))}, {}, 60000, dir.path());
        ASSERT_TRUE(r.started);
        // rs274 answers 0 on a syntax error too: its words are the judge.
        EXPECT_FALSE(QString::fromUtf8(r.out + r.err).contains(QLatin1String("error"), Qt::CaseInsensitive))
            << (r.out + r.err).toStdString();
        QFile canon(dir.filePath(QStringLiteral("canon.txt")));
        ASSERT_TRUE(canon.open(QIODevice::ReadOnly));
        for (const QByteArray &raw : canon.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            // Straight feeds are cuts and straight traverses are travels; other canonical calls,
            // arcs among them, are passed over. That is enough for a design of plain rectangles.
            const bool feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            if (!feed && !line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
                continue;
            // Matching starts at the parenthesis because the text before it can hold numbers of
            // its own, such as line numbers. The first two numbers after it are X and Y; the rest
            // are ignored.
            auto it = kNumber.globalMatch(line.mid(line.indexOf(QLatin1Char('('))));
            ASSERT_TRUE(it.hasNext());
            const double x = it.next().captured(0).toDouble();
            ASSERT_TRUE(it.hasNext());
            const double y = it.next().captured(0).toDouble();
            (feed ? cut : travel).add(x, y);
        }
    }

    PncWindow &window;
    DeviceDefinition &device;
    FakeProtocol &fake;
};

QJsonArray xy(Point2 p)
{
    return {double(p.x), double(p.y)};
}

TEST(MainWindowPrintAndCutXvfb, ClickedTargetsAndTheHotkeysLandTheSavedJobOnThePrint)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowPrintAndCutXvfbRun)";
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the job is not checked";
    // Both scratch folders are set up before the window and, as locals of the outer scope, are
    // torn down after it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // The alignment is shared by the whole process, so targets left by an earlier test would leak
    // in. It is reset again at the end for the same reason.
    printAndCutAlignment().reset();

    DeviceDefinition device;
    device.Name = QStringLiteral("GRBL print and cut");
    device.Width = 300.0f;
    device.Height = 200.0f;
    FakeProtocol fake;
    {
        PncWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        window.activateWindow();
        // Hotkeys reach a window's actions only while that window is active, and activation on an
        // X server arrives later as an event.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &window, 5000);
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.workspace.workspaceSize = {300, 200};
        appGlobals.workspace.machineSize = {300, 200};
        window.refillStartFromChoices();
        // The print-and-cut menu, and with it its hotkeys, is there for a device that moves its head.
        window.applyUiMode(false);
        ASSERT_TRUE(window.ui->menuPrint_and_Cut->menuAction()->isEnabled());
        // Starts from mode 0 so that finding mode 2 after Alt+3 proves that aligning switched it.
        window.setStartFromMode(0, false);
        ASSERT_EQ(window.startFromMode(), 0);

        // A frame with a registration mark near two of its corners.
        const Point2 d1{40, 30}, d2{140, 90};
        // With a half size of 3 the marks span 37 to 43 and 137 to 143 in x, well inside the
        // frame. The frame's four corners are thus the bounds of the whole design.
        const float mark = 3.0f;
        RectShape *frame = rectAt({90, 60}, 60, 40);
        RectShape *firstMark = rectAt(d1, mark, mark);
        RectShape *secondMark = rectAt(d2, mark, mark);
        for (RectShape *r : {frame, firstMark, secondMark})
            appGlobals.document->addShape(r, true);
        window.ewEdit->update();
        QJsonArray corners;
        for (Point2 c : {Point2{30, 20}, Point2{150, 20}, Point2{150, 100}, Point2{30, 100}})
            corners.append(xy(c));

        // The head positions for the two marks. From d1 to d2 is (100, 60), length 116.62; from m1
        // to m2 is (65.2, 91.5), length 112.35. The print is thus turned by about 23.6 degrees and
        // scaled by about 0.963, so rotation, shift and scale are all exercised.
        const Point2 m1{60, 20}, m2{125.2f, 111.5f};
        // Clicks a point on a mark's outline, (43, 30) for the first, turned from design to view
        // coordinates. No modifier is held, so the second click must replace the first selection,
        // not add to it. A failed ASSERT leaves only this lambda.
        const auto clickMark = [&](Point2 edge, Shape *expected) {
            const QPoint at = window.ewEdit->mapToView(edge).toPoint();
            QTest::mouseClick(window.ewEdit, Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_EQ(appGlobals.selection->size(), 1);
            ASSERT_EQ(appGlobals.selection->shapes.first(), expected);
        };
        const auto press = [&](Qt::Key key) { QTest::keyClick(&window, key, Qt::AltModifier); };

        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        Ui_MainWindow &ui = *window.ui;
        // Order matters for each target: the head position and the selected mark must both be in
        // place before the hotkey that records them.
        fake.reportedPosition = AxisPosition(m1.x, m1.y);
        clickMark({d1.x + mark, d1.y}, firstMark);
        press(Qt::Key_1);
        fake.reportedPosition = AxisPosition(m2.x, m2.y);
        clickMark({d2.x + mark, d2.y}, secondMark);
        press(Qt::Key_2);
        press(Qt::Key_3);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_TRUE(ui.actionSet_First_Target_Position->isChecked());
        EXPECT_TRUE(ui.actionSet_Second_Target_Position->isChecked());
        EXPECT_TRUE(ui.actionAlign_Output_to_Targets->isChecked());
        EXPECT_FALSE(ui.actionAlign_Output_to_Targets_no_scaling->isChecked());
        EXPECT_TRUE(ui.lsLaserStatus->text().contains(QStringLiteral("Print and Cut (scaled)")))
            << ui.lsLaserStatus->text().toStdString();
        EXPECT_EQ(window.startFromMode(), 2);
        EXPECT_EQ(ui.cbCutOrigin->currentText(), QStringLiteral("Absolute Coords"));
        // Lets pending events run, so the repaint with the aligned targets is done before the
        // screenshot.
        QTest::qWait(50);
        testsupport::keepWidgetShot(&window, "printandcut_aligned.png");

        struct Case
        {
            const char *label;
            Qt::Key key; // pressed first; 0 for Reset Print Cut
            bool aligned;
            bool scaled;
        };
        // The first case presses Alt+3 again while already aligned, so the action must stay
        // checked and not toggle off. Expected bounds are about (24.21, 7.32) to (160.99, 124.18)
        // scaled, (22.85, 6.84) to (164.83, 128.14) unscaled, and (30, 20) to (150, 100) after
        // Reset.
        const Case cases[] = {
            {"Alt+3, scaled", Qt::Key_3, true, true},
            {"Alt+4, without scaling", Qt::Key_4, true, false},
            {"after Reset", Qt::Key(0), false, false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.label);
            if (c.key)
                press(c.key);
            else
                ui.actionReset_Print_Cut->trigger();
            EXPECT_EQ(ui.actionAlign_Output_to_Targets->isChecked(), c.aligned && c.scaled);
            EXPECT_EQ(ui.actionAlign_Output_to_Targets_no_scaling->isChecked(), c.aligned && !c.scaled);
            // Reset drops the alignment but leaves the start-from mode at absolute coordinates,
            // which the last comparison with the design's own position depends on.
            EXPECT_EQ(window.startFromMode(), 2);
            const QJsonObject query{{"corners", corners}, {"aligned", c.aligned}, {"scaled", c.scaled},
                                    {"d1", xy(d1)}, {"d2", xy(d2)}, {"m1", xy(m1)}, {"m2", xy(m2)}};
            const testsupport::ToolResult r = testsupport::runPython(kBoundsScript, QJsonDocument(query).toJson());
            if (!r.started || r.err.contains("ModuleNotFoundError"))
                GTEST_SKIP() << "python3 with numpy is not installed";
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const QJsonArray want = QJsonDocument::fromJson(r.out).array();
            ASSERT_EQ(want.size(), 4);

            Extents cut, travel;
            PrintAndCutRun run(window, device, fake);
            run.saveAndRead(rs274, cut, travel);
            // Also catches a saveAndRead that gave up early, since an ASSERT inside it ends that
            // function and not this test.
            ASSERT_GT(cut.moves, 0);
            EXPECT_NEAR(cut.minX, want[0].toDouble(), kExtentTol);
            EXPECT_NEAR(cut.minY, want[1].toDouble(), kExtentTol);
            EXPECT_NEAR(cut.maxX, want[2].toDouble(), kExtentTol);
            EXPECT_NEAR(cut.maxY, want[3].toDouble(), kExtentTol);
            // The travels stay within the job, but for the way from and back to (0, 0).
            ASSERT_GT(travel.moves, 0);
            // All expected minima here are positive, so the lower bound comes out as 0, the start
            // point. The upper bounds are only limits, as a travel need not reach the far edge.
            EXPECT_NEAR(travel.minX, std::min(want[0].toDouble(), 0.0), kExtentTol);
            EXPECT_NEAR(travel.minY, std::min(want[1].toDouble(), 0.0), kExtentTol);
            EXPECT_LE(travel.maxX, want[2].toDouble() + kExtentTol);
            EXPECT_LE(travel.maxY, want[3].toDouble() + kExtentTol);
        }
        // The added shapes count as changes; clearing the flag keeps them from holding up the
        // close.
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
        appGlobals.selection->clear();
        // Device and driver are locals of this test, so the globals let go of them before they
        // vanish.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
    }
    printAndCutAlignment().reset();
}

TEST(MainWindowPrintAndCutXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this suite out of the second run, as its name goes on with "Run"
    // there. The screen is larger than the 1400 by 900 window, so the whole view can be clicked.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowPrintAndCutXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
