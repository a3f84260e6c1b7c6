#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SettingsFolder.h"
#include "document/CurrentCutIndex.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/text/KFFont.h"
#include "laser/ConnectionKind.h"
#include "laser/Core_MachineControl.h"
#include "laser/DeviceTypes.h"
#include "laser/galvo/GalvoConfigImportReader.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "core/Core_Docs.h"
#include "core/CurrentProfile.h"
#include "core/SettingsFileReport.h"
#include "ui/art/ArtBrowser.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/HelpCommands.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/JobLog.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/mainwindow/PasteAvailability.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceDockStates.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/prefs/ProfileManager.h"
#include "ui/prefs/Profiles.h"
#include "ui/prefs/WindowPlacement.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSet>
#include <QSoundEffect>
#include <QMimeData>
#include <QMutexLocker>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>

namespace {

constexpr int kTickMs = 250;
// How long the font must stay unchanged before it counts as a recent font.
constexpr int kRecentFontDelayMs = 3000;
#ifdef KF_DEVELOPER_BUILD
constexpr bool kDeveloperBuild = true;
#else
constexpr bool kDeveloperBuild = false;
#endif
// The numeric tool bar's position, size and scale fields are all as wide as a four-digit
// negative value with three decimals, whatever their own range and unit: the row keeps its
// layout when the units switch, and a bed's coordinates show whole.
const QString kNumericBarWidestText = QStringLiteral("-1234.567");

// The LaserEvents the window handles; the others go on to QMainWindow::event.
bool isHandledLaserEvent(int type)
{
    switch (type) {
    case 1001: case 1002: case 1003: case 1005: case 1006: case 1007: case 1008: case 1009:
    case 1010: case 1011: case 1012: case 1013: case 1014: case 1015: case 1016: case 1017:
    case 1018: case 1019: case 1020: case 1021: case 1023: case 1024: case 1025: case 1026:
    case 1027: case 1031: case 1032: case 1033: case 1034: case 1035: case 1036: case 1037:
    case 1039:
        return true;
    default:
        return false;
    }
}

} // namespace

