// The commands that configure and maintain the current device and run its test patterns: each
// checks what it needs, runs its dialog modally, and then brings the window back in line with
// what the dialog changed.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/ToolModel.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutAlignment.h"
#include "ui/dialogs/GalvoCorrectionTest.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/testpatterns/FocusTest.h"
#include "ui/testpatterns/IntervalTest.h"
#include "ui/testpatterns/MaterialTest.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceCutLayers.h"
#include "ui/rotary/RotarySetupDialog.h"
#include "ui/rotary/RotarySetupDialog_Galvo.h"
#include "ui/wizards/GalvoCorrectionWizard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The galvo form's frequency range when the device gives none (kHz).
constexpr float kDefaultMinFrequency = 20.0f;
constexpr float kDefaultMaxFrequency = 80.0f;
// The Glowmark head parks here, out of the camera's view, before a lens calibration.
const QByteArray kGlowmarkCameraPark = QByteArrayLiteral("G0 X500 Y100 Z50 F3000");
// The console command the Glowmark Pro answers with its firmware version.
const QByteArray kFirmwareVersionCommand = QByteArrayLiteral("version");
constexpr int kMaterialTemplateCount = 3;
// The third template engraves its pattern as lines.
constexpr int kLineTemplate = 2;

std::array<std::unique_ptr<CutSetting>, kMaterialTemplateCount> &materialTemplates()
{
    static std::array<std::unique_ptr<CutSetting>, kMaterialTemplateCount> templates;
    return templates;
}

void warnNoDeviceConfigured()
{
    MessageBoxes::installed().showWarningMessage(MainWindow::tr("No device configured"),
                                                 MainWindow::tr("You have not selected a device from the devices list"),
                                                 false, false);
}

bool accepted(int result)
{
    return result == QDialog::Accepted;
}

} // namespace

// --- Preferences ---

void MainWindow::on_actionSettingsMenu_triggered()
{
    ShowSettingsDialog();
}

void MainWindow::on_actionSettingsTool_triggered()
{
    ShowSettingsDialog();
}

