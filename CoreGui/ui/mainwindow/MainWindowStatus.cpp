// The small views of the program's state that the window keeps up to date (the highlighted
// status message, the mode label, the title, Undo and Redo, the unit-dependent entries, the job
// buttons, the tool actions and the recent-projects menu), and the help prompts that the
// protocol messages queue.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/CurrentProfile.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "ui/art/ArtBrowser.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceCutLayers.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/QDynamicComboBox.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QTextOptions.h"
#include "ui/widgets/QXYControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <cmath>
#include <initializer_list>
#include <utility>

// Each view here is rebuilt from the current state when its update method is called, so code that
// changes the state must call that method afterwards. The sources are mostly appGlobals (document,
// device, protocol, undo stack, units), the preferences and the checked state of actions, and the
// results go straight into labels, actions and boxes. Flags such as updatingControls mark values
// the program writes, as opposed to those the user enters. storeToolbarState runs the other way
// and reads the controls back into the preferences. The help prompts end in openDocLink or in a
// changed setting. Once windowClosing is true, updateModeLabel queries and draws nothing more.
bool MainWindow::windowClosing = false;

namespace {

const QString kStyleNormal = QStringLiteral("LabelStatusNormal");
const QString kStyleInfo = QStringLiteral("LabelStatusInfo");
const QString kStyleSuccess = QStringLiteral("LabelStatusSuccess");

const QString kRuidaName = QStringLiteral("Ruida");
const QString kSwapXYOutput = QStringLiteral("SwapXYOutput");
const QString kAllowSettingsFetch = QStringLiteral("AllowSettingsFetch");

// The Start From mode whose coordinates are the bed's own: ALARM:2 there is no user error.
constexpr int kAbsoluteCoordsMode = 2;
// The mnemonic "&1" to "&9" of the first recent projects; the tenth on has none.
constexpr int kRecentMnemonicCount = 9;
// Box values closer than this are not written again, so an unchanged value does not move.
constexpr double kBoxWriteTol = 1e-4;
// Speed box: mm/s, with two decimals.
constexpr float kSpeedMin = 0.02f, kSpeedMax = 15000.0f, kSpeedStep = 5.0f;
constexpr int kSpeedPower = 2;
// Support and material heights in mm, with one decimal.
constexpr float kSupportMax = 50.0f, kMaterialMax = 300.0f, kHeightStep = 0.1f;
constexpr int kHeightPower = 1;
// Unit kinds: 0-1 millimetres, 2-3 inches, 4-5 inches for lengths with millimetre speeds.
constexpr int kFirstInchKind = 2;
constexpr int kFirstInchMmSpeedKind = 4;
constexpr int kUnitModeMm = 0, kUnitModeInch = 1;
// The prompts' answers, by button.
constexpr int kFirstButton = 0, kSecondButton = 1, kThirdButton = 2;
// The default-button code of the message boxes for the first button.
constexpr int kDefaultFirstButton = 0;

// The picture of a mode's action while the mode is off and while it is on.
struct ModeIcons
{
    const char *off;
    const char *on;
};
constexpr ModeIcons kRotaryIcons{":/res/icons/rotate-rotary.png", ":/res/icons/rotate-rotary-on.png"};
constexpr ModeIcons kCylinderIcons{":/res/icons/cylinder-project.png", ":/res/icons/cylinder-project-on.png"};
constexpr ModeIcons kPrintAndCutIcons{":/res/icons/print_and_cut.png", ":/res/icons/print_and_cut-on.png"};

// A null action is skipped. The path is also kept on the action as a property, because a QIcon
// made from a file does not hand its path back.
void setModeIcon(QAction *action, const ModeIcons &icons, bool on)
{
    if (!action)
        return;
    const QString path = QLatin1String(on ? icons.on : icons.off);
    action->setIcon(QIcon(path));
    action->setProperty("iconPath", path);
}

// The finite test is there for infinity, which would pass the comparison with zero; NaN, zero and
// negative sides fail too.
bool plausibleSide(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

// The style is looked up at each use, so a label already written keeps its old sheet until its
// next message or update.
QString MainWindow::statusStyle(const QString &name)
{
    return appGlobals.themeStyles.styleSheet(name);
}

bool MainWindow::openDocLink(const QString &key)
{
    return coreDocs.openLink(key);
}

// Pairs with clearHighlitMessage through the highlitMessage flag. The status bar is repainted at
// once and not at the next pass of the event loop, so the text shows even when the caller goes
// straight on to lengthy work.
void MainWindow::showHighlitMessage(const QString &text, bool success)
{
    if (!statusLabel2)
        return;
    statusLabel2->setText(text);
    statusLabel2->setStyleSheet(statusStyle(success ? kStyleSuccess : kStyleInfo));
    statusBar()->repaint();
    highlitMessage = true;
}

void MainWindow::clearHighlitMessage()
{
    // Without a highlighted message there is nothing to undo, so repeated calls cost no repaint
    // and leave the label alone.
    if (!highlitMessage || !statusLabel2)
        return;
    statusLabel2->clear();
    statusLabel2->setStyleSheet(statusStyle(kStyleNormal));
    statusBar()->repaint();
    highlitMessage = false;
}

// The protocol must not be null. Its own device is preferred to the current one. Only the
// combination of Ruida, a network connection and no open link gives false; the same controller
// passes once it is connected.
bool MainWindow::protocolCanAnswer(Protocol *protocol)
{
    // A Ruida over the network answers these from a round trip, which waits out its time-out
    // while nobody is on the other end.
    const DeviceDefinition *device = protocol->device() ? protocol->device() : appGlobals.device;
    if (protocol->GetName() == kRuidaName && device && device->isNetworkConnection()
        && !protocol->IsConnected())
        return false;
    return true;
}

// Queries the protocol for rotary and cylinder correction, then brings the check box, the three
// action icons and the label into line with the answers. With no protocol, or one that cannot
// answer now, both modes are shown as off, which means "not known to be on" and changes nothing in
// the controller.
void MainWindow::updateModeLabel()
{
    if (windowClosing || !statusLabel3)
        return;
    bool rotary = false;
    bool cylinder = false;
    if (Protocol *protocol = appGlobals.protocol; protocol && protocolCanAnswer(protocol)) {
        bool on = false;
        if (protocol->SupportsRotary() && protocol->GetRotaryEnabled(on))
            rotary = on;
        // Reset so that the rotary answer cannot be taken for the cylinder one. Each value counts
        // only when its query returns true.
        on = false;
        if (protocol->SupportsCylinderCorrection() && protocol->GetCylinderCorrectionEnabled(on))
            cylinder = on;
    }
    // Print and Cut lives in the window's two alignment actions, not in the controller, so it is
    // shown even without a protocol. Either action is enough.
    const bool printAndCut = ui->actionAlign_Output_to_Targets->isChecked()
        || ui->actionAlign_Output_to_Targets_no_scaling->isChecked();

    if (ui->cbCylCorEnabled) {
        // The box is only following the state read above; with its signals on, its handlers would
        // take this for a change by the user.
        const QSignalBlocker quiet(ui->cbCylCorEnabled);
        ui->cbCylCorEnabled->setChecked(cylinder);
    }
    setModeIcon(ui->actionRotary_Setup, kRotaryIcons, rotary);
    setModeIcon(ui->actionCylinderProject, kCylinderIcons, cylinder);
    setModeIcon(ui->actionPrint_and_Cut, kPrintAndCutIcons, printAndCut);

    QStringList modes;
    if (rotary)
        modes << tr("Rotary");
    if (cylinder)
        modes << tr("Cylinder Correction");
    if (printAndCut)
        modes << tr("Print and Cut");
    if (modes.isEmpty()) {
        statusLabel3->clear();
        statusLabel3->setStyleSheet(statusStyle(kStyleNormal));
    } else {
        statusLabel3->setText(tr("Enabled Mode(s): ") + modes.join(QStringLiteral(", ")));
        statusLabel3->setStyleSheet(statusStyle(kStyleSuccess));
    }
    statusBar()->repaint();
}

// Without force, the title is rebuilt only when the modified mark has to appear or go. A change of
// file name, device, profile or beginner mode alone is not noticed, so such callers must pass
// true.
void MainWindow::updateWindowTitle(bool force)
{
    const LaserDocument *doc = appGlobals.document;
    const bool modified = doc && doc->modified;
    if (!force && modified == titleShowsModified)
        return;

    QString title;
    if (doc) {
        // Only the last extension is dropped: "/jobs/sign.v2.abc" gives "sign.v2". A document
        // without a path gives an empty name and so the untitled text.
        title = QFileInfo(doc->filePath).completeBaseName();
        if (title.isEmpty())
            title = tr("<untitled>");
    }
    // Remembers what the title is about to show; the early return above compares against it at the
    // next call.
    titleShowsModified = modified;
    if (modified)
        title += QStringLiteral(" *");
    if (appGlobals.device)
        title += QStringLiteral(" - ") + appGlobals.device->DisplayName;
    // The parts are appended in a fixed order. A modified "sign" on a device displayed as "Big",
    // with the default profile and beginner mode off, reads "sign * - Big".
    if (!currentProfile.isDefault && !currentProfile.name.isEmpty())
        title += QStringLiteral(" - ") + currentProfile.name;
    if (prefs && prefs->SimpleMode)
        title += QStringLiteral(" (%1)").arg(tr("Beginner Mode"));
    windowTitleText = title;
    setWindowTitle(title);
}

// Name and availability are read from the stack separately, so a step without a name still gets an
// enabled, plain "Undo" or "Redo".
void MainWindow::updateUndoActions()
{
    const UndoStack &stack = appGlobals.undoStack;
    const QString undoName = stack.undoText();
    const QString redoName = stack.redoText();
    //: undo <action name>
    ui->actionUndo->setText(undoName.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undoName));
    ui->actionUndo->setEnabled(stack.canUndo());
    //: redo <action name>
    ui->actionRedo->setText(redoName.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redoName));
    ui->actionRedo->setEnabled(stack.canRedo());
}

