// The Frame button of the real window on a real X server, with the GRBL driver talking to
// grbl-sim behind an emulated USB serial adapter: a 40 x 30 mm rectangle in Absolute Coords is
// traced corner by corner, every line the frame sends is answered "ok", the head ends where the
// frame began, and with the Fire toggle off no spindle command goes out. The test runs itself
// again under xvfb-run; skipped without the simulator (KF_GRBL_SIM) or the X tools.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

const bool kReexec = testsupport::grblSimReexec();
const char *const kChildVariable = "KF_FRAMING_GRBLSIM_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

using XY = testsupport::GrblSimXY;
using testsupport::grblSimNear;

// The points the program's absolute moves end on, in order.
QList<XY> movesOf(const QList<QByteArray> &lines)
{
    static const QRegularExpression word(QStringLiteral("([XY])(-?[0-9.]+)"));
    QList<XY> out;
    XY at;
    for (const QByteArray &line : lines) {
        bool moved = false;
        auto it = word.globalMatch(QString::fromLatin1(line));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            (m.captured(1) == QLatin1String("X") ? at.x : at.y) = m.captured(2).toDouble();
            moved = true;
        }
        if (moved)
            out.append(at);
    }
    return out;
}

} // namespace

TEST(MainWindowFramingGrblSimXvfb, RunsUnderXvfb)
{
    (void)kReexec;
    if (inChild())
        GTEST_SKIP() << "the run under xvfb-run itself";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowFramingGrblSimXvfb.FrameTracesTheRectangle"));
}

TEST(MainWindowFramingGrblSimXvfb, FrameTracesTheRectangle)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowFramingGrblSimXvfb.RunsUnderXvfb)";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;

    auto window = std::make_unique<MainWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();
    appGlobals.rotaryStateRead = true;
    appGlobals.workspace.workspaceSize = {rig.device.Width, rig.device.Height};
    appGlobals.workspace.machineSize = {rig.device.Width, rig.device.Height};
    appGlobals.toolModel.settings()->setJogSpeed(100.0f, nullptr);
    appGlobals.toolModel.state()->setFiring(false, nullptr);
    ASSERT_EQ(window->startFromMode(), JobSetup::StartFromAbsoluteCoords);

    auto *rect = new RectShape; // x 30..70, y 25..55
    rect->halfWidth = 20.0f;
    rect->halfHeight = 15.0f;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation({50, 40}));
    appGlobals.document->addShape(rect, true);

    const int64_t mark = rig.relay().hostLineMark();
    const auto before = rig.relay().counts();
    window->ui->pbFrame->setEnabled(true);
    QTest::mouseClick(window->ui->pbFrame, Qt::LeftButton);

    const QList<XY> corners{{30, 55}, {70, 55}, {70, 25}, {30, 25}};
    QList<QByteArray> lines;
    const bool allSent = testsupport::waitUntil(
        [&] {
            lines = rig.relay().hostLines(mark);
            const QList<XY> moves = movesOf(lines);
            return moves.size() >= 5 && rig.jobDone(0);
        },
        testsupport::grblSimBudgetMs(10.0));
    ASSERT_TRUE(allSent) << "the simulator saw: " << QByteArray(lines.join(" | ")).constData();

    const auto after = rig.relay().counts();
    EXPECT_EQ(after.oks - before.oks, after.linesSent - before.linesSent);
    EXPECT_EQ(after.errors, before.errors);
    EXPECT_EQ(after.alarms, before.alarms);
    static const QRegularExpression spindleOn(QStringLiteral("\\bM0*3\\b"));
    for (const QByteArray &line : lines)
        EXPECT_FALSE(QString::fromLatin1(line).contains(spindleOn)) << line.constData();

    // Around the four corners and back to the one it entered at.
    const QList<XY> moves = movesOf(lines);
    for (const XY &corner : corners) {
        const bool visited = std::any_of(moves.cbegin(), moves.cend(), [&](XY m) { return grblSimNear(m, corner); });
        EXPECT_TRUE(visited) << corner.x << ", " << corner.y;
    }
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_TRUE(grblSimNear(moves.first(), moves.last()));
    std::optional<XY> at;
    const bool ended = testsupport::waitUntil(
        [&] {
            const QByteArray report = rig.statusReport();
            at = testsupport::grblSimReportedPosition(report);
            return report.startsWith("<Idle") && at && grblSimNear(*at, moves.first());
        },
        testsupport::grblSimBudgetMs(10.0));
    EXPECT_TRUE(ended) << (at ? at->x : -1) << ", " << (at ? at->y : -1);

    appGlobals.document->modified = false;
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    window.reset();
}