void MainWindow::ShowSettingsDialog()
{
    const auto uiFontValue = [this] { return prefs->HiDpiMode ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight; };
    const double supportHeight = ui->sbSupportHeight->value();
    const float lengthFactor = appGlobals.deviceUnits.lengthFactor;
    const bool simple = prefs->SimpleMode;
    const bool nativeCapture = prefs->UseDefaultCameraCapture;
    const bool paletteLabels = prefs->ShowPaletteLabels;
    const float uiFont = uiFontValue();

    runSettingsDialog();

    appGlobals.displayUnits.setKind(prefs->units());
    if (uiFontValue() != uiFont)
        applyUiFontSize(uiFontValue());
    sendLaserEvent(LaserEventType::WorkspaceChanged);
    sendLaserEvent(LaserEventType::SettingsChanged);
    // A changed interval takes effect from now.
    stopAutoSaveTimer();
    startAutoSaveTimer();
    if (prefs->SimpleMode != simple) {
        ui->tbArrangeLong->setVisible(!prefs->SimpleMode);
        ui->tbArrangement->setVisible(prefs->SimpleMode);
        applyUiMode(prefs->SimpleMode);
    }
    if (prefs->UseDefaultCameraCapture != nativeCapture)
        MessageBoxes::installed().showInfoMessage(
            tr("Camera system change"),
            tr("The camera system change will not take effect until you restart %1").arg(QCoreApplication::applicationName()));
    if (prefs->ShowPaletteLabels != paletteLabels)
        buildPaletteIcons();
    applyToolButtonSize(prefs->HiDpiMode ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    {
        // The boxes show stored values again in the new units; nothing is stored back.
        const QScopedValueRollback<bool> quiet(updatingControls, true);
        const float factor = appGlobals.deviceUnits.lengthFactor;
        if (lengthFactor != 0.0f)
            ui->sbSupportHeight->setValue(supportHeight / double(lengthFactor) * double(factor));
        ui->sbMaterialHeight->setValue(double(factor) * (document ? double(document->materialHeight) : 0.0));
    }
    ui->pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
}

// --- Device settings ---

void MainWindow::f3_action_triggered()
{
    on_actionDevice_Settings_triggered();
}

void MainWindow::on_actionDevice_Settings_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    if (!protocol) {
        MessageBoxes::installed().showWarningMessage(
            tr("No device selected"), tr("You cannot change device settings without a device selected"), false, false);
        return;
    }
    const auto applyBed = [this, device] {
        if (!device)
            return;
        const Point2 bed{device->Width, device->Height};
        appGlobals.workspace.setSize(bed);
        appGlobals.workspace.setMachineSize(bed);
        prefs->ViewMirrorX = device->MirrorX;
        prefs->ViewMirrorY = device->MirrorY;
    };

    // A link setting changed at OK is used from then on: the device is opened again on it.
    const QJsonObject linkBefore = deviceLinkSettings();

    if (protocol->IsGalvo()) {
        if (!accepted(runDeviceSettingsDialog(true)))
            return;
        applyBed();
        sendLaserEvent(LaserEventType::SettingsChanged);
        sendLaserEvent(LaserEventType::ViewChanged);
        ui->sbFrequency->setRange(deviceFloat(device, "Laser_MinFreq", kDefaultMinFrequency),
                                  deviceFloat(device, "Laser_MaxFreq", kDefaultMaxFrequency));
        protocol->LoadSettings();
        applyUiMode(prefs->SimpleMode);
        if (deviceLinkSettings() != linkBefore)
            reopenDeviceLink();
        return;
    }

    if (accepted(runDeviceSettingsDialog(false))) {
        applyBed();
        // As device activation decides it: a Z the job may move, absolutely when it must.
        const bool relativeOnly = deviceBool(device, "RelativeZOnly", protocol->SupportsRelativeZOnly());
        const bool materialHeight = protocol->SupportsMaterialHeight() && deviceBool(device, "EnableZ", false)
                                    && protocol->SupportsZAxis()
                                    && (!protocol->SupportsRelativeZOnly() || !relativeOnly);
        ui->lblMaterialHeight->setVisible(materialHeight);
        ui->sbMaterialHeight->setVisible(materialHeight);
        appGlobals.toolModel.settings()->loadFromDevice(device);
        protocol->LoadSettings();
        applyLaserFireOptions(device);
        // The driver and connection above are replaced here; nothing below may use them.
        if (deviceLinkSettings() != linkBefore)
            reopenDeviceLink();
    }
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::ViewChanged);
    sendLaserEvent(LaserEventType::ToolModelUpdate);
}

void MainWindow::on_actionMachine_Settings_triggered()
{
    runMachineSettingsDialog();
}

// --- Rotary and cylinder correction ---

void MainWindow::on_actionRotary_Setup_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        warnNoDeviceConfigured();
        return;
    }
    runRotarySetupDialog(protocol->IsGalvo());
    updateRotaryOutput(true);
    updateModeLabel();
}

int MainWindow::runRotarySetupDialog(bool galvo)
{
    if (galvo) {
        RotarySetupDialog_Galvo dialog(this);
        dialog.protocol = appGlobals.protocol;
        dialog.device = appGlobals.device;
        return dialog.exec();
    }
    RotarySetupDialog dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.device = appGlobals.device;
    return dialog.exec();
}

void MainWindow::on_actionCylinderProject_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        warnNoDeviceConfigured();
        return;
    }
    if (!protocol->SupportsCylinderCorrection())
        return;
    CylinderCorrectionValues values;
    protocol->GetCylinderCorrection(values.enabled, values.axis, values.diameter, values.focus, values.convex);
    if (accepted(runProjectionSetupDialog(protocol->IsGalvo(), values))) {
        // The dialog's loop may have released the driver (a reconnect, a changed device).
        protocol = appGlobals.protocol;
        if (!protocol || !protocol->SetCylinderCorrection(values.enabled, values.axis, values.diameter, values.focus, values.convex))
            qDebug().noquote() << "Cylinder correction: the driver did not take the new values";
        if (values.enabled)
            clearOtherOutputModes(kCylinderModeOn);
    }
    updateModeLabel();
}