// The output and framing controls are usable only while the document holds at least one shape;
// with no document they are all disabled.
void MainWindow::updateJobButtons()
{
    // Asked after every change of the drawing: the first shape answers without counting them
    // all, which made a command of many steps quadratic.
    const bool any = appGlobals.document && appGlobals.document->firstShape() != nullptr;
    // A control that nothing serves yet stays off whatever the document holds.
    const auto offer = [&](QObject *control) {
        // Returning here leaves the control's enabled state untouched, so this method never turns
        // on a control marked as unserved.
        if (!control || control->property(kUnservedProperty).toBool())
            return;
        // QObject has no setEnabled, and QWidget and QAction each bring their own, so the list of
        // mixed buttons and actions needs both casts.
        if (auto *widget = qobject_cast<QWidget *>(control))
            widget->setEnabled(any);
        else if (auto *action = qobject_cast<QAction *>(control))
            action->setEnabled(any);
    };
    // The element type is spelled out because the pointers are of different classes, from which a
    // common list type cannot be deduced.
    for (QObject *control : std::initializer_list<QObject *>{ui->pbStart, ui->pbSendFile, ui->pbSaveToUFile,
                                                            ui->actionSave_cut_file, ui->pbFrame, ui->pbOFrame})
        offer(control);
}

// Runs its body once; later calls return at the first test. It creates a fixed set of hidden slots
// that updateRecentProjectsMenu fills and hides again, so the connections are made only here.
void MainWindow::buildRecentProjectsMenu()
{
    if (recentProjectsMenu)
        return;
    recentProjectsMenu = new QMenu(tr("Recent Projects"), this);
    recentProjectsMenu->setObjectName(QStringLiteral("recentProjectsMenu"));
    for (int i = 0; i < kRecentProjectSlots; ++i) {
        QAction *action = recentProjectsMenu->addAction(QString());
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &MainWindow::OpenRecentProject);
        recentProjectActions << action;
    }
    if (ui->menu_File)
        ui->menu_File->addMenu(recentProjectsMenu);
}