// What the command port's commands reach in the window. The commands whose operations the
// program has not got yet keep the refusing defaults.
class MainWindow::CommandTarget : public CommandPortTarget
{
public:
    explicit CommandTarget(MainWindow &window) : window(window) {}
    bool dialogOpen() const override
    {
        return CommandPortTarget::dialogOpen() || window.modelessDialog;
    }
    bool deviceReady() const override { return appGlobals.protocol && !appGlobals.protocol->IsBusy(); }
    bool selectDevice(const QString &name) override { return window.selectDeviceByName(name); }
    bool loadFile(const QString &path, bool force) override { return window.loadFileCommand(path, force); }
    // A remote start passes the Start button's own checks, and only when the user allowed it:
    // otherwise any local program could fire the laser. The checks report on screen; the
    // sender only learns that the start was taken.
    bool startJob() override
    {
        if (!window.prefs->AllowRemoteStart)
            return false;
        window.on_pbStart_clicked();
        return true;
    }
    bool importFile(const QString &path) override { return window.importFromCommandPort(path); }

private:
    MainWindow &window;
};

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    theMainWindow = this;
    setLaserEventReceiver(this);
    // A profile other than the default one shows its own picture, so two running profiles can
    // be told apart in the task bar.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icons/kerfora-square-256.png")));
    if (!currentProfile.isDefault && !currentProfile.icon.isEmpty())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icons/%1.svg").arg(currentProfile.icon)));
    appGlobals.protocol = nullptr;
    appGlobals.connection = nullptr;
    appGlobals.selection = &selection;
    appGlobals.recentFonts = this;

    // The preferences live as long as the window; a failed load is told at the first show.
    prefs = std::make_unique<AppPrefs>();
    appGlobals.prefs = prefs.get();
    createDefaultCutLayers();
    prefsLoadFailed = !loadPreferencesWithFallback();
    moveLegacyBackups();

    ui = new Ui_MainWindow;
    ui->setupUi(this);
    qDebug().noquote() << "UI initialized";
    ewEdit = new EditWindow(ui->centralWidget);
    ewEdit->setObjectName(QStringLiteral("ewEdit"));
    ewEdit->setAttribute(Qt::WA_InputMethodEnabled);
    ewEdit->setHost(this);
    ui->horizontalLayout->addWidget(ewEdit);
    theEditWindow = ewEdit;
    initClipboard();
    // The machine commands' shortcuts work wherever the focus is.
    addActions({ui->actionTest_Fire_Glowmark, ui->actionStartLaser, ui->actionSend_to_Laser, ui->actionPause_Laser,
                ui->actionStop_Laser, ui->actionHome_Laser, ui->actionGo_to_User_Origin, ui->actionFrame_Laser,
                ui->actionRubber_Band_Frame_Laser, ui->actionMove_Selected_Layer_Up,
                ui->actionMove_Selected_Layer_Down});
    buildLanguageMenu();
    qDebug().noquote() << "Language menu initialized";
    ui->actionHelp_and_Notes->setText(ui->actionHelp_and_Notes->text() + QStringLiteral("\tF1"));
    createFunctionKeys();
    buildRedLightSwitch();
    buildShapeToolsButton();
    buildBooleanToolsButton();
    buildDockingOptions();
    createTextOptions();
    ui->tbArrangeLong->hide();
    // The docks outside the form register themselves afresh for this window.
    dockRegistry.docks.clear();
    createConsoleDock();
    createMacroDock();
    createLaserFilesDock();
    createCameraDock();
    createArtBrowserDock();
    connect(ui->owJobOrigin, &OriginWidget::originChanged, this, &MainWindow::on_JobOriginChanged);
    ui->dwCuts->raise();
    ui->dwLaser->raise();
    buildWindowMenu();

    machineControl = new Core_MachineControl(this);
    Core_MachineControl::setInstance(machineControl);
    connect(ui->pbFocus, &QAbstractButton::clicked, machineControl, &Core_MachineControl::Focus_clicked);
    // On a galvo with a focus light the button is a toggle (applyGalvoBlock) that switches it.
    connect(ui->pbFocus, &QAbstractButton::toggled, this, [](bool on) {
        if (auto *galvo = dynamic_cast<Protocol_Galvo *>(appGlobals.protocol); galvo && galvo->HasFocusLightOutput())
            galvo->SetFocusLight(on);
    });

    // The device types match their connection kinds, so the kinds come first.
    registerConnectionKinds();
    registerDeviceTypes();
    registerGalvoConfigReaders();

    buildNumericToolBar();
    buildFilletRadiusEntry();
    buildStatusBar();
    connectViewSwitches();
    markAsLabs(ui->actionCamera_Calibrate_Lens);
    markAsLabs(ui->actionMulti_Trace);
    recentFontTimer = new QTimer(this);
    // A coarse timer may fire up to 5 % early; a font becomes recent only once edits have
    // paused for the whole 3 s.
    recentFontTimer->setTimerType(Qt::PreciseTimer);
    connect(recentFontTimer, &QTimer::timeout, this, &MainWindow::recent_font_timer);
    initPalette();
    initQuickCutPanel();
    initCutListView();
    qDebug().noquote() << "Window setup complete";

    soundJobCompleted = new QSoundEffect;
    soundJobCompleted->setSource(QUrl(QStringLiteral("qrc:/res/audio/JobCompleted.wav")));
    soundTransferError = new QSoundEffect;
    soundTransferError->setSource(QUrl(QStringLiteral("qrc:/res/audio/TransferError.wav")));

    commandTarget = std::make_unique<CommandTarget>(*this);
    port.bind();

    // The view starts with the selection tool, its action checked as a later choice checks it.
    ewEdit->setTool(currentToolId);
    updateToolActions();
    // The developers' entries (the path-tree tool draws the containment tree for debugging)
    // are offered only by a developer build.
    showDeveloperEntries(kDeveloperBuild);

    document = new LaserDocument;
    appGlobals.document = document;
    document->setSharedGeometry(true);
    document->filePath.clear();

    registerPowerNotifications(winId());
    qDebug().noquote() << "Power notifications registered";

    ui->dwCuts->raise();
    ui->actionView_Style->setEnabled(false);

    connectionLostText = QCoreApplication::translate("gcode_thread", "Connection lost");
    restartToolClock();
    tickTimerId = startTimer(kTickMs, Qt::CoarseTimer);
    updatingControls = false;

    ui->actionInspect_Project_Shapes->setEnabled(false);
    ui->actionInspect_Project_Shapes->setVisible(false);
    ui->actionLens_Correction_Test->setEnabled(false);
    ui->actionLens_Correction_Test->setVisible(false);
    ui->actionShape_Maker->setEnabled(false);
    ui->actionShape_Maker->setVisible(false);
    // Every shortcut is in place by now: the registry takes them as the defaults before the
    // user's own apply.
    HotkeyRegistry::instance().init(this, hotkeysFilePath());
    loadHotkeys();
    ui->menuProfiles->menuAction()->setVisible(false);
    buildProfileMenu();
    coreDocs.load();

    disableUnservedControls();
    // The move panel's buttons are served by the machine control, so the dock comes after
    // the sweep of unserved buttons.
    createMoveDock();
    // Its buttons are served by its own slots, so it too comes after the sweep; the device
    // activation below already tells it of the device.
    createLibraryDock();
    // The variable-text and shape-properties docks serve their own buttons too.
    createPropertyDocks();
    activateDevice(nullptr, QString(), true);
    updateSelectionActions();
    setDocumentActionsEnabled(appGlobals.document != nullptr);
    updatePasteActions();
    updateJobButtons();
    updateSelectionFields();
    updateUndoActions();
    setCurrentCutIndex(0);
    applyPreferences(false);
    // The preference step also runs the start-up's one pass of the simple-mode rules: a window
    // without a device must not offer the job, frame and home controls of one.
    initFromPreferences();
    sendLaserEvent(LaserEventType::WorkspaceChanged);
}