void MainWindow::on_actionFeeder_Setup_triggered()
{
    runFeederOptions();
}

// --- Test patterns ---

void MainWindow::on_actionFocus_Test_triggered()
{
    runFocusTest();
}

int MainWindow::runFocusTest()
{
    FocusTest dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.device = appGlobals.device;
    dialog.mainWindow = this;
    return dialog.exec();
}

void MainWindow::on_actionInterval_Test_triggered()
{
    stopAutoSaveTimer();
    runIntervalTest();
    startAutoSaveTimer();
}

int MainWindow::runIntervalTest()
{
    IntervalTest dialog(this);
    dialog.device = appGlobals.device;
    dialog.mainWindow = this;
    return dialog.exec();
}

QList<CutSetting *> MainWindow::materialTestTemplates()
{
    QList<CutSetting *> out;
    for (const auto &t : materialTemplates()) {
        if (!t)
            return {};
        out.append(t.get());
    }
    return out;
}

void MainWindow::on_actionMaterial_Test_triggered()
{
    auto &templates = materialTemplates();
    if (std::any_of(templates.cbegin(), templates.cend(), [](const auto &t) { return !t; })) {
        for (int i = 0; i < kMaterialTemplateCount; ++i) {
            const CutSetting *layer = cutSettingAt(i, false);
            templates[i] = layer ? std::make_unique<CutSetting>(*layer) : std::make_unique<CutSetting>();
        }
        if (!templates[kLineTemplate]->subLayers.isEmpty())
            templates[kLineTemplate]->subLayers[0].type = CutType::Line;
    }
    // The templates are the test's own: no library entry may speak for them.
    for (const auto &t : templates) {
        t->LinkPath.clear();
        t->linkChanged = true;
    }
    runMaterialTest(materialTestTemplates());
}

int MainWindow::runMaterialTest(const QList<CutSetting *> &templates)
{
    MaterialTest dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.mainWindow = this;
    dialog.setBaseSettings(templates);
    return dialog.exec();
}

void MainWindow::on_actionLens_Correction_Test_triggered()
{
    runGalvoCorrectionTest();
}

int MainWindow::runGalvoCorrectionTest()
{
    GalvoCorrectionTest dialog(this);
    return dialog.exec();
}

void MainWindow::on_action9_Point_Correction_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    // The menu offers the entry for a galvo device only; any other caller learns why not.
    if (!protocol || !protocol->IsGalvo()) {
        showHighlitMessage(tr("9 Point Correction calibrates a galvo lens: the current device is not a galvo laser."));
        return;
    }
    if (!accepted(runGalvoCorrectionWizard()))
        return;
    // A calibration may have enlarged the field: the design view follows it, and the settings
    // event saves the preferences with the new values.
    if (DeviceDefinition *device = appGlobals.device) {
        const Point2 field{device->Width, device->Height};
        appGlobals.workspace.setSize(field);
        appGlobals.workspace.setMachineSize(field);
    }
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::ViewChanged);
}

int MainWindow::runGalvoCorrectionWizard()
{
    GalvoCorrectionWizard wizard(this);
    return wizard.exec();
}

// --- Cameras ---

void MainWindow::on_actionCamera_Chooser_triggered()
{
    runCameraChooser();
}

namespace {

bool cameraChosen(bool hasCamera)
{
    if (hasCamera)
        return true;
    MessageBoxes::installed().showWarningMessage(
        MainWindow::tr("Choose Camera First"),
        MainWindow::tr("Select a camera in the Camera Control window before running any wizards"), false, false);
    return false;
}

} // namespace

void MainWindow::on_actionCamera_Calibrate_Lens_triggered()
{
    if (!cameraChosen(hasSelectedCamera())) {
        raiseCameraDock();
        return;
    }
    runCameraCalibrationWizard(selectedCameraId());
}