void MainWindow::updateRecentProjectsMenu()
{
    // Makes sure the menu exists before it is used below, so this method may be the first one
    // called.
    buildRecentProjectsMenu();
    const QStringList files = prefs ? prefs->RecentFiles : QStringList();
    recentProjectsMenu->setEnabled(!files.isEmpty());
    for (int i = 0; i < recentProjectActions.size(); ++i) {
        QAction *action = recentProjectActions[i];
        // Slots past the end of the list are hidden, or a shortened list would leave old entries
        // on show. Files beyond the last slot are not listed.
        if (i >= files.size()) {
            action->setVisible(false);
            continue;
        }
        // The first file reads "&1 | path" and the tenth "10 | path".
        QString text = QStringLiteral("%1 | %2").arg(i + 1).arg(files[i]);
        if (i < kRecentMnemonicCount)
            text.prepend(QLatin1Char('&'));
        action->setText(text);
        // The bare path travels as data, since the visible text also carries the number and the
        // mnemonic.
        action->setData(files[i]);
        action->setVisible(true);
    }
}

void MainWindow::updateToolActions()
{
    const std::pair<QAction *, int> tools[] = {
        {ui->actionSelect, 1},         {ui->actionDraw_Lines, 2},      {ui->actionRectangle, 3},
        {ui->actionEllipse, 4},        {ui->actionTriangle, 5},        {ui->actionPentagon, 6},
        {ui->actionPolygon, 7},        {ui->actionOctagon, 8},         {ui->actionStar, 9},
        {ui->actionDualStar, 10},      {ui->actionEditText, 11},       {ui->actionPosition_Laser, 12},
        {ui->actionRound_Corners, 13}, {ui->actionPan_Drag_View, 15},  {ui->actionEditNodes, 16},
        {ui->actionStart_Points, 18},  {ui->actionScissors, 23},       {ui->actionAddTabs, 24},
        {ui->actionMeasure, 25},
    };
    // Every listed action is set, not just the current one, so the previous tool's mark goes. A
    // tool id missing from the table leaves them all unchecked. setChecked does not emit
    // triggered, so no tool is started from here.
    for (const auto &[action, id] : tools)
        if (action)
            action->setChecked(currentToolId == id);
    const bool fillet = currentToolId == ToolCatalogue::kFilletId;
    if (filletRadiusLabel)
        filletRadiusLabel->setEnabled(fillet);
    if (filletRadiusEdit)
        filletRadiusEdit->setEnabled(fillet);
    // Other tools leave the bar to the selection.
    if (textOptions && currentToolId == ToolCatalogue::kTextId)
        textOptions->setEnabled(true);
}

