// The run-time estimate as the operator meets it: the real window (offscreen) with a real GRBL
// driver over TCP and the scripted GRBL behind a loopback socket, which reports its settings
// ($$) as GRBL does. File > Preview's "Total time estimated" and the status line's time after
// the elapsed one while the job runs from Start are one figure, which does not count down, and
// it holds the job's closing move to the device's finish position (on by default).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "planning/JobEstimate.h"
#include "planning/MotionSimulator.h"
#include "support/GCodeWorkerWaits.h"
#include "support/LoopbackPeer.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using testsupport::ScriptedGrblPeer;

constexpr int kStartupMs = 8000;
constexpr int kJobMs = 20000;
constexpr int kHeldMs = 6000; // the first cut is answered after this: the job runs meanwhile
constexpr int kTcpReceiveBuffer = 128;
const QByteArray kCutPrefix = QByteArrayLiteral("G1 ");
// A GRBL of 250 steps per mm, 100 mm/s and 1000 mm/s² on X and Y, in laser mode.
const QList<QByteArray> kSettings = {"$11=0.010", "$32=1",     "$100=250.000", "$101=250.000", "$110=6000.000",
                                     "$111=6000.000", "$120=1000.000", "$121=1000.000", "ok"};

struct Controller
{
    Controller()
    {
        model.modelMotion = true;
        model.receiveBuffer = kTcpReceiveBuffer;
        model.answers.insert("$$", kSettings);
        model.slowPrefix = kCutPrefix;
        model.slowMs = kHeldMs;
        socket.setServer([this](const QByteArray &received, bool opened) { return model.serve(received, opened); });
    }
    ScriptedGrblPeer model;
    testsupport::LoopbackPeer socket;
};

// "h:mm:ss" in seconds.
int secondsOf(const QString &clock)
{
    const QStringList parts = clock.split(QLatin1Char(':'));
    int s = 0;
    for (const QString &p : parts)
        s = s * 60 + p.toInt();
    return s;
}

class MainWindowEstimateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        appGlobals.displayUnits.setKind(0);
        // Far from the finish at the bed's corner: the way back is a good part of the job.
        auto *r = new RectShape;
        r->halfWidth = 20.0f;
        r->halfHeight = 10.0f;
        r->cutSetting = cutSettingAt(0, false);
        r->setTransform(Matrix2x3::fromTranslation({300.0f, 200.0f}));
        appGlobals.document->addShape(r, true);

        controller = std::make_unique<Controller>();
        device = std::make_unique<DeviceDefinition>();
        device->Name = QStringLiteral("GRBL");
        device->DisplayName = QStringLiteral("Estimate test");
        device->connectionKind = ConnectionKindId::TCP;
        device->Info = QStringLiteral("127.0.0.1");
        device->Width = 400.0f;
        device->Height = 300.0f;
        device->Settings.insert(QStringLiteral("NetworkPort"), controller->socket.port());
        appGlobals.device = device.get();
        window->activateDevice(device.get(), QString(), true);
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
    }
    void TearDown() override
    {
        if (window)
            window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        device.reset();
        controller.reset();
        appGlobals.document->modified = false;
        window.reset();
    }

    Protocol_GCode_Base *driver() const { return dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol); }

    bool pumpUntil(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            QCoreApplication::processEvents();
            window->housekeepingSteps();
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
    }
    QString status() const { return window->ui->lsLaserStatus->text(); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<Controller> controller;
    std::unique_ptr<DeviceDefinition> device;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowEstimateTest, PreviewAndTheRunningJobShowOneWholeJobFigure)
{
    ASSERT_TRUE(pumpUntil([this] { return driver() && testsupport::workerStartedUp(*driver()); }, kStartupMs));
    MotionSimSettings limits;
    ASSERT_TRUE(pumpUntil([&] { return driver()->ControllerMotionLimits(limits); }, kStartupMs))
        << "the controller's settings were not read";

    // File > Preview, through its menu entry; the dialog is read and closed from inside it.
    float previewTime = -1.0f;
    float withoutClosingMove = -1.0f;
    QString stats;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        script.stop();
        previewTime = dialog->view()->totalTime;
        stats = dialog->form().lblCutStats->text();
        MotionSimulator sim;
        setUpJobSimulator(sim, dialog->view()->plan, device.get(), appGlobals.protocol, Point2());
        EXPECT_TRUE(sim.hasFinishPoint);
        sim.hasFinishPoint = false;
        withoutClosingMove = sim.run();
        dialog->reject();
    });
    script.start(20);
    window->ui->actionPreview->trigger();
    ASSERT_GT(previewTime, 0.0f) << "no preview came up";
    EXPECT_TRUE(stats.contains(QStringLiteral("Total time estimated: ") + formatJobTime(previewTime)))
        << stats.toStdString();
    // From the rectangle, 280 mm or more along X, back to 0, 0 at no more than 100 mm/s along
    // X: the way takes 2.8 s or more.
    EXPECT_GE(previewTime - withoutClosingMove, 280.0f / 100.0f);

    // Start, through its button: the job runs, its first cut held by the controller.
    window->ui->pbStart->setEnabled(true);
    QTest::mouseClick(window->ui->pbStart, Qt::LeftButton);
    static const QRegularExpression timed(QStringLiteral("(\\d+:\\d\\d:\\d\\d) / (\\d+:\\d\\d:\\d\\d)$"));
    QRegularExpressionMatch first;
    ASSERT_TRUE(pumpUntil([&] { return (first = timed.match(status())).hasMatch(); }, kJobMs))
        << "the status line reads \"" << status().toStdString() << "\"";
    EXPECT_EQ(secondsOf(first.captured(2)), int(previewTime)) << status().toStdString();
    // A second and more on, the same figure beside a later elapsed time.
    QRegularExpressionMatch later;
    ASSERT_TRUE(pumpUntil(
        [&] {
            later = timed.match(status());
            return later.hasMatch() && secondsOf(later.captured(1)) >= secondsOf(first.captured(1)) + 1;
        },
        kJobMs))
        << "the status line reads \"" << status().toStdString() << "\"";
    EXPECT_EQ(later.captured(2), first.captured(2)) << status().toStdString();

    const uint64_t endsBefore = driver()->LastJobEnd().serial;
    window->ui->pbStop->setEnabled(true);
    QTest::mouseClick(window->ui->pbStop, Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] { return driver()->LastJobEnd().serial > endsBefore; }, kJobMs));
}