void MainWindow::on_actionCamera_Calibrate_triggered()
{
    if (!cameraChosen(hasSelectedCamera())) {
        raiseCameraDock();
        return;
    }
    bool pro = false;
    if (glowmarkProtocol(pro))
        appGlobals.protocol->SendCommand(kGlowmarkCameraPark, false);
    QString alignCameraId;
    if (runLensCalibrationWizard(selectedCameraId(), alignCameraId))
        runCameraAlignmentWizard(alignCameraId);
}

void MainWindow::on_actionCamera_Calibrate_Alignment_triggered()
{
    if (!cameraChosen(hasSelectedCamera())) {
        raiseCameraDock();
        return;
    }
    const QString cameraId = selectedCameraId();
    Protocol *protocol = appGlobals.protocol;
    // A galvo has no head to carry a camera.
    if (protocol && protocol->IsGalvo()) {
        runCameraAlignmentWizard(cameraId);
        return;
    }
    switch (runCameraTypeChooser()) {
    case CameraKind::Overhead:
        runCameraAlignmentWizard(cameraId);
        break;
    case CameraKind::HeadMounted:
        runHeadCameraAlignmentWizard(cameraId);
        reloadCameraSettings();
        break;
    case CameraKind::Cancelled:
        break;
    }
}

// --- The Glowmark family ---

bool MainWindow::glowmarkProtocol(bool &pro) const
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return false;
    const QString name = protocol->GetName();
    pro = name == QLatin1String(kGlowmarkProName);
    return pro || name == QLatin1String(kGlowmark2Name);
}

void MainWindow::on_actionCalibrate_Your_Glowmark2_triggered()
{
    if (!appGlobals.protocol)
        return;
    bool pro = false;
    if (glowmarkProtocol(pro)) {
        float current = 0.0f;
        if (readFocusCalibrationOffset(pro, current))
            qDebug().noquote() << "Glowmark calibration: the controller holds offset" << current;
        if (accepted(runGlowmarkCalibrateWizard(pro))) {
            const float offset = deviceFloat(appGlobals.device, "CalibrationZOffset", 0.0f);
            if (!writeFocusCalibrationOffset(pro, offset))
                qDebug().noquote() << "Glowmark calibration: the offset could not be written to the controller";
        }
    }
    sendLaserEvent(LaserEventType::SavePreferences);
}

void MainWindow::on_actionEdit_Calibration_Value_triggered()
{
    bool pro = false;
    if (!glowmarkProtocol(pro))
        return;
    float value = 0.0f;
    if (!readFocusCalibrationOffset(pro, value))
        value = 0.0f;
    if (!accepted(runNumberDialog(tr("Glowmark2 Calibration value", "dialog title for 'Glowmark2 calibration offset' window"),
                                  tr("Calibration Z Offset", "height offset value for focus calibration"),
                                  kCalibrationOffsetMin, kCalibrationOffsetMax, value)))
        return;
    // The controller takes nothing outside its range, whatever the dialog let through.
    if (!(value >= kCalibrationOffsetMin && value <= kCalibrationOffsetMax)) {
        qDebug().noquote() << "Glowmark calibration: offset" << value << "is out of range; nothing written";
        return;
    }
    if (!writeFocusCalibrationOffset(pro, value))
        qDebug().noquote() << "Glowmark calibration: the offset could not be written to the controller";
}

void MainWindow::on_actionClean_Your_Glowmark2_Lens_triggered()
{
    if (appGlobals.protocol)
        runGlowmarkLensCleanWizard(false);
}

void MainWindow::on_actionClean_Your_Glowmark2_Lens_2_triggered()
{
    if (appGlobals.protocol)
        runGlowmarkLensCleanWizard(true);
}

void MainWindow::on_actionTest_Fire_Glowmark_triggered()
{
    bool pro = false;
    if (glowmarkProtocol(pro))
        runGlowmarkTestFire();
}