// Two sets of units are at work. The device units govern speed, interval and the support and
// material heights; the display units govern the units button and the fillet, size and position
// boxes. Both may change between calls, so everything is written anew.
void MainWindow::updateUnitLabels()
{
    // Neither the boxes re-ranged below nor the quick panel may store what they are shown.
    const bool setControls = !updatingControls;
    updatingControls = true;
    redrawingQuickCut = true;

    const DisplayUnits &device = appGlobals.deviceUnits;
    const DisplayUnits &display = appGlobals.displayUnits;
    if (unitsButton)
        unitsButton->setText(display.lengthAbbrev);

    // The number in the box is in the unit of quickSpeedFactor, the factor of the last call. It
    // must be read before the box gets its new range, which could clamp it. With 100 shown at
    // factor 1, a new factor of 60 gives 100 mm/s and then 6000. A factor that is not positive
    // leaves the box as it was.
    if (ui->sbSpeed && device.speedFactor > 0.0f) {
        // Shown anew in the device's speed unit, also while no layer rewrites it below.
        const double mmPerSecond = ui->sbSpeed->value() / double(quickSpeedFactor);
        device.setupSpeedSpinBox(ui->sbSpeed, kSpeedMin, kSpeedMax, kSpeedStep, kSpeedPower);
        const QSignalBlocker quiet(ui->sbSpeed);
        ui->sbSpeed->setValue(mmPerSecond * double(device.speedFactor));
        quickSpeedFactor = device.speedFactor;
    }

    if (ui->sbInterval && ui->lblInterval) {
        // Kinds 4 and 5 keep the interval in millimetres along with their speeds, although their
        // lengths are in inches. Kinds 2 and 3 use inches, 0 and 1 millimetres.
        if (device.kind >= kFirstInchMmSpeedKind) {
            ui->sbInterval->setUnitMode(kUnitModeMm);
            ui->lblInterval->setText(tr("Interval (mm)"));
        } else {
            ui->sbInterval->setUnitMode(device.kind >= kFirstInchKind ? kUnitModeInch : kUnitModeMm);
            ui->lblInterval->setText(tr("Interval (%1)").arg(device.lengthAbbrev));
        }
    }

    if (ui->sbSupportHeight)
        device.setupLengthSpinBox(ui->sbSupportHeight, 0.0f, kSupportMax, kHeightStep, kHeightPower);
    if (ui->sbMaterialHeight)
        device.setupLengthSpinBox(ui->sbMaterialHeight, 0.0f, kMaterialMax, kHeightStep, kHeightPower);

    // For the length boxes kinds 4 and 5 count as inches, unlike for the interval above.
    const int displayMode = display.kind >= kFirstInchKind ? kUnitModeInch : kUnitModeMm;
    if (filletRadiusEdit)
        filletRadiusEdit->setUnitMode(displayMode);
    if (sizeEdit)
        sizeEdit->setUnitMode(displayMode);
    if (positionEdit)
        positionEdit->setUnitMode(displayMode);
    if (textOptions)
        textOptions->updateUnits();

    if (ui->lblSpeed)
        ui->lblSpeed->setText(tr("Speed (%1)").arg(device.speedAbbrev));
    if (ui->lblSupportHeight)
        ui->lblSupportHeight->setText(tr("Support (%1)").arg(device.lengthAbbrev));
    if (ui->lblMaterialHeight)
        ui->lblMaterialHeight->setText(tr("Material (%1)").arg(device.lengthAbbrev));

    // Takes a null box as nothing to do, and keeps the box's own signals quiet while it writes.
    const auto writeBox = [](QDoubleSpinBox *box, double value) {
        if (box && std::abs(box->value() - value) > kBoxWriteTol) {
            const QSignalBlocker quiet(box);
            box->setValue(value);
        }
    };
    // The heights come after the ranges were set above, because a spin box clamps a new value to
    // the range it has at that moment. They are taken from their stored millimetres, not from the
    // old box contents, so repeated unit changes add no rounding.
    if (prefs)
        writeBox(ui->sbSupportHeight, double(prefs->supportHeight()) * device.lengthFactor);
    writeBox(ui->sbMaterialHeight,
             appGlobals.document ? double(appGlobals.document->materialHeight) * device.lengthFactor : 0.0);

    // Cleared only if this call set it: a caller that was already filling controls keeps its own
    // protection after the return.
    if (setControls)
        updatingControls = false;
    redrawingQuickCut = false;
    // The layer rows show their speeds in the new units.
    rebuildCutList();
    updateMoveUnits();
    updateLibraryUnits();
}