MainWindow::~MainWindow()
{
    // The palette's buttons go with the form, so its check marks are taken down first.
    if (paletteCheckMarks() == paletteMarks.get())
        setPaletteCheckMarks(nullptr);
    unregisterPowerNotifications();
    // The registry points at the form's actions, which go with the window.
    HotkeyRegistry::instance().clear();
    if (tickTimerId)
        killTimer(tickTimerId);
    if (!endedUnsaved)
        storeToolbarState();
    windowDestroying = true;
    releaseDevice();

    Core_MachineControl::setInstance(nullptr);
    if (appGlobals.recentFonts == this)
        appGlobals.recentFonts = nullptr;
    if (appGlobals.selection == &selection)
        appGlobals.selection = &appGlobals.startupSelection;
    selection.clear();

    // The camera dock tells the window's capture action as it closes its camera.
    delete cameraDock;
    cameraDock = nullptr;
    // The view goes first, with its tool, while the host it talks to is still whole.
    if (theEditWindow == ewEdit)
        theEditWindow = nullptr;
    delete ewEdit;
    ewEdit = nullptr;
    delete ui;
    ui = nullptr;
    if (appGlobals.document == document)
        appGlobals.document = nullptr;
    delete document;
    document = nullptr;
    delete soundJobCompleted;
    soundJobCompleted = nullptr;
    delete soundTransferError;
    soundTransferError = nullptr;

    appGlobals.device = nullptr;
    appGlobals.prefs = nullptr;
    prefs.reset();
    if (theMainWindow == this)
        theMainWindow = nullptr;
    setLaserEventReceiver(nullptr);
}