void MainWindow::on_actionUpload_new_Firmware_triggered()
{
    bool pro = false;
    if (!glowmarkProtocol(pro))
        return;
    const QString filter = pro ? tr("Firmware files (*.bin)", "Glowmark Pro firmware") : tr("Firmware files (*.bin)", "Glowmark 2 firmware");
    const QStringList chosen = MessageBoxes::installed().getFileNames(this, tr("Select a firmware file"), filter, QString(),
                                                                     MessageBoxes::OpenOneFile, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    // A pipe, a device or a file larger than any controller's memory is refused unread.
    QByteArray firmware;
    const FileReadResult read = readRegularFile(path, kMaxFirmwareFileBytes, firmware);
    if (!read.ok()) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Open failed"), tr("There was an error opening '%1'").arg(path) + QStringLiteral(": ") + read.reason);
        return;
    }

    if (!pro) {
        // The controller's start-up program and configuration travel with the firmware when
        // they lie beside it; a missing one goes as empty.
        const QDir folder = QFileInfo(path).absoluteDir();
        const auto readBeside = [&folder](const QString &name) {
            QByteArray bytes;
            const FileReadResult besideRead = readRegularFile(folder.filePath(name), kMaxSettingsFileBytes, bytes);
            if (!besideRead.ok() && besideRead.refusal != FileReadRefusal::Missing)
                qWarning().noquote() << "Glowmark firmware:" << name << "not read:" << besideRead.reason;
            return bytes;
        };
        if (!uploadGlowmark2Firmware(firmware, readBeside(QStringLiteral("on_boot.gcode")),
                                     readBeside(QStringLiteral("config"))))
            qDebug().noquote() << "Glowmark firmware: the upload did not complete";
        return;
    }
    if (uploadGlowmarkProFirmware(firmware, QFileInfo(path).completeBaseName().toLocal8Bit()))
        MessageBoxes::installed().showSuccessMessage(
            tr("Restart Machine", "Firmware update process"),
            tr("Restart your machine now. Firmware update may take 5-10sec", "Firmware update process"), false, false);
    else
        qDebug().noquote() << "Glowmark firmware: the upload did not complete";
}

void MainWindow::on_actionScan_for_WIFI_Glowmark_2_devices_triggered()
{
    runGlowmarkWirelessWizard();
}

void MainWindow::on_actionFind_Wifi_Device_triggered()
{
    runGlowmarkWirelessWizard();
}

// --- What the controller tells of itself ---

void MainWindow::on_actionGet_Controller_Info_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsControllerInfo())
        return;
    QString text;
    if (!protocol->GetControllerInfo(text))
        text = tr("There was an error reading the status information from the controller.");
    MessageBoxes::installed().showCriticalMessage(tr("Controller Status Info"), text);
}

void MainWindow::on_actionShow_Installed_Firmware_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    // The answer comes back as console lines.
    showConsole();
    protocol->SendCommand(kFirmwareVersionCommand, false);
}

// --- Devices, optimisation, hotkeys, agreement and help ---

void MainWindow::on_pbDevices_clicked()
{
    // A device that keeps its own layers takes them along before the list can change.
    saveDeviceCutLayers(true);
    runDevicesDialog();
}

void MainWindow::on_actionDevice_Management_triggered()
{
    on_pbDevices_clicked();
}

void MainWindow::on_pbOptimizationSettings_clicked()
{
    runOptimizationSettingsDialog();
}

void MainWindow::on_actionEdit_Hotkeys_triggered()
{
    runHotkeyEditor();
}

void MainWindow::on_actionEnd_User_License_Agreement_triggered()
{
    runEulaViewer();
}

void MainWindow::on_actionHelp_and_Notes_triggered()
{
    // A run that could not read its preferences is a first run: the notes come first.
    runHelpDialog(prefsLoadFailed ? HelpTab::Notes : HelpTab::Opening);
}

// --- Print-and-cut alignment ---

void MainWindow::alignOutputToTargets()
{
    alignOutput(true);
}

void MainWindow::alignOutputToTargetsNoScaling()
{
    alignOutput(false);
}

void MainWindow::alignOutput(bool scaled)
{
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    if (!alignment.firstValid || !alignment.secondValid)
        return;
    ui->actionAlign_Output_to_Targets->setChecked(scaled);
    ui->actionAlign_Output_to_Targets_no_scaling->setChecked(!scaled);
    alignment.alignScaled = scaled;
    alignment.alignUnscaled = !scaled;
    updatePrintAndCutTransform();
    updateModeLabel();
}