// Gathers the toolbar values into the preferences, then writes them out. The result is that of
// savePreferences alone. Without preferences the cut layers and the art library list are still
// saved.
bool MainWindow::storeToolbarState()
{
    saveDeviceCutLayers(false);
    if (prefs) {
        // The box is in device units and the preference in millimetres: 0.2 at a factor of 1/25.4
        // is stored as 5.08. The test prevents a division by zero; when it fails, the stored
        // height stays.
        if (ui->sbSupportHeight && appGlobals.deviceUnits.lengthFactor > 0.0f)
            prefs->setSupportHeight(float(ui->sbSupportHeight->value()) / appGlobals.deviceUnits.lengthFactor);
        if (sizeEdit)
            sizeEdit->setUnitsText(appGlobals.displayUnits.lengthAbbrev);
        if (positionEdit)
            positionEdit->setUnitsText(appGlobals.displayUnits.lengthAbbrev);
        prefs->LockAspect = ui->actionLock_Aspect->isChecked();
        if (editOrigin) {
            ALIGN_H h;
            ALIGN_V v;
            // The anchors are stored as plain integers, which applyPreferences casts back to the
            // same two enumerations.
            editOrigin->getOrigin(&h, &v);
            prefs->AnchorH = int32_t(h);
            prefs->AnchorV = int32_t(v);
        }
    }
    if (artBrowserDock)
        artBrowserDock->saveLibraryList();
    return savePreferences();
}