void MainWindow::buildNumericToolBar()
{
    const QString unitText = appGlobals.displayUnits.lengthAbbrev;
    positionEdit = new QXYControl(this, this);
    positionEdit->setRange(-9000, 9000, 1, 3, 0);
    positionEdit->setRange(-354, 354, 0.0625f, 4, 1);
    positionEdit->setValues(0, 0, 0);
    positionEdit->setLabels(tr("XPos"), tr("YPos"));
    positionEdit->setUnitsText(unitText);
    positionEdit->setEnabled(false);
    positionEdit->setWidestText(kNumericBarWidestText);
    ui->tbNumericEdits->insertWidget(ui->actionLock_Aspect, positionEdit);
    // The size entries read the switch as they commit; the preferences keep it for the next run.
    connect(ui->actionLock_Aspect, &QAction::toggled, this, [this](bool on) {
        if (prefs)
            prefs->LockAspect = on;
    });

    sizeEdit = new QXYControl(this, this);
    sizeEdit->setRange(0, 20000, 1, 3, 0);
    sizeEdit->setRange(0, 780, 0.0625f, 4, 1);
    sizeEdit->setValues(0, 0, 0);
    sizeEdit->setLabels(tr("Width"), tr("Height"));
    sizeEdit->setUnitsText(unitText);
    sizeEdit->setEnabled(false);
    sizeEdit->setWidestText(kNumericBarWidestText);
    sizeEdit->xEntry()->setPreviousEntry(positionEdit->yEntry());
    ui->tbNumericEdits->addWidget(sizeEdit);

    scaleEdit = new QXYControl(this, this);
    scaleEdit->setRange(0, 9000, 1, 3, 2);
    scaleEdit->setValues(100, 100, 2);
    scaleEdit->setLabels(QStringLiteral(" "), QStringLiteral(" "));
    scaleEdit->setUnitsText(QStringLiteral("%"));
    scaleEdit->setEnabled(false);
    scaleEdit->setWidestText(kNumericBarWidestText);
    scaleEdit->xEntry()->setPreviousEntry(sizeEdit->yEntry());
    ui->tbNumericEdits->addWidget(scaleEdit);

    editOrigin = new OriginWidget(this);
    editOrigin->setOrigin(ALIGN_HCENTER, ALIGN_VCENTER);
    editOrigin->setToolbarStyle();
    ui->tbNumericEdits->addWidget(editOrigin);
    connect(editOrigin, &OriginWidget::originChanged, this, &MainWindow::on_EditOriginChanged);

    rotateEdit = new QNumEdit(this, this);
    rotateEdit->setDecimals(2);
    rotateEdit->setRange(-360, 360);
    rotateEdit->setLabel(tr("Rotate"));
    rotateEdit->setEnabled(false);
    ui->tbNumericEdits->addWidget(rotateEdit);
    ui->tbNumericEdits->addSeparator();

    unitsButton = new QPushButton(QStringLiteral("mm"), this);
    ui->tbNumericEdits->addWidget(unitsButton);
}

void MainWindow::buildStatusBar()
{
    statusLabel = new QLabel;
    statusLabel2 = new QLabel;
    statusLabel3 = new QLabel;
    statusLabel->setMinimumWidth(300);
    struct Switch {
        QCheckBox *&box;
        QString text;
        QString tip;
    };
    const Switch switches[] = {
        {cbShowMove, tr("Move", "Status Bar") + QStringLiteral("  "), tr("Allow drag-movement of selected objects")},
        {cbShowScale, tr("Size", "Status Bar") + QStringLiteral("  "), tr("Allow drag-scaling of selected objects")},
        {cbShowRotate, tr("Rotate", "Status Bar") + QStringLiteral("  "), tr("Allow drag-rotation of selected objects")},
        {cbShowShear, tr("Shear", "Status Bar") + QStringLiteral("     "), tr("Allow drag-shearing of selected objects")},
    };
    int stretch = 1;
    for (const Switch &s : switches) {
        s.box = new QCheckBox(s.text);
        s.box->setToolTip(s.tip);
        s.box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        s.box->setChecked(true);
        ui->statusBar->addWidget(s.box, stretch++);
    }
    ui->statusBar->addWidget(statusLabel, 5);
    ui->statusBar->addWidget(statusLabel2, 6);
    ui->statusBar->addWidget(statusLabel3, 2);
}

void MainWindow::buildWindowMenu()
{
    for (QToolBar *bar : {ui->tbMain, ui->tbNumericEdits, ui->tbTools, ui->tbText, ui->tbBoolTools,
                          ui->tbArrangement, ui->tbArrangeLong, ui->tbCutPalette, ui->tbDocking, ui->tbModes})
        ui->menuWindow->addAction(bar->toggleViewAction());
    ui->menuWindow->addSeparator();
    // The docks that exist, in the menu's order.
    for (QDockWidget *dock :
         std::initializer_list<QDockWidget *>{artBrowserDock, cameraDock, consoleDock, ui->dwCuts, ui->dwLaser,
                                             macroDock, laserFilesDock})
        ui->menuWindow->addAction(dock->toggleViewAction());
}

