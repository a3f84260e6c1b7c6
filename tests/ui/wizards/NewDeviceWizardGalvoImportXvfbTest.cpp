// The galvo configuration import page with the program's own EZCad and TarvoDesk readers, on a
// real X server, as a new user goes through it: pick the type, import a configuration file
// through the file dialog (the scriptable stand-in), read the summary, press Next, and find the
// imported settings in the device the wizard builds. The test writes its own configurations
// and COR file into a scratch folder that is also the settings folder. Each test runs itself
// again under xvfb-run; skipped without xvfb-run or xdotool.

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/GalvoConfigReader.h"
#include "laser/galvo/GalvoConfigImportReader.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "support/NewDeviceWizardSteps.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QtEndian>

#include <cstring>
#include <functional>

namespace {

using namespace testsupport;

// Runs one table-driven test body in a child process, marked by an environment variable, while the
// parent process only starts that child or skips. For each table row the body writes the input
// files, points the shared appGlobals and the file dialog's environment at them, and only then
// builds and drives the wizard. The checks follow the data from summary text to name page to
// finished device. The globals are put back at the end of each round, because they refer to
// objects that live only that long.
const char *const kChildVariable = "KF_NEWDEVICEWIZARD_GALVO_IMPORT_XVFB_CHILD";

// Creates missing parent folders first, so callers can name nested paths such as
// EZCad/cor/lens.cor directly. A failed open ends only this helper: the ASSERT records the failure
// and the caller carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Builds the file by offset: 11 signature bytes and 17 zeros put the scale at byte 28, as a
// little-endian double, followed by 33800 zero bytes. The double is copied into an integer first
// so that the byte order can be fixed whatever the host uses.
QByteArray corFileV2(double unitsPerMm)
{
    QByteArray bytes("JCZ_COR_2_1");
    bytes.append(17, '\0');
    quint64 bits = 0;
    std::memcpy(&bits, &unitsPerMm, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    bytes.append(raw, 8);
    bytes.append(4225 * 8, '\0');
    return bytes;
}

void runHere(const std::function<void()> &body)
{
    // In the child the variable is set, so the body runs here instead of starting yet another
    // process. The registrations come before the body because the wizard needs the device types
    // and readers; the C locale keeps a point as decimal separator, as in "12.7 mm".
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QLocale::setDefault(QLocale::c());
        registerConnectionKinds();
        registerDeviceTypes();
        registerGalvoConfigReaders();
        appGlobals.displayUnits.setKind(0);
        body();
        return;
    }
    if (xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    runUnderXvfb(kChildVariable, QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                            QLatin1String(info->name())));
}

// Returns false if the window is never exposed or never becomes active. The focus is set through
// xdotool because xvfb-run starts no window manager that would hand it over; the window must be
// exposed before that.
bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

struct Fixture
{
    const char *type;
    const char *configName; // under the scratch folder
    QByteArray text;        // "%COR%" stands for the COR file's path
    QStringList summaryHas;
    QJsonObject settings;   // expected among the device's settings
    float size;
    bool copiesCor;
};

TEST(NewDeviceWizardGalvoImportXvfb, ImportsEzcadAndTarvoDeskConfigurations)
{
    runHere([] {
        // Some expected values are conversions of the text: MAXPWMFREQ=60000 becomes 60 kHz and
        // GALVOASPECT0=98.5 a scale of 0.985. In the second row LEN_XYFLIP=1 swaps the axes, so
        // LEN_XINVERT=1 shows up as sign -1 on galvo 2, and galvo 1 takes LEN_SCALEY=110 as its
        // scale 1.1.
        const Fixture fixtures[] = {
            {"JCZFiber", "EZCad/plug/markcfg7",
             "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=0\nFIELDSIZE=150\nGALVOX=0\nGALVOASPECT0=98.5\n"
             "MAXPWMFREQ=60000\nSTARTMARKPORT=-1\nm_nLaserReadyOutportLowValid=1\nENABLECORFILE=1\n"
             "CORFILE=%COR%\n",
             {"EZCad Config Summary:", "Laser Type: Fiber", "Fiber Source Type: IPG_YLP",
              "Field Size: 110 mm", "Galvo 1 Scale: 0.985 %", "Max Freq: 60 kHz",
              "Start Marking Port: None", "Ready Light High/Low: Low", "Correction File: lens.cor",
              "Laser On Delay uS: 120 uS"},
             {{"Laser_Type", 1}, {"Laser_FiberType", 2}, {"Galvo_1_is_X", true},
              {"Laser_MaxFreq", 60}, {"StartMarkPortBit", -1}, {"ReadyBitHigh", false},
              {"Default_LaserOn_TC", 120}},
             110.0f, true},
            {"TARVOFiber", "TarvoDesk/TarvoCAD.cfg",
             "[default]\nLASERTYPE=3\nFIBERTYPE=0\nLEN_WORKSIZE=175\nLEN_XYFLIP=1\nLEN_XINVERT=1\n"
             "LEN_SCALEX=90\nLEN_SCALEY=110\nADV_JUMPMAXDISTANCE_000=12.7\n",
             {"TARVO/TarvoDesk Config Summary:", "Laser Type: Fiber", "Fiber Source Type: MOPA",
              "Field Size: 175 mm", "Galvo 1 is X: No", "Max Jump Distance: 12.7 mm"},
             {{"Laser_Type", 1}, {"Laser_FiberType", 1}, {"Galvo_1_is_X", false},
              {"Galvo_1_Sign", 1}, {"Galvo_2_Sign", -1}, {"Galvo_1_Scale", 1.1}},
             175.0f, false},
        };
        for (const Fixture &f : fixtures) {
            SCOPED_TRACE(f.type);
            QTemporaryDir scratch;
            ASSERT_TRUE(scratch.isValid());
            const QString savedSettings = appGlobals.settingsFolder;
            appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));
            QDir().mkpath(appGlobals.settingsFolder);
            // Declared before the wizard, so it is destroyed after it; appGlobals holds only a
            // pointer to this local.
            AppPrefs prefs;
            prefs.UseExternalFileDialog = true;
            prefs.BypassSystemDialogs = false;
            prefs.LastImportPath = scratch.path();
            appGlobals.prefs = &prefs;
            setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));