// Switches Print and Cut off. The mode label is refreshed even when neither action was checked.
void MainWindow::resetPrintAndCutAlignment()
{
    QAction *scaled = ui->actionAlign_Output_to_Targets;
    QAction *unscaled = ui->actionAlign_Output_to_Targets_no_scaling;
    if (scaled->isChecked() || unscaled->isChecked()) {
        // Both actions are cleared before the status panel, the transform and the label are
        // updated, since updateModeLabel reads these very actions.
        scaled->setChecked(false);
        unscaled->setChecked(false);
        if (ui->lsLaserStatus)
            ui->lsLaserStatus->setPrintAndCut(false, false);
        updatePrintAndCutTransform();
    }
    updateModeLabel();
}

// True means that the cursor was over the widget and its page was requested, whether or not the
// page opened. False lets a caller go on to another widget.
bool MainWindow::showHelpIfUnderCursor(QWidget *widget, const QString &key)
{
    if (!widget)
        return false;
    // The cursor position is in screen coordinates, so the widget's corner is mapped to them as
    // well.
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->frameSize());
    if (!area.contains(QCursor::pos()))
        return false;
    openDocLink(key);
    return true;
}

// Yes opens the page, "Don't ask again" answers false so that the caller clears its switch.
bool MainWindow::helpPrompt(const QString &title, const QString &text, const QString &docKey)
{
    const int answer = MessageBoxes::installed().showCriticalThreeChoice(
        title, text, tr("Yes"), tr("No"), tr("Don't ask again"), kDefaultFirstButton);
    if (answer == kFirstButton)
        openDocLink(docKey);
    // Any other answer, Yes included, keeps the prompt switched on.
    return answer != kThirdButton;
}

void MainWindow::ShowAlarm2Help()
{
    if (startFromMode() == kAbsoluteCoordsMode)
        return;
    const bool askAgain = helpPrompt(
        tr("ALARM:2 - Common user error"),
        tr("ALARM:2 is a GRBL error that means you have tried to send your laser\n"
           "out of its usable work area, and the laser has prevented this.\n"
           "You are currently not using 'Absolute Coords' as your 'Start From'\n"
           "setting, which could be the cause. Would you like to see help for\n"
           "this setting, to understand why?"),
        QStringLiteral("CoordinatesOrigin"));
    // A refusal clears the preference in memory; this method does not write the settings out.
    if (!askAgain && prefs)
        prefs->ShowAlarm2Helper = false;
}

void MainWindow::ShowConnectionLostHelp()
{
    // The help names the link the operator set up: a network device has no USB cable to check.
    const Protocol *protocol = appGlobals.protocol;
    // The device of the protocol in use comes first, then the current one. With neither, the kind
    // is None and the neutral wording of the default case is used.
    const DeviceDefinition *device = protocol && protocol->device() ? protocol->device() : appGlobals.device;
    QString text;
    switch (device ? device->connectionKind : ConnectionKindId::None) {
    case ConnectionKindId::UDP:
    case ConnectionKindId::TCP:
    case ConnectionKindId::TCP_R:
    case ConnectionKindId::HTTP:
        text = tr("Connection lost means that your network connection was dropped,\n"
                  "either by your controller, or your computer. This is relatively common and\n"
                  "there are a number of things that can cause it.  Would you like to\n"
                  "see help on troubleshooting this issue?");
        break;
    case ConnectionKindId::Serial:
    case ConnectionKindId::CDM:
    case ConnectionKindId::LibUSB:
        text = tr("Connection lost means that your USB connection was dropped, either\n"
                  "by your controller, or your computer. This is relatively common and\n"
                  "there are a number of things that can cause it.  Would you like to\n"
                  "see help on troubleshooting this issue?");
        break;
    default:
        text = tr("Connection lost means that the connection to your laser was dropped,\n"
                  "either by your controller, or your computer. This is relatively common and\n"
                  "there are a number of things that can cause it.  Would you like to\n"
                  "see help on troubleshooting this issue?");
        break;
    }
    const bool askAgain = helpPrompt(tr("Connection Lost - Common hardware issue"), text, QStringLiteral("ConnLost"));
    if (!askAgain && prefs)
        prefs->ShowConnectionLostHelper = false;
}