void MainWindow::buildProfileMenu()
{
    QMenu *menu = ui->menuProfiles;
    menu->clear();
    menu->addAction(ui->actionProfile_Manager);
    QVariantMap profiles;
    QString error;
    if (!loadProfileList(profiles, error)) {
        qDebug().noquote() << "Profile load error:" << error;
        // Told once a run: the menu is built again at the first show and after each change.
        if (!profileListToldBroken) {
            profileListToldBroken = true;
            const QString reason = error.contains(QLatin1Char('\n')) ? error.section(QLatin1Char('\n'), 1) : error;
            SettingsFileReport::instance().add(
                {profilesFilePath(), false, tr("the default profile alone"), profilesFilePath(), reason.trimmed()});
        }
        return;
    }
    if (profiles.isEmpty())
        return;
    menu->addSeparator();
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        if (it.key() == QLatin1String(kProfileShowAtStart))
            continue;
        const QVariantMap entry = it.value().toMap();
        QAction *action = menu->addAction(
            QIcon(QStringLiteral(":/res/icons/%1.svg").arg(entry.value(QStringLiteral("icon")).toString())),
            entry.value(QStringLiteral("name")).toString());
        action->setData(it.key());
        connect(action, &QAction::triggered, this, &MainWindow::ProfileSelect_Triggered);
    }
}

void MainWindow::showDeveloperEntries(bool show)
{
    ui->actionDelete_Overlapping_Lines->setVisible(show);
    ui->actionTest_QNumEntry->setVisible(show);
    ui->actionPathTree_Debug->setVisible(show);
}

void MainWindow::disableUnservedControls()
{
    // The form's actions and buttons reach the window through its slots named after them
    // (connected by name); the few connected otherwise are listed by the caller's code below.
    QSet<QString> served;
    const QMetaObject *meta = metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        if (!name.startsWith("on_"))
            continue;
        const int end = name.lastIndexOf('_');
        if (end > 3)
            served.insert(QString::fromLatin1(name.mid(3, end - 3)));
    }
    served.insert(QStringLiteral("pbFocus"));
    served.insert(QStringLiteral("actionLock_Aspect"));
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *action : actions) {
        // The camera dock serves its own actions.
        if (cameraDock && action->parent() == cameraDock)
            continue;
        const QString name = action->objectName();
        // Entries that open a menu, separators and the bars' own toggles are served by Qt.
        if (name.isEmpty() || action->menu() || action->isSeparator())
            continue;
        if (!served.contains(name)) {
            action->setEnabled(false);
            action->setProperty(kUnservedProperty, true);
        }
    }
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // The art library and file list docks serve their own buttons.
        if ((artBrowserDock && artBrowserDock->isAncestorOf(button))
            || (laserFilesDock && laserFilesDock->isAncestorOf(button))
            || (cameraDock && cameraDock->isAncestorOf(button)))
            continue;
        const QString name = button->objectName();
        if (name.startsWith(QLatin1String("pb")) && !served.contains(name)) {
            button->setEnabled(false);
            button->setProperty(kUnservedProperty, true);
        }
    }
}

void MainWindow::markModified()
{
    // The current document: the project commands may have replaced the window's first one.
    if (appGlobals.document)
        appGlobals.document->modified = true;
    updateWindowTitle(false);
    startAutoSaveTimer();
}

