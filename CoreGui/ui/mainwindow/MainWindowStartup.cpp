// From the end of construction until the window is ready for work: the preferences pushed
// into the controls, the SHX fonts, the file argument, and the first-run checks (agreement,
// first device, the offer to restore an unsaved project, the daily update check).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"
#include "core/SingleInstance.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/text/FontRegistry.h"
#include "document/text/ShxFont.h"
#include "document/text/ShxFontLibrary.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDeviceComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kNoConnectionKind = 10;
constexpr int kMetricUnitKind = 1;
constexpr int kUpdateCheckDelayMs = 2000;
const QString kNoMachine = QStringLiteral("No Machine");

// The options the start-up code handles itself, and those of them that take a value.
bool isSkippedOption(const QString &arg)
{
    return arg == QLatin1String("-l") || arg == QLatin1String("-p") || arg == QLatin1String("-d") ||
           arg == QLatin1String("--prefsdir") || arg == QLatin1String("--forcenew") ||
           arg == QLatin1String("--devname");
}

bool takesValue(const QString &arg)
{
    return arg == QLatin1String("--prefsdir") || arg == QLatin1String("--devname");
}

// The file the command line names: the last argument that is neither the program, an option
// nor an option's value; empty when there is none.
QString fileArgument(const QStringList &args)
{
    QStringList kept;
    for (int i = 0; i < args.size(); ++i) {
        if (isSkippedOption(args[i])) {
            if (takesValue(args[i]))
                ++i;
            continue;
        }
        kept << args[i];
    }
    // Linux paths have no short forms, so the long-path expansion leaves a "~" path as it is.
    return kept.size() > 1 ? kept.last() : QString();
}

