// The galvo device settings dialog opened by the shown main window on a real X server, over the
// recording galvo driver (a dual-source JCZ board with inputs 0 and 3 high): from Laser Tools >
// Device Settings fields on all three tabs are changed by keys and mouse, the input strip is
// checked on the X server's own picture, a stray Escape pressed on the X server is answered No
// and keeps the edits, OK writes them and the preferences are saved; a fresh process that reads
// the settings folder finds every written key equal. F3 opens the same dialog. The three tabs'
// screenshots are kept under screenshots/. The test runs itself again under xvfb-run; skipped
// where xvfb-run or xdotool is missing.

#include "support/RecordingGalvoDriver.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <iostream>

namespace {

const char *const kChildVariable = "KF_GALVO_SETTINGS_XVFB_CHILD";
const char *const kReadBackVariable = "KF_GALVO_SETTINGS_READ_BACK";
const char *const kFolderVariable = "KF_GALVO_SETTINGS_FOLDER";
const QString kDeviceName = QStringLiteral("Bench fiber");
const QString kExpectedFile = QStringLiteral("/expected-device.json");
constexpr int kWaitMs = 5000;
constexpr int kPollMs = 20;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString folder()
{
    return qEnvironmentVariable(kFolderVariable);
}

// Waits for the shown modal Dialog after `open` started it, runs `drive` on it and closes it
// unless `drive` did. False when no such dialog came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    bool came = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        came = true;
        QPointer<Dialog> guard(dialog);
        QTest::qWait(50);
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    open();
    poll.stop();
    return came;
}

// The box's text replaced by typing, committed by moving the focus on.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// The combo opened, moved to `index` by arrow keys from its current entry, and closed by Enter.
void pickByKeys(QComboBox *combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

// The input strip as the X server shows it: square i's top row, clear of its number, green for
// a high line and red for a low one, within a small tolerance for the server's colour depth.
void expectStrip(const QImage &shot, QLabel *strip, QWidget *window, const QList<bool> &high)
{
    constexpr int kTolerance = 8;
    const QRect drawn = QStyle::alignedRect(strip->layoutDirection(), strip->alignment(),
                                            QSize(224, 12), strip->contentsRect());
    const QPoint origin = strip->mapTo(window, drawn.topLeft());
    for (int i = 0; i < 16; ++i) {
        const bool on = i < high.size() && high[i];
        const QColor want = on ? QColor(0, 192, 0) : QColor(192, 0, 0);
        const QColor got = shot.pixelColor(origin + QPoint(1 + 14 * i + 6, 1));
        EXPECT_LE(std::abs(got.red() - want.red()), kTolerance) << "square " << i;
        EXPECT_LE(std::abs(got.green() - want.green()), kTolerance) << "square " << i;
        EXPECT_LE(std::abs(got.blue() - want.blue()), kTolerance) << "square " << i;
    }
}

constexpr int kIndicatorX = 6;

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(kIndicatorX, button->height() / 2));
}

QJsonObject record(const DeviceDefinition &d)
{
    QJsonObject out;
    out.insert(QStringLiteral("Settings"), d.Settings);
    out.insert(QStringLiteral("Width"), double(d.Width));
    out.insert(QStringLiteral("Height"), double(d.Height));
    out.insert(QStringLiteral("EnableProcessOffset"), d.EnableProcessOffset);
    return out;
}

class GalvoSettingsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (GalvoSettingsXvfbRun)";
        showWindow();
        savedDevice = appGlobals.device;
    }
    void TearDown() override
    {
        // The window would release a driver it believes its own.
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        ShownMainWindow::TearDown();
    }
    // A galvo device of the window's preferences list on the recording driver, both of `type`.
    DeviceDefinition *addDevice(const QString &type)
    {
        DeviceDefinition *d = testsupport::addNamedDevice(*appGlobals.prefs, kDeviceName);
        d->Name = type;
        d->Width = d->Height = 110.0f;
        driver = std::make_unique<testsupport::RecordingGalvoDriver>(d);
        driver->name = type;
        appGlobals.device = d;
        appGlobals.protocol = driver.get();
        return d;
    }
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    }

    std::unique_ptr<testsupport::RecordingGalvoDriver> driver;
    DeviceDefinition *savedDevice = nullptr;
};

} // namespace