bool MainWindow::event(QEvent *event)
{
    const int type = int(event->type());
    if (type == QEvent::WindowActivate && prefs && prefs->UseSystemClipboard) {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (fileLoggingOn.load() && data)
            qDebug().noquote() << "Clipboard data present:" << data->formats();
        const bool canPaste = clipboardCanPaste(data);
        ui->actionPaste->setEnabled(canPaste);
        ui->actionPaste_in_place->setEnabled(canPaste);
        reloadChangedArtLibraries();
    }
    if (!isHandledLaserEvent(type))
        return QMainWindow::event(event);

    switch (type) {
    case 1001: // view changed
        if (ewEdit)
            ewEdit->update();
        break;
    case 1002: // workspace or display preferences changed
        workspaceChanged();
        break;
    case 1005: // key modifiers changed
        if (ewEdit)
            ewEdit->keyModifiersChanged();
        break;
    case 1008: // undo or redo applied
        if (ewEdit)
            ewEdit->finishToolOperation();
        updateUndoActions();
        // An undone move or scale changes what the numeric tool bar and the properties dock
        // show; the steps of the dock's edits send no geometry notice of their own.
        updateSelectionFields();
        deliverToShapePropertiesDock(event);
        break;
    case 1020: // focus the design view
        if (ewEdit)
            ewEdit->setFocus(Qt::OtherFocusReason);
        break;
    case 1003: // settings changed
        // A unit changed in Device Settings or the preferences is shown, and read back from
        // the boxes, in the new unit from now on; the support height box is rewritten in it
        // before the tool bar state stores it.
        updateUnitLabels();
        storeToolbarState();
        updateWindowTitle(true);
        break;
    case 1026: // save preferences
        storeToolbarState();
        break;
    case 1006: // selection geometry changed
        if (ewEdit)
            ewEdit->selectionChanged();
        break;
    case 1013: // selection changed
        if (ewEdit)
            ewEdit->selectionChanged();
        selectLayerOfSelection();
        updateSelectionFields();
        updateSelectionActions();
        deliverToShapePropertiesDock(event);
        break;
    case 1007: // a step recorded
        // A command that records its steps as one group changes no shape after the group
        // closes: Undo learns of the new step only here.
        updateUndoActions();
        // A tool records its drag as the drag ends: the commands it held off while busy apply
        // again, and no selection or shape notice follows to say so.
        refreshSelectionActionsIfEditingChanged();
        break;
    case 1024: // back to the selection tool
        selectTool(1);
        break;
    case 1036: // a layer row was Shift-clicked
        on_actionSelect_layer_vectors_triggered();
        break;
    case 1037: // the current device was set up anew (the Wi-Fi set-up): activate it again
        on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
        break;
    case 1039: // the machine-tool model changed
        if (auto *withSender = dynamic_cast<LaserEvent_Arg *>(event))
            onToolModelUpdate(static_cast<QObject *>(withSender->arg));
        break;
    case 1009: // document loaded
        setDocumentActionsEnabled(appGlobals.document != nullptr);
        rebuildCutList();
        // Every way a project arrives (open, recent, drop, the command port, a restore) ends
        // here, and none of them sends a shapes-changed notice: the job buttons follow now.
        updateJobButtons();
        refreshVariableTextDock();
        selectFirstLayer();
        break;
    case 1031: // preferences reloaded
        applyPreferences(true);
        initFromPreferences();
        break;
    case 1019: // devices changed
        refreshDevicesAfterImport(QString());
        break;
    case 1015: // cut list changed
        rebuildCutList();
        break;
    case 1016: // cut selection changed
        updateCutListItem(selectedCutSetting());
        break;
    case 1017: // one layer's settings changed
        // An interval being recorded must not have its own entry rewritten under it.
        if (committingInterval)
            break;
        if (auto *withLayer = dynamic_cast<LaserEvent_Arg *>(event))
            updateCutListItem(static_cast<CutSetting *>(withLayer->arg));
        break;
    case 1014: // shape properties changed
        markModified();
        if (ewEdit)
            ewEdit->selectionChanged();
        updateSelectionFields();
        updateSelectionActions();
        deliverToShapePropertiesDock(event);
        break;
    case 1010: // shapes changed
    case 1011: // material height changed
    case 1012: // geometry changed
    case 1023: // tabs changed
        markModified();
        updateUndoActions();
        updateJobButtons();
        if (type == 1010 || type == 1012) {
            updateSelectionFields();
            updateSelectionActions();
            validatePrintAndCutTargets();
        }
        break;
    case 1027: // the program moved the laser
        restartToolClock();
        break;
    case 1025: { // job completed
        bool play = false;
        if (appGlobals.device && appGlobals.device->getBool(QStringLiteral("PlayCompletionSound"), play) && play
            && soundJobCompleted)
            soundJobCompleted->play();
        break;
    }
    case 1034: // the device's camera data changed
        if (cameraDock)
            cameraDock->LoadDeviceCameraData();
        break;
    case 1035: // a camera preference changed: the camera starts again with it
        if (cameraDock)
            cameraDock->CameraPreferencesChanged();
        break;
    case 1032: // transfer failed
        if (soundTransferError)
            soundTransferError->play();
        break;
    default:
        break;
    }
    passEventToLibraryDock(event);
    return true;
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == tickTimerId)
        housekeepingTick();
    else if (id == autoSaveTimerId)
        autoSaveTick();
    else if (id == inputTimerId)
        inputTick();
}

