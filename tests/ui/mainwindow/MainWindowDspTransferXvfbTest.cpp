// The main window's Start button and Run file entry against a Ruida controller emulated over UDP
// loopback, on a real display: the design and a job file from disk reach the controller's memory
// and start there, with the progress window up while the file streams. The tests run themselves
// again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/RuidaScramble.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "planning/JobSetup.h"
#include "support/DspControllerFiles.h"
#include "support/DspOnEmulator.h"
#include "support/RuidaJobPlans.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedFileDialog.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using testsupport::DspControllerFiles;
using testsupport::DspFamily;

// Often enough to catch a window that is up for a few hundred milliseconds.
constexpr int kPollMs = 10;
// Raster rows of the file from disk: enough bytes that the paced transfer outlasts the
// progress window's show delay many times over.
constexpr int kFileRows = 20000;
constexpr auto kScreenshotName = "MainWindowDspTransferXvfb-progress.png";
constexpr auto kScreenshotCopy = "/tmp/MainWindowDspTransferXvfb-progress.png";
const char *const kChildVariable = "KF_DSP_TRANSFER_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Watches the top-level widgets while a transfer runs: whether a progress window was visible,
// its label, and one picture of it once it has moved.
class ProgressWatch
{
public:
    ProgressWatch()
    {
        timer.setInterval(kPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
        timer.start();
    }
    bool seen = false;
    int largestValue = -1;
    int maximum = 0;
    QString label;
    QImage picture;

private:
    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QProgressDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            seen = true;
            maximum = dialog->maximum();
            label = dialog->labelText();
            if (dialog->value() > largestValue)
                largestValue = dialog->value();
            // A picture part-way through, so the bar shows it moving.
            if (picture.isNull() && dialog->value() > dialog->minimum())
                picture = dialog->grab().toImage();
        }
    }
    QTimer timer;
};

class MainWindowDspTransferXvfbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowDspTransferXvfbRun)";
        MessageBoxes::install(&realBoxes);
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(ruida.attached);
        window = std::make_unique<MainWindow>();
        device.Name = QStringLiteral("Ruida on the bench");
        device.DisplayName = device.Name;
        device.Width = 200.0f;
        device.Height = 100.0f;
        ruida.driver.setDevice(&device);
        ruida.driver.keySearch = false;
        ruida.driver.networkTimeout = 1500;
        ruida.controller.setHardwareWord(0x65000000);
        ASSERT_TRUE(ruida.driver.detectController());
        appGlobals.device = &device;
        appGlobals.protocol = &ruida.driver;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {200.0f, 100.0f};
        appGlobals.workspace.machineSize = {200.0f, 100.0f};
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ruida.controller.clearRecord();
    }
    void TearDown() override
    {
        if (!window)
            return;
        appGlobals.selection->clear();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
        ruida.driver.setDevice(nullptr);
        MessageBoxes::install(nullptr);
    }
    void click(QPushButton *button)
    {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    WidgetMessageBoxes realBoxes;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    testsupport::OnEmulator<Protocol_Ruida> ruida{DspFamily::Ruida, ConnectionKindId::UDP};
    DspControllerFiles files{ruida.controller};
    ConnectionLease lease{ruida.link.get(), 1000, 0};
    std::unique_ptr<MainWindow> window;
};

// A long raster job in the controller's plain form.
QByteArray longRuidaJob()
{
    Protocol_Ruida writer;
    testsupport::RuidaPlan p;
    CutSetting *fill = p.layer(0, CutType::Fill);
    fill->mainSubLayer().speed = 500.0f;
    p.scanLines(fill, 10, 40, 10, kFileRows, 0.004f, true);
    JobSetup setup;
    return p.write(writer, setup);
}

} // namespace

TEST_F(MainWindowDspTransferXvfbTest, StartButtonSendsTheDesignIntoTheControllerAndStartsIt)
{
    auto *r = new RectShape;
    r->halfWidth = 20;
    r->halfHeight = 15;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation({30, 35}));
    appGlobals.document->addShape(r, true);

    click(window->ui->pbStart);

    ASSERT_EQ(files.startedJobs().size(), 1);
    EXPECT_TRUE(files.checksumsValid().front());
    EXPECT_EQ(files.aborts(), 0);
    // The job ends with the controller's end-of-file command, which is what starts it.
    EXPECT_TRUE(files.startedJobs().front().endsWith(char(0xD7)));
    EXPECT_EQ(ruida.driver.progressDialog, nullptr);
}

TEST_F(MainWindowDspTransferXvfbTest, RunFileSendsAJobFileFromDiskWithTheProgressWindowUp)
{
    testsupport::ScriptedFileDialog dialog;
    ASSERT_TRUE(dialog.isValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray plain = longRuidaJob();
    // Saved job files hold the controller's scrambled form.
    QByteArray saved = plain;
    for (char &b : saved)
        b = char(scrambleRuidaByte(ruida.driver.keyState.key, uint8_t(b)));
    const QString path = dir.filePath(QStringLiteral("cuts.rd"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(saved), saved.size());
    }
    dialog.choose(path, 0);

    ProgressWatch watch;
    click(window->ui->pbRunFile);

    EXPECT_FALSE(dialog.request().isEmpty());
    ASSERT_EQ(files.startedJobs().size(), 1);
    EXPECT_EQ(files.startedJobs().front(), plain);
    EXPECT_TRUE(files.checksumsValid().front());
    EXPECT_EQ(files.aborts(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved); // the file on disk is left as it was

    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(watch.label.startsWith(QStringLiteral("Sending "))) << watch.label.toStdString();
    EXPECT_GT(watch.largestValue, 0);
    ASSERT_FALSE(watch.picture.isNull());
    EXPECT_TRUE(watch.picture.save(testsupport::screenshotPath(kScreenshotName)));
    EXPECT_TRUE(watch.picture.save(QString::fromLatin1(kScreenshotCopy)));
    // Gone once the job is in.
    EXPECT_EQ(ruida.driver.progressDialog, nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QProgressDialog *>(w)) {
            EXPECT_FALSE(d->isVisible());
        }
    }
}

TEST(MainWindowDspTransferXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowDspTransferXvfbTest.*"));
}