TEST_F(GalvoSettingsXvfb, FromTheMenuEveryTabWrittenSavedAndReadBack)
{
    if (qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "the reading run";
    ASSERT_FALSE(folder().isEmpty());
    appGlobals.settingsFolder = folder();
    DeviceDefinition *device = addDevice(QStringLiteral("JCZFiber"));
    device->setFloat(QStringLiteral("Galvo_1_Sign"), -0.5f);
    driver->script("HasDualSource", {true});
    driver->inputWords = {0b1001};
    activate();

    bool came = driveModal<DeviceSettingsDialog_Galvo>(
        [this] {
            testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuLaser_Tools,
                                                 window->ui->actionDevice_Settings);
        },
        [this](DeviceSettingsDialog_Galvo *dialog) {
            Ui_DeviceSettingsDialog_Galvo &f = *dialog->ui();
            EXPECT_EQ(dialog->windowTitle(), "Device settings for Bench fiber");
            EXPECT_EQ(dialog->parentWidget(), window.get());

            f.twTabs->setCurrentWidget(f.tpBasicSettings);
            typeInto(f.sbPageWidth, QStringLiteral("150"));
            EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 150.0);
            typeInto(f.sbOffsetX, QStringLiteral("1.5"));
            typeInto(f.sbRotAngle, QStringLiteral("0.75"));
            typeInto(f.sbPointerOffsetY, QStringLiteral("-2.25"));
            click(f.cbGalvo1IsX);
            EXPECT_TRUE(f.cbGalvo2IsX->isChecked());
            typeInto(f.sbG2_Scale, QStringLiteral("97.5"));
            typeInto(f.sbG1_Skew, QStringLiteral("1.01"));
            typeInto(f.sbJumpSpeed, QStringLiteral("5000"));
            typeInto(f.sbMinJumpDelay, QStringLiteral("500"));
            EXPECT_EQ(f.sbMaxJumpDelay->value(), 500);
            typeInto(f.sbLaserOnTC, QStringLiteral("-50"));
            click(f.cbJobFinishedSound);
            click(f.cbRequireFraming);
            testsupport::keepWidgetShot(dialog, "galvo_settings_basic.png");

            f.twTabs->setCurrentWidget(f.tpSimulation);
            typeInto(f.sbMaxSpeedX, QStringLiteral("6000"));
            typeInto(f.sbCutSpeedScale, QStringLiteral("150"));
            testsupport::keepWidgetShot(dialog, "galvo_settings_simulation.png");

            // The laser source: UV picked by keys in the type combo, a UV row and the MO delay typed.
            f.twTabs->setCurrentWidget(f.tbPortAndLaserSettings);
            f.cbLaserType->setFocus();
            QTest::keyClick(f.cbLaserType, Qt::Key_Down);
            EXPECT_EQ(f.cbLaserType->currentText(), "UV");
            EXPECT_TRUE(f.sbUVMaxPulse->isEnabled());
            EXPECT_FALSE(f.sbOpenMODelay->isEnabled());
            typeInto(f.sbUVMaxPulse, QStringLiteral("35.5"));
            // Its box is drawn on the right.
            QTest::mouseClick(f.cbEnableFPK, Qt::LeftButton, Qt::NoModifier,
                              QPoint(f.cbEnableFPK->width() - kIndicatorX, f.cbEnableFPK->height() / 2));
            EXPECT_TRUE(f.cbEnableFPK->isChecked());

            // The I/O lines: Busy on 15 at Low, the red dot on 3, the second laser on Automatic,
            // each picked by keys; inputs 0 and 3 are high on the board.
            pickByKeys(f.cbBusyPort, 16);
            QTest::mouseClick(f.pbBusyHiLo, Qt::LeftButton);
            EXPECT_EQ(f.pbBusyHiLo->text(), "Low");
            pickByKeys(f.cbRedLightPort, 4);
            EXPECT_TRUE(f.sbRedLightDelay->isEnabled());
            typeInto(f.sbRedLightDelay, QStringLiteral("350"));
            ASSERT_EQ(f.cbChooseLaser2Port->count(), 18);
            pickByKeys(f.cbChooseLaser2Port, 17);
            EXPECT_EQ(f.cbChooseLaser2Port->currentText(), "Automatic");
            EXPECT_FALSE(f.cbFocusLightPort->isVisible());
            EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.lblPortsDebug->pixmap().isNull(); }, kWaitMs));
            const QImage ports = testsupport::keepScreenShot(*dialog, "galvo_settings_ports.png");
            expectStrip(ports, f.lblPortsDebug, dialog, {true, false, false, true});

            // A stray Escape pressed on the X server, answered No, keeps the dialog and its edits.
            boxes.yesNoAnswers = {false};
            dialog->activateWindow();
            ASSERT_EQ(testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                            QString::number(dialog->winId())}),
                      0);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            ASSERT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                            QStringLiteral("Escape")}),
                      0);
            EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.shown.isEmpty(); }, kWaitMs));
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, "Discard changes?");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 6000.0);
            QTest::mouseClick(f.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_TRUE(came);

    const auto floatOf = [device](const char *key) {
        float v = 0.0f;
        EXPECT_TRUE(device->getFloat(QLatin1String(key), v)) << key;
        return v;
    };
    const auto boolOf = [device](const char *key) {
        bool v = true;
        EXPECT_TRUE(device->getBool(QLatin1String(key), v)) << key;
        return v;
    };
    EXPECT_FLOAT_EQ(device->Width, 150.0f);
    EXPECT_FLOAT_EQ(device->Height, 150.0f);
    EXPECT_FLOAT_EQ(floatOf("FieldOffsetX"), 1.5f);
    EXPECT_FLOAT_EQ(floatOf("FieldAngle"), 0.75f);
    EXPECT_FLOAT_EQ(floatOf("RedDotOffsetY"), -2.25f);
    EXPECT_FALSE(boolOf("Galvo_1_is_X"));
    EXPECT_FLOAT_EQ(floatOf("Galvo_1_Sign"), -1.0f);
    EXPECT_FLOAT_EQ(floatOf("Galvo_2_Scale"), 0.975f);
    EXPECT_FLOAT_EQ(floatOf("Galvo_1_Skew"), 1.01f);
    EXPECT_FLOAT_EQ(floatOf("Default_JumpSpeed"), 5000.0f);
    EXPECT_TRUE(boolOf("PlayCompletionSound"));
    EXPECT_FALSE(boolOf("RequireFrameBeforeStart"));
    EXPECT_FLOAT_EQ(floatOf("Sim_MaxSpeedX"), 6000.0f);
    EXPECT_FLOAT_EQ(floatOf("Sim_SpeedFactor"), 1.5f);
    EXPECT_FLOAT_EQ(floatOf("Laser_UV_MaxPulse"), 35.5f);
    EXPECT_FLOAT_EQ(floatOf("Laser_OpenMODelay"), 8000.0f);
    EXPECT_TRUE(boolOf("Laser_CO2FPKEnable"));
    EXPECT_FALSE(boolOf("Laser_AnalogEnabled"));
    int32_t delay = 0;
    EXPECT_TRUE(device->getInt(QStringLiteral("Laser_Type"), delay));
    EXPECT_EQ(delay, 2);
    EXPECT_TRUE(device->getInt(QStringLiteral("BusyPortBit"), delay));
    EXPECT_EQ(delay, 15);
    EXPECT_FALSE(boolOf("BusyBitHigh"));
    EXPECT_TRUE(device->getInt(QStringLiteral("RedLightPortBit"), delay));
    EXPECT_EQ(delay, 3);
    EXPECT_TRUE(device->getInt(QStringLiteral("RedLightJumpDelay"), delay));
    EXPECT_EQ(delay, 350);
    EXPECT_TRUE(device->getInt(QStringLiteral("ChooseLaser2PortBit"), delay));
    EXPECT_EQ(delay, 16);
    EXPECT_FALSE(device->Settings.contains(QStringLiteral("FocusLightPortBit")));
    EXPECT_TRUE(device->getInt(QStringLiteral("Default_MaxJumpDelay"), delay));
    EXPECT_EQ(delay, 500);
    EXPECT_TRUE(device->getInt(QStringLiteral("Default_LaserOn_TC"), delay));
    EXPECT_EQ(delay, -50);

    PrefsFileSetup setup = scratch.setup();
    ASSERT_TRUE(savePreferences(setup));
    QFile expected(folder() + kExpectedFile);
    ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
    expected.write(QJsonDocument(record(*device)).toJson());
}