void MainWindow::housekeepingTick()
{
    housekeepingSteps();
    // The port is served on every tick, with a device or without: a command that needs one
    // says "!" by its own rule rather than waiting until a device connects.
    readCommandData();
}

void MainWindow::readCommandData()
{
    port.tick(*commandTarget);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A run that ended at once asks nothing and keeps nothing of itself.
    if (endedUnsaved) {
        closeAccepted = true;
        event->accept();
        return;
    }
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->IsStreaming() && protocol->IsBusy()) {
        if (!MessageBoxes::installed().showWarningMessage(
                tr("Confirm Close"), tr("You are currently streaming to your device. Are you sure you want to close?"),
                true, false)) {
            event->ignore();
            return;
        }
    }
    if (modelessDialog) {
        modelessDialog->close();
        QCoreApplication::processEvents();
    }
    showSidePanels(true);
    prefs->WindowState = saveState();
    // What the docks do as they are put away is no state worth showing any more.
    windowClosing = true;
    const bool maximized = isMaximized();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QSize extra = frame.size() - client.size();
    const QRect rect = maximized ? normalGeometry() : frame;
    const QPoint place = maximized ? rect.topLeft() + (frame.topLeft() - client.topLeft()) : rect.topLeft();
    const QSize size = maximized ? rect.size() : rect.size() - extra;
    prefs->WindowPosX = float(place.x());
    prefs->WindowPosY = float(place.y());
    prefs->WindowSizeX = float(size.width());
    prefs->WindowSizeY = float(size.height());
    prefs->WindowIsMaximized = maximized;
    if (!closeProject() || !saveLibraryBeforeClose()) {
        windowClosing = false;
        event->ignore();
        return;
    }

    closeAccepted = true;
    event->accept();
    if (isVisible())
        saveDeviceDockStates();
    closeCameraLibrary();
    windowClosing = false;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    const bool firstShow = firstShowPending;
    const bool restored = restoreMainWindowLayout(*this, *prefs, firstShowPending);
    if (firstShow)
        fitToScreen(!restored);
}

bool MainWindow::nativeEvent(const QByteArray &, void *, qintptr *)
{
    // The display-power and font-change messages exist on Windows only.
    return false;
}

void MainWindow::showModeless(QWidget *dialog, const QList<QWidget *> &keepEnabled, ModelessHandler onClosed)
{
    if (!dialog || modelessDialog)
        return;
    modelessDialog = dialog;
    modelessClosed = onClosed;
    connect(dialog, SIGNAL(finished(int)), this, SLOT(modeless_closed(int)));
    // The dialog is still changing the drawing: a copy taken now would be half an edit.
    stopAutoSaveTimer();
    disabledForModeless.clear();
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child == dialog || keepEnabled.contains(child) || dialog->isAncestorOf(child))
            continue;
        // Only what this call turns off comes back on: a control disabled on purpose stays so.
        if (child->isEnabledTo(this) && child->testAttribute(Qt::WA_ForceDisabled) == false) {
            child->setEnabled(false);
            disabledForModeless.append(child);
        }
    }
    dialog->show();
}

void MainWindow::showModeless(QWidget *dialog, QWidget *keepEnabled, ModelessHandler onClosed)
{
    showModeless(dialog, QList<QWidget *>{keepEnabled}, onClosed);
}

void MainWindow::modeless_closed(int result)
{
    if (!modelessDialog)
        return;
    qDebug().noquote() << "Modeless Closed " << result;
    for (const QPointer<QWidget> &widget : std::as_const(disabledForModeless)) {
        if (widget)
            widget->setEnabled(true);
    }
    disabledForModeless.clear();
    const ModelessHandler handler = modelessClosed;
    QWidget *dialog = modelessDialog;
    modelessDialog = nullptr;
    modelessClosed = nullptr;
    if (handler)
        (this->*handler)(result);
    dialog->deleteLater();
    startAutoSaveTimer();
}

void MainWindow::showSidePanels(bool show)
{
    sidePanels.show(show, {ui->dwLaser, ui->dwCuts});
}

void MainWindow::setCursorPositionText(const QString &text)
{
    if (statusLabel)
        statusLabel->setText(text);
}

