// The whole job road of a GRBL machine on a real X server: an SVG drawing imported into the
// real window, Start clicked from outside with xdotool, and grbl-sim behind an emulated USB
// serial adapter running the job. Every line is answered "ok" and none "error:", the planner's
// window of 127 bytes is never overrun, the simulated head ends where the job ends, the status
// line reports the finished stream and the job log gets its one line, which says so. The test
// runs itself again under xvfb-run; skipped without the simulator (KF_GRBL_SIM) or the X tools.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/JobLog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

const bool kReexec = testsupport::grblSimReexec();
const char *const kChildVariable = "KF_JOB_GRBLSIM_XVFB_CHILD";
// GRBL's serial receive buffer, which a buffered stream must never overrun.
constexpr int kGrblRxBufferBytes = 127;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with its import reachable, as the drop and the Import command reach it.
class JobWindow : public MainWindow
{
public:
    using MainWindow::importIntoDocument;
};

using XY = testsupport::GrblSimXY;
using testsupport::grblSimNear;

// Where the absolute moves of the sent lines leave the head.
std::optional<XY> lastPoint(const QList<QByteArray> &lines)
{
    static const QRegularExpression word(QStringLiteral("([XY])(-?[0-9.]+)"));
    std::optional<XY> at;
    XY p;
    for (const QByteArray &line : lines) {
        auto it = word.globalMatch(QString::fromLatin1(line));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            (m.captured(1) == QLatin1String("X") ? p.x : p.y) = m.captured(2).toDouble();
            at = p;
        }
    }
    return at;
}

QList<QByteArray> jobLogLines()
{
    QFile file(JobLog::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    return lines;
}

} // namespace

TEST(MainWindowJobGrblSimXvfb, RunsUnderXvfb)
{
    (void)kReexec;
    if (inChild())
        GTEST_SKIP() << "the run under xvfb-run itself";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowJobGrblSimXvfb.ImportedDrawingRunsToTheEnd"));
}

TEST(MainWindowJobGrblSimXvfb, ImportedDrawingRunsToTheEnd)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowJobGrblSimXvfb.RunsUnderXvfb)";
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    testsupport::GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString svg = folder.filePath(QStringLiteral("plate.svg"));
    {
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='60mm' height='40mm' viewBox='0 0 60 40'>"
                "<rect x='5' y='5' width='50' height='30' fill='none' stroke='#000'/>"
                "<circle cx='30' cy='20' r='8' fill='none' stroke='#000'/></svg>");
    }

    auto window = std::make_unique<JobWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();
    rig.driver->messageCallback = window.get();
    appGlobals.rotaryStateRead = true;
    appGlobals.workspace.workspaceSize = {rig.device.Width, rig.device.Height};
    appGlobals.workspace.machineSize = {rig.device.Width, rig.device.Height};
    appGlobals.prefs->SaveJobLog = true;
    ASSERT_TRUE(window->importIntoDocument(svg, QPointF(), false));
    ASSERT_NE(appGlobals.document->firstShape(), nullptr);
    const qsizetype logBefore = jobLogLines().size();

    const int64_t mark = rig.relay().hostLineMark();
    const auto before = rig.relay().counts();
    QPushButton *start = window->ui->pbStart;
    start->setEnabled(true);
    window->activateWindow();
    const QPoint centre = start->mapToGlobal(start->rect().center());
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                                    QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")}),
              0);

    QList<QByteArray> lines;
    const bool done = testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            lines = rig.relay().hostLines(mark);
            return lines.size() > 3 && rig.jobDone(0);
        },
        testsupport::grblSimBudgetMs(60.0));
    ASSERT_TRUE(done) << "the simulator saw " << lines.size() << " lines";

    const auto after = rig.relay().counts();
    EXPECT_EQ(after.oks - before.oks, after.linesSent - before.linesSent);
    EXPECT_EQ(after.errors, before.errors);
    EXPECT_EQ(after.alarms, before.alarms);
    EXPECT_LE(after.maxBytesInFlight, kGrblRxBufferBytes);

    const std::optional<XY> end = lastPoint(lines);
    ASSERT_TRUE(end.has_value());
    std::optional<XY> at;
    const bool arrived = testsupport::waitUntil(
        [&] {
            const QByteArray report = rig.statusReport();
            at = testsupport::grblSimReportedPosition(report);
            return report.startsWith("<Idle") && at && grblSimNear(*at, *end);
        },
        testsupport::grblSimBudgetMs(10.0));
    EXPECT_TRUE(arrived) << (at ? at->x : -1) << ", " << (at ? at->y : -1) << " against " << end->x << ", "
                         << end->y;

    // The finished stream reaches the status line through the window's message queue, and the
    // job log line is written once the driver has told how the job ended.
    const qsizetype logWanted = logBefore == 0 ? 2 : logBefore + 1;
    const bool reported = testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return window->statusLabel2->text().startsWith(QLatin1String("Stream completed"))
                   && jobLogLines().size() >= logWanted;
        },
        5000);
    EXPECT_TRUE(reported) << window->statusLabel2->text().toStdString();
    const QList<QByteArray> log = jobLogLines();
    ASSERT_EQ(log.size(), logWanted) << "header and one line, or one more line";
    EXPECT_TRUE(log.last().endsWith(JobLog::field(window->statusLabel2->text()).toUtf8()))
        << "the entry's result is the ending the status line shows: " << log.last().toStdString();

    testsupport::keepWidgetShot(window.get(), "job_grblsim_finished.png");

    appGlobals.document->modified = false;
    rig.driver->messageCallback = &rig.messages;
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    window.reset();
}