TEST_F(GalvoSettingsXvfb, F3OpensTheSameDialog)
{
    if (qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "the reading run";
    addDevice(QStringLiteral("TARVOFiber"));
    activate();
    window->ui->sbMaterialHeight->setFocus();
    QString title;
    const bool came = driveModal<DeviceSettingsDialog_Galvo>(
        [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3); },
        [&title](DeviceSettingsDialog_Galvo *dialog) {
            title = dialog->windowTitle();
            QTest::mouseClick(dialog->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    EXPECT_TRUE(came);
    EXPECT_EQ(title, "Device settings for Bench fiber");
}

// The fresh process: the preferences of the settings folder, as the start-up loads them.
TEST(GalvoSettingsXvfbReadBack, EveryWrittenKeyEqual)
{
    if (!qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "run by GalvoSettingsXvfbRun after the write";
    // The device list keeps only devices of known connection kinds and device types.
    registerConnectionKinds();
    registerDeviceTypes();
    testsupport::ScratchPrefsFolder scratch;
    appGlobals.settingsFolder = folder();
    ASSERT_TRUE(loadPreferences(scratch.setup()));
    DeviceDefinition *device = nullptr;
    for (DeviceDefinition *d : scratch.prefs.DeviceList)
        if (d->DisplayName == kDeviceName)
            device = d;
    ASSERT_NE(device, nullptr);
    QFile file(folder() + kExpectedFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject read = record(*device);
    const QJsonObject wrote = expected.value(QStringLiteral("Settings")).toObject();
    const QJsonObject now = read.value(QStringLiteral("Settings")).toObject();
    ASSERT_GT(wrote.size(), 40);
    for (auto it = wrote.begin(); it != wrote.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(now.value(it.key()), it.value());
    }
    for (const char *field : {"Width", "Height", "EnableProcessOffset"})
        EXPECT_EQ(read.value(QLatin1String(field)), expected.value(QLatin1String(field))) << field;
}

TEST(GalvoSettingsXvfbRun, UnderARealXServerThenAFreshProcess)
{
    if (inChild() || qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "already a run of its own";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    qputenv(kFolderVariable, settings.path().toLocal8Bit());
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("GalvoSettingsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
    ASSERT_FALSE(::testing::Test::HasFailure());

    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kReadBackVariable), QStringLiteral("1"));
    env.remove(QString::fromLatin1(kChildVariable));
    reader.setProcessEnvironment(env);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=GalvoSettingsXvfbReadBack.*")});
    ASSERT_TRUE(reader.waitForFinished(testsupport::kXvfbChildRunMs));
    std::cout << reader.readAll().toStdString();
    EXPECT_EQ(reader.exitCode(), 0) << "see the output of the reading process above";
    qunsetenv(kFolderVariable);
}