void MainWindow::ShowMachineSizeMismatch()
{
    // The protocol's own device is the one to compare, as the report comes from its controller.
    // Without a protocol, a device or a report there is nothing to ask.
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = protocol ? protocol->device() : nullptr;
    if (!device)
        device = appGlobals.device;
    float width = 0.0f;
    float height = 0.0f;
    if (!protocol || !device || !protocol->reportedMachineSize(width, height))
        return;
    // A misparsed reply must not become the bed that the workspace and the bounds checks use.
    if (!plausibleSide(width) || !plausibleSide(height)) {
        qWarning().nospace() << "Machine size: ignoring the controller's report " << width << " x "
                             << height << " mm";
        return;
    }
    // The report is turned to the orientation of the definition before the two are compared, shown
    // or stored. With the option on, a report of 600 x 400 is treated as 400 x 600. After
    // rounding, 399.6 matches a width of 400, while 399.4 becomes 399 and brings up the box.
    bool swap = false;
    device->getBool(kSwapXYOutput, swap);
    if (swap)
        std::swap(width, height);
    // The controller reports travels such as 399.6 for a 400 mm bed: whole millimetres decide.
    if (std::round(width) == std::round(device->Width) && std::round(height) == std::round(device->Height))
        return;

    const DisplayUnits &units = appGlobals.deviceUnits;
    // Sizes are held in millimetres and shown in device units with three decimals: 400 at a factor
    // of 1/25.4 reads 15.748.
    const auto num = [&](float mm) { return QString::number(double(mm * units.lengthFactor), 'f', 3); };
    const QString text =
        QCoreApplication::translate(
            "", "Your device is configured as %1%3 x %2%3 \nbut the controller reported %4%3 x %5%3.\n\n"
                "You may have connected to the wrong machine.\n\n"
                "It must be configured correctly for jogging to work safely.\n\n"
                "If you ignore this check, you won't be prompted again.\n"
                "However the software then cannot be held responsible \n"
                "for any machine crashes that may happen.")
            .arg(num(device->Width), num(device->Height), units.lengthAbbrev, num(width), num(height));
    const int answer = MessageBoxes::installed().showWarningThreeChoiceOrClose(
        QCoreApplication::translate("", "Machine Size Mismatch"), text,
        //: Update the in-software definition of the connected device
        tr("Update Device Settings"),
        //: Open documentation page about the warning
        tr("Read More"),
        //: Disable this dialog for this device in the future
        tr("Ignore"), kDefaultFirstButton);
    if (answer == kFirstButton) {
        // The definition gets the new size before the device is released and activated again, so
        // that the activation finds it. The reported value goes in unrounded; the same report then
        // compares as equal and the question does not return. Without a port selector an empty
        // port name is passed.
        device->Width = width;
        device->Height = height;
        releaseDevice();
        activateDevice(device, ui->cbSerialPort ? ui->cbSerialPort->currentData().toString() : QString(),
                       true);
    } else if (answer == kSecondButton) {
        openDocLink(QStringLiteral("MachineSizeMismatch"));
    } else if (answer == kThirdButton) {
        // The configured size stays as it is; only this device's switch changes, and other devices
        // keep theirs.
        device->setBool(kAllowSettingsFetch, false);
    }
    // Closing the box is no answer: the check stays on and asks again at the next report.
}