bool isHiddenFont(const QList<KFFont> &hidden, const QString &name)
{
    for (const KFFont &entry : hidden) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList MainWindow::startupArguments() const
{
    return QCoreApplication::arguments();
}

// One message for every settings file the start could not use as it was, so that a file read
// as a first start or replaced by a backup does not pass unnoticed. Empties the report.
void MainWindow::tellBrokenSettingsFiles()
{
    ::tellBrokenSettingsFiles(SettingsFileReport::instance().take());
}

void MainWindow::scheduleStartupSequence()
{
    QTimer::singleShot(10, this, &MainWindow::main_first_shown);
}

QString MainWindow::startupDeviceName() const
{
    const QStringList args = startupArguments();
    const int at = args.indexOf(QStringLiteral("--devname"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

void MainWindow::initFromPreferences()
{
    reloadShxFonts();
    qDebug().noquote() << "SHX fonts loaded";
    initCameraLibrary(!prefs->UseDefaultCameraCapture);
    qDebug().noquote() << "Camera library initialized";
    updateWindowTitle(true);
    applyTextOptions(prefs->DefaultFontName, prefs->DefaultFontHeight);
    applyDockingOptions(prefs->DockMoveAsGroup, prefs->DockLockInner, prefs->DockPadding,
                        appGlobals.displayUnits.kind > 1);
    updateUnitLabels();
    updateRecentProjectsMenu();
    // During construction the selector is still empty and the device activation that follows
    // the first show fills it; only a named device is selected this early.
    const QString deviceName = startupDeviceName();
    if (!deviceName.isEmpty() || ui->cbDeviceList->count() > 0)
        refreshDevicesAfterImport(deviceName);
    refillStartFromChoices();
    buildPaletteIcons();
    updatePaletteToolTips();
    applyUiMode(prefs->SimpleMode);
    refreshVariableTextDock();
    ui->pbStart->setFocusPolicy(prefs->NoStartKeyboardFocus ? Qt::NoFocus : Qt::StrongFocus);
}

bool MainWindow::applyPreferences(bool force)
{
    const bool loaded = force || loadPreferencesWithFallback();
    // A reload on the user's command (an imported file, a backup) is told at once; during the
    // start the first show tells.
    if (!force && isVisible())
        tellBrokenSettingsFiles();
    if (!loaded) {
        prefsLoadFailed = true;
        return false;
    }
    if (ewEdit) {
        ewEdit->zoomToRect(Point2{0.0f, 0.0f}, appGlobals.workspace.workspaceSize);
        ewEdit->setShowLaserPosition(prefs->ShowLaserPosition);
    }
    {
        // The controls are set, not changed by the user: their handlers must not store back.
        const bool wasUpdating = updatingControls;
        updatingControls = true;
        ui->sbSupportHeight->setValue(prefs->supportHeight() * appGlobals.displayUnits.lengthFactor);
        ui->pbShowLaserPos->setChecked(prefs->ShowLaserPosition);
        updatingControls = wasUpdating;
    }
    setStartFromMode(prefs->cutOrigin(), false);
    const bool hiDpi = prefs->HiDpiMode;
    applyToolButtonSize(hiDpi ? prefs->ToolButtonSizeHDPI : prefs->ToolButtonSize);
    applyUiFontSize(hiDpi ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight);
    updateUnitLabels();
    ui->actionLock_Aspect->setChecked(prefs->LockAspect);
    if (editOrigin)
        editOrigin->setOrigin(ALIGN_H(prefs->AnchorH), ALIGN_V(prefs->AnchorV));
    QString language = prefs->Language;
    if (language.isEmpty())
        language = languageOfLocaleName(QLocale::system().name());
    setLanguage(language);
    checkActionByKey(language);
    if (prefs->SaveDragHandleStates) {
        cbShowMove->setChecked(prefs->ShowMoveHandles);
        cbShowRotate->setChecked(prefs->ShowRotateHandles);
        cbShowScale->setChecked(prefs->ShowScaleHandles);
        cbShowShear->setChecked(prefs->ShowShearHandles);
    }
    reloadArtLibraries();
    if (fileLoggingOn.load())
        qDebug().noquote() << "Preferences loaded";
    return true;
}

void MainWindow::reloadShxFonts()
{
    const QString folder = prefs->SHXPath;
    if (folder.isEmpty()) {
        globalShxFontLibrary->clear();
        globalFontRegistry->removeShxFonts();
    } else if (QFileInfo(folder).isDir()) {
        globalShxFontLibrary->clear();
        globalFontRegistry->removeShxFonts();
        globalShxFontLibrary->loadFolder(QStringList{folder});
        for (ShxFont *font : globalShxFontLibrary->fonts()) {
            KFFont entry;
            entry.name = font->baseName.isEmpty() ? font->displayName : font->baseName;
            entry.displayName = font->displayName.isEmpty() ? entry.name : font->displayName;
            entry.flags = FontIsShx;
            if (isHiddenFont(prefs->FontsHidden, entry.name))
                entry.flags |= FontIsHidden;
            entry.shx = font->renderer;
            globalFontRegistry->addFont(entry);
        }
    } else {
        shxFolderMissing = true;
    }
    emit qGuiApp->fontDatabaseChanged();
}

int MainWindow::countUsableDevices() const
{
    int count = 0;
    for (const DeviceDefinition *device : prefs->DeviceList) {
        if (device && findProtocolDescriptor(device->Name))
            ++count;
    }
    return count;
}

void MainWindow::main_first_shown()
{
    qDebug().noquote() << "Main window showing";
    applyUiFontSize(prefs->HiDpiMode ? prefs->DisplayFontOffsetHDPI : prefs->DisplayFontHeight);
    if (appGlobals.device && !appGlobals.device->LastDevLibraryPath.isEmpty())
        loadMaterialLibrary(appGlobals.device->LastDevLibraryPath);
    else if (!prefs->LastLibraryPath.isEmpty())
        loadMaterialLibrary(prefs->LastLibraryPath);
    const QString file = fileArgument(startupArguments());
    if (!file.isEmpty()) {
        // The start-up checks make the default device current only later. The file is opened
        // for it: a drawing lands on its bed (not on one of no size, at 0, 0), as it does when
        // sent to a running window, and a project can switch to its own device.
        if (!appGlobals.device)
            activateStartupDevice();
        openProject(file, true, true, true);
    }
    if (prefsLoadFailed) {
        showHelpAndNotes();
        prefsLoadFailed = false;
    }
    // Until the help and notes window can hold it, the word on broken settings is a box.
    tellBrokenSettingsFiles();
    if (shxFolderMissing) {
        shxFolderMissing = false;
        MessageBoxes::installed().showCriticalMessage(
            tr("SHX Font Load"), tr("SHX Font directory unavailable or does not exist: ") + prefs->SHXPath);
    }
    // A bed size the preferences held that no machine has was replaced when read: say which.
    // Macros past the bound were dropped when read: the same, in a box of its own.
    QStringList refusedSizes;
    QStringList droppedMacros;
    for (DeviceDefinition *device : std::as_const(prefs->DeviceList)) {
        if (!device)
            continue;
        refusedSizes << device->readWarnings;
        device->readWarnings.clear();
        droppedMacros << device->macroWarnings;
        device->macroWarnings.clear();
    }
    if (!refusedSizes.isEmpty())
        MessageBoxes::installed().showWarningMessage(tr("Device size not used"), refusedSizes.join(QLatin1Char('\n')),
                                                     false, true);
    if (!droppedMacros.isEmpty())
        MessageBoxes::installed().showWarningMessage(tr("Device macros dropped"),
                                                     droppedMacros.join(QLatin1Char('\n')), false, true);
    QTimer::singleShot(0, this, &MainWindow::runStartupChecks);
    buildProfileMenu();
    qDebug().noquote() << "Show window complete";
}

bool MainWindow::primaryInstance() const
{
    return isPrimaryInstance();
}

void MainWindow::endRunUnsaved()
{
    endedUnsaved = true;
    QCoreApplication::exit(0);
}

void MainWindow::runStartupChecks()
{
    if (!runAgreementViewer()) {
        const QString app = QStringLiteral("Kerfora");
        MessageBoxes::installed().showWarningMessage(
            tr("%1 EULA").arg(app),
            tr("In order to continue using %1, you must accept the End User License Agreement. %1 will now close.")
                .arg(app),
            false, true);
        endRunUnsaved();
        return;
    }
    if (countUsableDevices() == 0)
        runDevicesDialogFirstRun();

    const bool primary = primaryInstance();
    if (countUsableDevices() == 0) {
        const int result = runInitialDeviceDialog();
        if (result == 0) {
            QTimer::singleShot(0, this, &MainWindow::runStartupChecks);
            return;
        }
        if (result != 1) {
            endRunUnsaved();
            return;
        }
        auto *device = new DeviceDefinition;
        device->Name = kNoMachine;
        device->DisplayName = kNoMachine;
        device->connectionKind = kNoConnectionKind;
        if (const ProtocolDescriptor *type = findProtocolDescriptor(kNoMachine)) {
            device->Width = type->defaultWidth;
            device->Height = type->defaultHeight;
            device->HomeOnStartup = type->defaultHomeOnStartup;
        }
        device->GUID = prefs->newDeviceGuid();
        prefs->DeviceList.append(device);
        prefs->SimpleMode = false;
        prefs->setDeviceUnits(kMetricUnitKind);
        prefs->setUnits(kMetricUnitKind);
        applyUiMode(prefs->SimpleMode);
        sendLaserEvent(1003);
        sendLaserEvent(1019);
    } else {
        if (primary)
            offerRestore();
        activateStartupDevice();
    }
    runUpdateCheck();
}

void MainWindow::offerRestore()
{
    const QString path = restoreFilePath();
    // Only a regular file within the bound: a FIFO or a device in its place must not stop the
    // window from answering.
    FileReadResult read;
    const std::unique_ptr<QFile> restore = openRegularFile(path, kMaxSettingsFileBytes, read);
    if (!restore) {
        if (read.refusal == FileReadRefusal::Missing)
            return;
        qWarning().noquote() << "The restore file" << path << "was not read:" << read.reason;
        // Set aside, so that the next auto-save's restore file does not meet it.
        SettingsFileReport::instance().add(
            {path, false, tr("no offer to restore an unsaved project"), setUnreadableFileAside(path), read.reason});
        tellBrokenSettingsFiles();
        return;
    }
    const QString project = QString::fromUtf8(restore->readLine()).trimmed();
    const QString copy = QString::fromUtf8(restore->readLine()).trimmed();
    restore->close();
    if (!project.isEmpty() && !copy.isEmpty() && QFileInfo::exists(copy) &&
        MessageBoxes::installed().showQuestionMessage(
            tr("Restore File Found"),
            tr("It appears your last project wasn't closed properly, but we have a backup.\nWould you like "
               "to load it?\nProject: %1")
                .arg(project),
            true, true)) {
        openProject(copy, false, false, false);
        // A copy that would not load leaves another document in the window, which must not
        // take the project's name.
        LaserDocument *doc = appGlobals.document;
        if (doc && doc->filePath == copy) {
            doc->filePath = project;
            doc->modified = true;
            sendLaserEvent(1009);
            sendLaserEvent(1001);
            // Until it is saved, the work is in the copy alone.
            keepRestoredCopy(project, copy);
            return;
        }
    }
    removeRestoreFile();
}

void MainWindow::runUpdateCheck()
{
    if (!prefs->AutoCheckForUpdates || prefsLoadFailed || prefs->DeviceList.isEmpty())
        return;
    const int today = QDate::currentDate().dayOfYear();
    if (prefs->LastUpdateCheck == today)
        return;
    prefs->LastUpdateCheck = today;
    QTimer::singleShot(kUpdateCheckDelayMs, this, &MainWindow::start_auto_update_check);
}

void MainWindow::start_auto_update_check()
{
    checkForUpdates(true);
}
