// The gantry device settings dialog as a real window on an X server: fields on every tab are
// changed by key and mouse, a stray Escape is answered No and keeps them, OK writes them, the
// preferences are saved, and a fresh process that reads the settings folder finds every
// written key equal. Each tab's screenshot is kept under screenshots/. The test runs itself
// again under xvfb-run; skipped where xvfb-run or xdotool is missing.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "support/XvfbRun.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

using testsupport::DeviceSettingsBed;

namespace {

// The test binary plays three parts, told apart by these variables: with neither of the first two
// set it is the launcher, with the child variable it drives the dialog, and with the read-back
// variable it loads what was saved. The third hands the same settings folder to both later
// processes.
const char *const kChildVariable = "KF_DEVSETTINGS_XVFB_CHILD";
const char *const kReadBackVariable = "KF_DEVSETTINGS_READ_BACK";
const char *const kFolderVariable = "KF_DEVSETTINGS_FOLDER";
const QString kDeviceName = QStringLiteral("Bench GRBL");
const QString kExpectedFile = QStringLiteral("/expected-device.json");
constexpr int kKeyWaitMs = 5000;

// Only the presence of the variable counts, so an empty value still marks a child.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Empty when the variable is unset, which the writing test rejects before it touches any settings.
QString folder()
{
    return qEnvironmentVariable(kFolderVariable);
}

// The spin box's text replaced by typing, committed by Tab.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // Ctrl+A selects the old text so that the first typed character replaces it; without it the
    // digits would be inserted beside the old ones. Tab moves the focus away, which makes the spin
    // box finish its edit.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// On the box's indicator: a check box stretched across its row takes clicks on its indicator
// and text only, not on the empty rest of the row.
constexpr int kIndicatorX = 6;

void click(QAbstractButton *button)
{
    // The point is in the button's own coordinates: a box 24 pixels high is clicked at (6, 12).
    // The OK button goes through here too, as a point near its left edge is still on it.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      QPoint(kIndicatorX, button->height() / 2));
}

// What OK must have written, and what the fresh process must read back.
QJsonObject expectedRecord(const DeviceDefinition &d)
{
    // Both processes build their record here, so the two sides are converted alike. A field kept
    // outside Settings is compared after the reload only if it is inserted here and also named in
    // the list at the end of ReadBack.
    QJsonObject out;
    out.insert(QStringLiteral("Settings"), d.Settings);
    out.insert(QStringLiteral("Width"), double(d.Width));
    out.insert(QStringLiteral("Height"), double(d.Height));
    out.insert(QStringLiteral("MirrorX"), d.MirrorX);
    out.insert(QStringLiteral("MirrorY"), d.MirrorY);
    out.insert(QStringLiteral("HomeOnStartup"), d.HomeOnStartup);
    out.insert(QStringLiteral("PositionTimerEnable"), d.PositionTimerEnable);
    return out;
}

TEST(DeviceSettingsDialogXvfb, EveryTabWrittenSavedAndReadBack)
{
    if (!inChild() || qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "runs under xvfb-run (DeviceSettingsDialogXvfbRun)";
    ASSERT_FALSE(folder().isEmpty());
    DeviceSettingsBed bed;
    appGlobals.settingsFolder = folder();
    bed.grbl();
    bed.protocol.answers[QStringLiteral("LacksFastPausing")] = false;
    // The device lives in the preferences' list, as the program's do.
    DeviceDefinition *device = testsupport::addNamedDevice(bed.scratch.prefs, kDeviceName);
    // The starting sizes differ from the 450 and 320 typed later, so the checks after OK cannot
    // pass on untouched values.
    device->Width = 300.0f;
    device->Height = 200.0f;
    device->setString(QStringLiteral("StartGCode"), QStringLiteral("G90"));
    appGlobals.device = device;

    DeviceSettingsDialog dialog;
    dialog.setDevice(device);
    dialog.setProtocol(&bed.protocol);
    dialog.show();
    // Stop here if the window never appears, as the key and mouse steps below need it on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    // Each tab is made current before its fields are driven, because a widget on a hidden page
    // cannot take the keyboard focus.
    Ui_DeviceSettingsDialog &f = *dialog.ui();

    // Dimensions / Units
    f.twTabs->setCurrentWidget(f.tpDimensions);
    typeInto(f.sbPageWidth, QStringLiteral("450"));
    typeInto(f.sbPageHeight, QStringLiteral("320"));
    click(f.cbMachineCoordinates);
    click(f.cbEnableZ);
    click(f.cbOptimizeZMoves);
    click(f.cbEnableProcessOffset);
    typeInto(f.sbProcessOffsetX, QStringLiteral("12.5"));
    testsupport::keepWidgetShot(&dialog, "devicesettings_dimensions.png");

    // Basic Settings
    f.twTabs->setCurrentWidget(f.tpBasicSettings);
    click(f.cbChecklist);
    click(f.cbWhiteSkip);
    typeInto(f.sbWhiteSkip, QStringLiteral("300"));
    click(f.cbEnableLaserFire);
    typeInto(f.sbFirePower, QStringLiteral("5"));
    // Unlike the other boxes, this one has to end unticked: FastPausing is expected to be false
    // after OK.
    click(f.cbFastPause);
    typeInto(f.sbFinishPosX, QStringLiteral("40"));
    typeInto(f.sbSValueMax, QStringLiteral("255"));
    f.cbBaudRate->setFocus();
    // On a closed combo box the Down key picks the next entry, which has to be 230400 for the baud
    // rate check below.
    QTest::keyClick(f.cbBaudRate, Qt::Key_Down);
    click(f.cbSaveRotaryConfig);
    testsupport::keepWidgetShot(&dialog, "devicesettings_basic.png");

    // GCode
    f.twTabs->setCurrentWidget(f.tpGCode);
    f.txtPreGcode->setFocus();
    // Ctrl+End puts the cursor behind the existing G90, and Return opens a new line, giving
    // "G90\nM8".
    QTest::keyClick(f.txtPreGcode, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f.txtPreGcode, Qt::Key_Return);
    QTest::keyClicks(f.txtPreGcode, QStringLiteral("M8"));
    click(f.cbForceSParamOutput);
    testsupport::keepWidgetShot(&dialog, "devicesettings_gcode.png");

    // Additional Settings
    f.twTabs->setCurrentWidget(f.tpSimulation);
    typeInto(f.sbMaxSpeedX, QStringLiteral("800"));
    typeInto(f.sbCutSpeedScale, QStringLiteral("150"));
    testsupport::keepWidgetShot(&dialog, "devicesettings_simulation.png");

    // A stray Escape pressed on the X server, answered No, keeps the dialog and its edits.
    bed.boxes.yesNoAnswers = {false};
    dialog.activateWindow();
    // Activation is normally granted by a window manager, which xvfb-run does not start by itself,
    // so the X focus is set directly on the dialog's native window.
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                    QString::number(dialog.winId())}),
              0);
    // Qt must have seen the focus change before the key is sent, or Escape could arrive while no
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                    QStringLiteral("Escape")}),
              0);
    // The key travels through the X server, so xdotool can return before Qt has handled it; this
    // wait runs the event loop until the question has been recorded.
    EXPECT_TRUE(QTest::qWaitFor([&bed] { return !bed.boxes.shown.isEmpty(); }, kKeyWaitMs));
    // Exactly one question may have been asked, and the entry must exist before it is indexed
    // below.
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Discard changes?"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 800.0);

    // QTest delivers this click within the call, so the result can be checked at once, without the
    // waiting that Escape needed.
    click(f.buttonBox->button(QDialogButtonBox::Ok));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // What the form showed is what the device now holds.
    const auto boolOf = [device](const char *key) {
        bool v = false;
        // The lookup itself is an expectation, so a key that cannot be read fails by name. The
        // FastPausing check therefore needs a readable false, not just the default in v.
        EXPECT_TRUE(device->getBool(QLatin1String(key), v)) << key;
        return v;
    };
    const auto floatOf = [device](const char *key) {
        float v = 0.0f;
        EXPECT_TRUE(device->getFloat(QLatin1String(key), v)) << key;
        return v;
    };
    EXPECT_FLOAT_EQ(device->Width, 450.0f);
    EXPECT_FLOAT_EQ(device->Height, 320.0f);
    EXPECT_TRUE(device->EnableProcessOffset);
    EXPECT_FLOAT_EQ(device->ProcessOffsetX, 12.5f);
    EXPECT_TRUE(boolOf("UseMachineCoordinates"));
    EXPECT_TRUE(boolOf("EnableZ"));
    EXPECT_TRUE(boolOf("OptimizeZ"));
    EXPECT_TRUE(boolOf("Checklist"));
    EXPECT_TRUE(boolOf("SkipWhiteFlag"));
    EXPECT_FLOAT_EQ(floatOf("SkipWhiteSpeed"), 300.0f);
    EXPECT_TRUE(boolOf("LaserFire_Enable"));
    EXPECT_FLOAT_EQ(floatOf("LaserFire_Power"), 5.0f);
    EXPECT_FALSE(boolOf("FastPausing"));
    EXPECT_FLOAT_EQ(floatOf("UserFinishX"), 40.0f);
    EXPECT_TRUE(boolOf("SaveRotaryConfig"));
    EXPECT_TRUE(boolOf("ForceSValueOutput"));
    EXPECT_FLOAT_EQ(floatOf("Sim_MaxSpeedX"), 800.0f);
    // The form takes a percentage and the device holds a factor: 150 becomes 1.5.
    EXPECT_FLOAT_EQ(floatOf("Sim_SpeedFactor"), 1.5f);
    int32_t baud = 0;
    EXPECT_TRUE(device->getInt(QStringLiteral("BaudRate"), baud));
    EXPECT_EQ(baud, 230400);
    QString start;
    EXPECT_TRUE(device->getString(QStringLiteral("StartGCode"), start));
    EXPECT_EQ(start, QStringLiteral("G90\nM8"));
    // The maximum S value must reach the protocol object as well.
    EXPECT_FLOAT_EQ(bed.protocol.sScale, 255.0f);

    PrefsFileSetup setup = bed.scratch.setup();
    ASSERT_TRUE(savePreferences(setup));
    QFile expected(folder() + kExpectedFile);
    ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
    // The record is taken from the device in memory, not from the saved preferences, so the reader
    // has something independent to compare them with. The file is flushed and closed when it
    // leaves scope.
    expected.write(QJsonDocument(expectedRecord(*device)).toJson());
    // The global must not keep pointing at the device once the bed holding the list is gone.
    appGlobals.device = nullptr;
}