void MainWindow::setSaveBackgroundCaptureEnabled(bool on)
{
    ui->actionSave_Background_Capture->setEnabled(on);
}

void MainWindow::setViewRequest(int request)
{
    if (ewEdit)
        ewEdit->setKeyboardCaptured(request != 0);
}

void MainWindow::triggerFrameSelection()
{
    ui->actionFrame_Selection->trigger();
}

void MainWindow::noteRecentFont(const KFFont &font)
{
    // Stepping through the font list changes the font many times: only the font it stops at
    // may push an older one out of the short recent list.
    pendingRecentFont = std::make_unique<KFFont>(font);
    recentFontTimer->start(kRecentFontDelayMs);
}

void MainWindow::recent_font_timer()
{
    recentFontTimer->stop();
    if (pendingRecentFont && !pendingRecentFont->name.isNull() && prefs)
        prefs->addRecentFont(*pendingRecentFont);
    pendingRecentFont.reset();
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::on_actionUndo_triggered()
{
    appGlobals.undoStack.undo();
    updateUndoActions();
}

void MainWindow::on_actionRedo_triggered()
{
    appGlobals.undoStack.redo();
    updateUndoActions();
}

void MainWindow::on_actionNew_Window_triggered()
{
    launchNewInstance(settingsFolder(), false, QString());
}

void MainWindow::on_actionExport_Prefs_triggered()
{
    runExportPreferences(*this, this);
}

void MainWindow::on_actionImport_Prefs_triggered()
{
    runImportPreferences(*this, !document || document->isPristine(), this);
}

void MainWindow::on_actionLoad_Prefs_Backup_triggered()
{
    runLoadPrefsBackup(*this, !document || document->isPristine(), this);
}

void MainWindow::on_actionProfile_Manager_triggered()
{
    showProfileManager(false);
    buildProfileMenu();
}

void MainWindow::ProfileSelect_Triggered()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    QString key = action->data().toString();
    if (key.isEmpty())
        return;
    if (key == QLatin1String(kProfileDefault))
        key.clear();
    startProfile(key);
}

void MainWindow::startProfile(const QString &key)
{
    launchProfile(key, false);
}

void MainWindow::on_actionToggle_Side_Panels_triggered()
{
    showSidePanels(sidePanels.hidden());
}

void MainWindow::on_actionOnline_Documentation_triggered()
{
    openOnlineDocumentation(coreDocs);
}

void MainWindow::on_actionPDF_Documentation_Link_triggered()
{
    openPdfDocumentationLink(coreDocs);
}

void MainWindow::on_actionOnline_Video_Tutorials_triggered()
{
    openOnlineVideoTutorials(coreDocs);
}

void MainWindow::on_actionSupport_Forum_triggered()
{
    openSupportForum(coreDocs);
}

void MainWindow::on_actionKelvo_Help_Center_triggered()
{
    openKelvoHelpCenter(coreDocs);
}

void MainWindow::on_actionVisit_the_Veskan_Labs_Community_triggered()
{
    openVeskanCommunity();
}

void MainWindow::on_actionVeskanCommunity_triggered()
{
    openVeskanCommunity();
}

void MainWindow::on_actionVisit_the_Veskan_Labs_Help_Center_triggered()
{
    openVeskanHelpCenter();
}

void MainWindow::on_actionVeskan_Labs_Help_Center_triggered()
{
    openVeskanHelpCenter();
}

void MainWindow::on_actionContact_QuarnLaser_Support_triggered()
{
    contactQuarnLaserSupport(coreDocs);
}

void MainWindow::on_actionContact_FennoraLaser_Support_triggered()
{
    contactFennoraLaserSupport(coreDocs);
}

void MainWindow::on_actionVeskan_Labs_triggered()
{
    openVeskanLabs();
}

void MainWindow::on_actionMaintenance_Guides_triggered()
{
    openGlowmarkMaintenanceGuides();
}

void MainWindow::on_actionCorelDraw_macro_setup_help_triggered()
{
    openCorelDrawMacroHelp(QCoreApplication::applicationDirPath());
}

void MainWindow::on_actionCheck_for_Updates_triggered()
{
    checkForUpdates(false);
}

void MainWindow::checkForUpdates(bool automatic)
{
    coreDocs.refresh();
    showUpdateCheckDialog(automatic);
}