            const QString cor = scratch.filePath(QStringLiteral("EZCad/cor/lens.cor"));
            // The first row expects 110 mm although its text says FIELDSIZE=150: at 595.78 units
            // per mm, 65536 units span about 110.0003 mm, within the 0.01 tolerance used below.
            writeAll(cor, corFileV2(595.78));
            // Lies beside the plug folder, not in the configuration itself. It is the only source
            // of the expected laser-on delay, where 120.7 is cut to 120.
            writeAll(scratch.filePath(QStringLiteral("EZCad/PARAM/MarkParam.lib")),
                     "[Default]\nSTARTTC=120.7\n");
            const QString config = scratch.filePath(QLatin1String(f.configName));
            // A copy, as the table is const and the COR path is known only once the scratch folder
            // exists. Text without the placeholder stays as it is.
            QByteArray text = f.text;
            text.replace("%COR%", cor.toUtf8());
            writeAll(config, text);
            const QString answer = scratch.filePath(QStringLiteral("answer"));
            // The chosen path stands between a UTF-8 byte order mark and a CRLF, neither of which
            // belongs to the file name.
            writeAll(answer, "\xef\xbb\xbf" + config.toUtf8() + "\r\n");
            qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
            qputenv("KF_FAKE_DIALOG_EXIT", "0");

            NewDeviceWizard wizard;
            ASSERT_TRUE(showActive(wizard));
            Ui_NewDeviceWizard *ui = wizard.form();
            ASSERT_TRUE(clickEntry(ui->lwDevices, QLatin1String(f.type)));
            pressNext(wizard);
            ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageConfigImport);
            // The summary is read straight after this click without waiting, so the import has to
            // finish inside the click's handler.
            QTest::mouseClick(ui->pbImportConfig, Qt::LeftButton);

            const QString shown = ui->textEZCadSummary->toPlainText();
            for (const QString &line : f.summaryHas)
                EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.toStdString();
            EXPECT_FALSE(ui->lblStrongRecommend->isVisible());
            EXPECT_TRUE(nextEnabled(wizard));
            keepWidgetShot(&wizard, (std::string("NewDeviceWizard-") + f.type + "-4-imported.png").c_str());

            pressNext(wizard);
            ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageName);
            EXPECT_NEAR(ui->sbSizeX->value(), double(f.size), 0.01);
            EXPECT_NEAR(ui->sbSizeY->value(), double(f.size), 0.01);

            const DeviceDefinition device = wizard.buildDevice();
            // Comparing as doubles lets one loop check numbers and booleans alike, with true as 1
            // and false as 0.
            for (auto it = f.settings.begin(); it != f.settings.end(); ++it)
                EXPECT_NEAR(device.Settings.value(it.key()).toVariant().toDouble(),
                            it.value().toVariant().toDouble(), 1e-6)
                    << it.key().toStdString();
            EXPECT_NEAR(device.Width, f.size, 0.01f);
            // The settings folder was created empty for this round, so any file in it now was put
            // there during the import or the steps after it. The copy's name is left open; only
            // the count and the path stored in the device are checked.
            const QStringList copies = QDir(appGlobals.settingsFolder).entryList(QDir::Files);
            EXPECT_EQ(copies.size(), f.copiesCor ? 1 : 0);
            if (f.copiesCor) {
                EXPECT_EQ(device.Settings.value("CorrectionFile").toString(),
                          appGlobals.settingsFolder + QLatin1Char('/') + copies.value(0));
            }

            for (const char *name : {"KF_FAKE_DIALOG_ANSWER", "KF_FAKE_DIALOG_EXIT"})
                qunsetenv(name);
            setFileDialogProgram(QString());
            // Cleared before prefs goes out of scope, or the pointer would dangle; the settings
            // folder is restored because the scratch folder is deleted at the end of the round.
            appGlobals.prefs = nullptr;
            appGlobals.settingsFolder = savedSettings;
        }
    });
}

} // namespace