// The fresh process: the preferences of the settings folder, as the start-up loads them.
TEST(DeviceSettingsDialogXvfb, ReadBack)
{
    if (!qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "run by DeviceSettingsDialogXvfbRun after the write";
    testsupport::DeviceSettingsBed bed;
    appGlobals.settingsFolder = folder();
    ASSERT_TRUE(loadPreferences(bed.scratch.setup()));
    DeviceDefinition *device = nullptr;
    for (DeviceDefinition *d : bed.scratch.prefs.DeviceList)
        if (d->DisplayName == kDeviceName)
            device = d;
    ASSERT_NE(device, nullptr);
    QFile file(folder() + kExpectedFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Malformed JSON yields an empty object here, which the size check below turns into a failure.
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject read = expectedRecord(*device);
    const QJsonObject wrote = expected.value(QStringLiteral("Settings")).toObject();
    const QJsonObject now = read.value(QStringLiteral("Settings")).toObject();
    // The loop below compares nothing when the object is empty, so a minimum size keeps it from
    // passing that way.
    ASSERT_GT(wrote.size(), 40);
    // The comparison runs one way: a key lost in the reload reads as undefined and fails, while
    // extra keys in the reloaded device are accepted.
    for (auto it = wrote.begin(); it != wrote.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(now.value(it.key()), it.value());
    }
    for (const char *field : {"Width", "Height", "MirrorX", "MirrorY", "HomeOnStartup", "PositionTimerEnable"})
        EXPECT_EQ(read.value(QLatin1String(field)), expected.value(QLatin1String(field))) << field;
}

TEST(DeviceSettingsDialogXvfbRun, UnderARealXServerThenAFreshProcess)
{
    // Without this a child that ran this test would launch further children.
    if (inChild() || qEnvironmentVariableIsSet(kReadBackVariable))
        GTEST_SKIP() << "already a run of its own";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The folder is deleted when this object leaves scope, so both processes have to finish inside
    // this test.
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    // Set before either launch, so that both processes inherit it.
    qputenv(kFolderVariable, settings.path().toLocal8Bit());
    testsupport::runUnderXvfb(kChildVariable,
                              QStringLiteral("DeviceSettingsDialogXvfb.EveryTabWrittenSavedAndReadBack"));
    // A failed write ends the test here, as the reader would have nothing sound to compare.
    ASSERT_FALSE(::testing::Test::HasFailure());

    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The reader opens no window, so it can do without an X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kReadBackVariable), QStringLiteral("1"));
    // The reader must not also count as the dialog-driving child.
    env.remove(QString::fromLatin1(kChildVariable));
    reader.setProcessEnvironment(env);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DeviceSettingsDialogXvfb.ReadBack")});
    // False on a timeout and also when the process could not be started.
    ASSERT_TRUE(reader.waitForFinished(testsupport::kXvfbChildRunMs));
    std::cout << reader.readAll().toStdString();
    EXPECT_EQ(reader.exitCode(), 0) << "see the output of the reading process above";
    // Later tests in this process must not find the path of a deleted folder.
    qunsetenv(kFolderVariable);
}

} // namespace
