// Device activation and release: the protocol and connection built from the two registries,
// the connection pointed at the device, and the window reshaped from the protocol's answers.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/ProjectSections.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/connections/Connection_TCP.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceDockStates.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QThread>
#include <QVariant>

#include <cstdint>

namespace {

// The galvo controller's external start and frame inputs are polled at this period.
constexpr int kGalvoInputPollMs = 50;
// Some controllers drop the first bytes sent right after their port opens.
constexpr unsigned long kConnectSettleMs = 50;
// The bridge relay listens on one port for both directions.
constexpr uint16_t kRelayPort = 5005;
// The device settings a link is opened with besides the kind and the address.
const char *const kCommPortKey = "CommPort";
const char *const kNetworkPortKey = "NetworkPort";
const char *const kBaudRateKey = "BaudRate";
const char *const kEnableDtrKey = "EnableDTR";
const char *const kHardwareFlowKey = "UseHardwareFlow";
// The frequency range of a galvo source whose device names none, in kHz.
constexpr float kDefaultMinFrequency = 20.0f;
constexpr float kDefaultMaxFrequency = 80.0f;
// Pulse widths in ns: fractional sources take hundredths, the others whole values.
constexpr int kFractionalPulseDecimals = 2;
// Applied together with the two decimals: a minimum of 0.05 ns cannot be held by an entry that
// shows whole numbers.
constexpr double kFractionalPulseMinimum = 0.05;
constexpr int kWholePulseDecimals = 0;
constexpr double kWholePulseMinimum = 1.0;

// A menu stands in the table for the action that opens it.
QObject *formObject(QObject *window, const QString &name)
{
    // The search goes by object name through all descendants, so the names in the capability table
    // must match the form exactly. An unknown name gives null.
    QObject *object = window->findChild<QObject *>(name);
    // A menu in the menu bar is shown, hidden and enabled through its action, not as a widget.
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->menuAction();
    return object;
}

// Actions and widgets have no common base with a setVisible, hence the two casts. Null and any
// other kind of object are ignored.
void setObjectVisible(QObject *object, bool on)
{
    if (auto *action = qobject_cast<QAction *>(object))
        action->setVisible(on);
    else if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setVisible(on);
}

// A control that nothing in the window serves stays disabled whatever the device can do.
void setObjectEnabled(QObject *object, bool on)
{
    if (!object)
        return;
    // An unset property reads as false, so only controls explicitly marked as unserved are held
    // back here. Turning a control off works for all of them.
    const bool usable = on && !object->property(MainWindow::kUnservedProperty).toBool();
    if (auto *action = qobject_cast<QAction *>(object))
        action->setEnabled(usable);
    else if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setEnabled(usable);
}

// A family's own name for a control lasts only while that family's device is active: the
// text it replaced is kept on the control and put back for the next device.
constexpr char kReplacedTextProperty[] = "kfReplacedText";

template<typename Control>
void setFamilyText(Control *control, const QString &text)
{
    // Only the first replacement stores the old text. If two devices of the same family follow
    // each other, the second call finds the property set and does not keep the family's own text
    // as the original.
    if (!control->property(kReplacedTextProperty).isValid())
        control->setProperty(kReplacedTextProperty, control->text());
    control->setText(text);
}

template<typename Control>
void restoreFamilyText(Control *control)
{
    // Does nothing when no text was replaced, so it can be called for every device outside the
    // family.
    const QVariant kept = control->property(kReplacedTextProperty);
    if (!kept.isValid())
        return;
    control->setText(kept.toString());
    // An invalid value removes the property, so that the next setFamilyText stores the control's
    // text again.
    control->setProperty(kReplacedTextProperty, QVariant());
}

// A lit focus light is put out while its driver still exists: the next driver neither knows
// nor switches that output, so it would stay on with the button showing it off.
void switchOffFocusLight(QAbstractButton *button, Protocol *protocol)
{
    if (!button->isChecked())
        return;
    {
        // The button's own slot is kept out of this, since the light is switched directly below
        // through the driver that is being released.
        const QSignalBlocker block(button);
        button->setChecked(false);
    }
    if (auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol); galvo && galvo->HasFocusLightOutput())
        galvo->SetFocusLight(false);
}

} // namespace

// What one activation has decided so far; the capability table's rules read it.
struct MainWindow::ActivationContext
{
    DeviceDefinition *device = nullptr;  // the one being activated
    DeviceDefinition *current = nullptr; // appGlobals.device, which callers make the same
    // None of these pointers is owned here. The context lives on the stack of activateDevice,
    // while the objects belong to appGlobals and can be replaced if activation is entered again.
    Protocol *protocol = nullptr;
    Connection *connection = nullptr;
    QString portName;
    bool simple = false;
    bool galvo = false;
    bool isGlowmark2 = false;
    bool isGlowmarkPro = false;
    // True for every driver whose name starts with Glowmark, so it also holds whenever isGlowmark2
    // or isGlowmarkPro does.
    bool isGlowmarkFamily = false;
    bool isKelvo = false;
};

// The second argument is the driver's streaming flag, which matters for serial links. A null
// result makes activateDevice drop the driver as well.
std::unique_ptr<Connection> MainWindow::createDeviceConnection(int32_t kindId, bool asyncSerial)
{
    return createConnection(kindId, asyncSerial);
}

void MainWindow::buildRedLightSwitch()
{
    // Built in code and put into the form's grid at row 4, column 2, across two columns. Every
    // change of its state reaches EnableRedLight_StateChanged, so code that only mirrors the
    // device's setting has to block its signals.
    cbEnableRedLight = new QCheckBox(ui->dockWidgetContents_2);
    cbEnableRedLight->setObjectName(QStringLiteral("cbEnableRedLight"));
    cbEnableRedLight->setText(tr("Enable Red Light"));
    ui->gridLayout->addWidget(cbEnableRedLight, 4, 2, 1, 2);
    connect(cbEnableRedLight, &QCheckBox::stateChanged, this, &MainWindow::EnableRedLight_StateChanged);
}

// Takes down the current driver and link in a fixed order: first whatever still needs the driver,
// then the global pointers, then the objects. It can be called with no device active and then
// returns before any events are processed.
void MainWindow::releaseDevice()
{
    // A job still open in the log is written while its driver can still say how it ended.
    closeJobLogOnRelease(appGlobals.protocol);
    switchOffFocusLight(ui->pbFocus, appGlobals.protocol);
    statusLabel2->clear();
    // This is the galvo input poll started by activateDevice; gantry devices have none. The id is
    // set to 0 so that a second release does not kill it again.
    if (inputTimerId) {
        killTimer(inputTimerId);
        inputTimerId = 0;
    }
    // Guarded pointers, because either object may be deleted by the event processing below, and
    // they then turn null instead of dangling.
    QPointer<Protocol> oldProtocol = appGlobals.protocol;
    QPointer<Connection> oldConnection = appGlobals.connection;
    if (appGlobals.protocol) {
        appGlobals.protocol->deleteLater();
        // The global pointer is cleared at once although the object lives a little longer, so code
        // that runs in between finds no driver.
        appGlobals.protocol = nullptr;
        appGlobals.rotaryStateRead = false;
        // The next driver counts its job endings and knows its link problems afresh.
        seenJobEndSerial = 0;
        shownConnectionProblem.clear();
    }
    if (appGlobals.connection) {
        Connection *connection = appGlobals.connection;
        // Cleared before Close, so that anything Close sets off no longer finds the link through
        // appGlobals.
        appGlobals.connection = nullptr;
        connection->Close();
        // A driver may have handed the link to a thread of its own, which keeps using it until the
        // driver stops that thread as it is destroyed: the link goes with its driver, not before.
        if (oldProtocol)
            connect(oldProtocol, &QObject::destroyed, connection, [connection] { delete connection; });
        else
            connection->deleteLater();
    }
    if (!windowDestroying)
        resetPrintAndCut();
    if (!oldProtocol && !oldConnection)
        return;
    // Handlers run here with the old driver and link already gone from appGlobals, and one of them
    // may itself activate a device.
    QCoreApplication::processEvents();
    // Qt runs a deferred delete only once control is back in the loop that posted it; these
    // two must be gone before anything new is created, so they are sent now, the protocol
    // first since its threads may still use the connection. Inside an activation the caller
    // may be a method of the old protocol, which has to finish on a whole object first.
    if (activationDepth > 1)
        return;
    // The null test is needed: with a null receiver, sendPostedEvents would deliver the deferred
    // deletes of all objects and not just of this one.
    if (oldProtocol)
        QCoreApplication::sendPostedEvents(oldProtocol, QEvent::DeferredDelete);
    // With a driver present the link was tied to its destruction, so it is normally gone by now
    // and the guarded pointer is null. This call serves a link that had no driver.
    if (oldConnection)
        QCoreApplication::sendPostedEvents(oldConnection, QEvent::DeferredDelete);
}

// Puts the window into the state for no device, hiding what depends on a driver's abilities.
// activateDevice calls it after the release, so the driver and link pointers are already null.
void MainWindow::showNoDevice()
{
    ui->pbRescan->hide();
    refillStartFromChoices();
    // A fresh state drops all that the previous device allowed, such as the fire button and
    // continuous jog, before it is passed to the panel.
    movePanel = MovePanelState();
    applyMovePanelState(movePanel);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->pbFocus, ui->lblMaterialHeight, ui->sbMaterialHeight, ui->lblSupportHeight, ui->sbSupportHeight,
             ui->pbGotoUserOrigin, ui->lblQPulseWidth, ui->sbQPulseWidth, ui->lblFrequency, ui->sbFrequency,
             ui->rbLaser1, ui->rbLaser2, ui->cbLaserEnabled, cbEnableRedLight})
        w->hide();
    // Menus are hidden through their actions, which also removes their titles from the menu bar.
    for (QAction *a : {ui->actionMachine_Settings, ui->actionRotary_Setup, ui->menuGlowmark2->menuAction(),
                       ui->menuGlowmark_Pro->menuAction(), ui->menuKelvo->menuAction(),
                       ui->actionVisit_the_Veskan_Labs_Community,
                       ui->actionVisit_the_Veskan_Labs_Help_Center, ui->actionGet_Controller_Info})
        a->setVisible(false);
    setConsoleDocksAvailable(false);
    setLaserFilesDeviceEnabled(false);
    hideLaserFilesDock();
    refreshUserCoords();
}

// Replaces the active device: the old one is released, a driver and a link are created, the window
// is fitted to the driver's answers and, if connectNow is set, the link is opened. With connectNow
// false everything else is still set up. portName matters only for serial, CDM and LibUSB links;
// network links take their address from the device.
void MainWindow::activateDevice(DeviceDefinition *device, const QString &portName, bool connectNow)
{
    Q_ASSERT_X(!device || device == appGlobals.device, "MainWindow::activateDevice",
               "the activated device must be the current one");
    // A depth above 1 means that this call came from inside another activation, possibly from a
    // method of the old driver. releaseDevice and the failure branch below then leave the deletion
    // to the event loop. The guard lowers the count on every return.
    ++activationDepth;
    const auto leave = qScopeGuard([this] { --activationDepth; });

    // Runs before the null test, so activating null is also the way to let go of the current
    // device.
    releaseDevice();
    if (!device) {
        showNoDevice();
        return;
    }
    ui->pbRescan->hide();
    restoreDeviceDockStates();

    ActivationContext ctx;
    ctx.device = device;
    ctx.current = appGlobals.device;
    ctx.portName = portName;
    ctx.simple = prefs->SimpleMode;

    // The driver is chosen by the device's type name, not by the DisplayName the user sees. An
    // unknown type gives null and ends in the failure branch.
    Protocol *protocol = createProtocol(device->Name);
    appGlobals.protocol = protocol;
    if (protocol) {
        protocol->messageCallback = this;
        // The driver gets its device before it is asked anything. Its streaming answer is stored
        // on the device and used just below to create the link.
        protocol->SetDevice(device);
        device->isStreaming = protocol->IsStreaming();
        device->isGalvo = protocol->IsGalvo();
        appGlobals.rotaryStateRead = false;
    }
    std::unique_ptr<Connection> made = createDeviceConnection(device->connectionKind, device->isStreaming);
    // From here the link is held by a plain pointer in appGlobals, and releaseDevice or the
    // failure branch has to destroy it.
    Connection *connection = made.release();
    appGlobals.connection = connection;
    // A driver without a link is of no use, nor the reverse, so whichever half was made is dropped
    // too. Unlike the null device, this path does not call showNoDevice.
    if (!protocol || !connection) {
        qDebug().noquote() << "Device" << device->DisplayName << "not activated:"
                           << (!protocol ? QStringLiteral("no driver for the type \"%1\"").arg(device->Name)
                                         : QStringLiteral("no connection of kind %1").arg(device->connectionKind));
        QPointer<Protocol> dropProtocol = protocol;
        QPointer<Connection> dropConnection = connection;
        if (protocol)
            protocol->deleteLater();
        if (connection)
            connection->deleteLater();
        appGlobals.protocol = nullptr;
        appGlobals.connection = nullptr;
        QCoreApplication::processEvents();
        // The same rule as in releaseDevice: the objects are destroyed now only in the outermost
        // activation.
        if (activationDepth == 1) {
            if (dropProtocol)
                QCoreApplication::sendPostedEvents(dropProtocol, QEvent::DeferredDelete);
            if (dropConnection)
                QCoreApplication::sendPostedEvents(dropConnection, QEvent::DeferredDelete);
        }
        return;
    }
    ctx.protocol = protocol;
    ctx.connection = connection;
    ctx.galvo = protocol->IsGalvo();
    // A call into the protocol may re-enter activation (a message handler switching device);
    // from then on this activation's objects are no longer the current ones.
    const QPointer<Protocol> ours = protocol;
    // Both tests are needed: the guarded pointer turns null if the driver was destroyed, and the
    // comparison catches a newer driver while the old one still exists. Where it holds, this
    // activation returns and leaves the window to the newer one.
    const auto superseded = [&] { return !ours || appGlobals.protocol != ours.data(); };

    const Point2 bed{device->Width, device->Height};
    appGlobals.workspace.setSize(bed);
    appGlobals.workspace.setMachineSize(bed);
    // The view's mirroring follows the device, so it is written into the preferences on every
    // activation.
    prefs->ViewMirrorX = device->MirrorX;
    prefs->ViewMirrorY = device->MirrorY;
    if (prefs->deviceUnits() != appGlobals.deviceUnits.kind)
        appGlobals.deviceUnits.setKind(prefs->deviceUnits());
    if (prefs->units() != appGlobals.displayUnits.kind)
        appGlobals.displayUnits.setKind(prefs->units());
    updateUnitLabels();

    const QString name = protocol->GetName();
    // These two names must match in full, while the family test below takes any name with the
    // prefix.
    ctx.isGlowmark2 = name == QLatin1String("Glowmark 2 / Core");
    ctx.isGlowmarkPro = name == QLatin1String("Glowmark Pro");
    ctx.isGlowmarkFamily = name.startsWith(QLatin1String("Glowmark"), Qt::CaseSensitive);
    ctx.isKelvo = name == QLatin1String("Kelvo");

    // The controls are set before the link is addressed or opened, so a device that is only set up
    // and not connected still gets its own set of controls.
    applyCapabilityTable(ctx);
    if (superseded())
        return;
    addressConnection(ctx);

    if (connectNow) {
        // Only here does this method give the driver its link; without connectNow the two are
        // created but not joined.
        protocol->SetConnection(connection);
        // This pause holds up the window's own thread, so it has to stay short.
        QThread::msleep(kConnectSettleMs);
        const bool ready = protocol->Initialize();
        if (superseded())
            return;
        // The rotary state is read only from a controller that answered. Otherwise rotaryStateRead
        // stays false, as it was set when the driver was created.
        if (ready) {
            updateRotaryOutput(true);
            appGlobals.rotaryStateRead = true;
        }
    }

    // Both of the lowest two bits must be set for the laser choice to appear: 3 and 7 pass, since
    // 7 & 3 is 3, while 1 or 2 means a single enabled laser and hides it.
    if (protocol->GetLaserCount() >= 2 && (protocol->GetEnabledLasers() & 3) == 3) {
        ui->cbLaserEnabled->show();
        ui->rbLaser1->setChecked(true);
        ui->rbLaser1->show();
        ui->rbLaser2->show();
        ui->lblLaser12Spacer->show();
    } else {
        // The choice is set back to laser 1 and enabled before it is hidden; otherwise a choice
        // made for a two-laser device would stay in force with no control left to change it.
        ui->rbLaser1->setChecked(true);
        ui->rbLaser1->hide();
        ui->rbLaser2->hide();
        ui->cbLaserEnabled->setChecked(true);
        ui->cbLaserEnabled->hide();
        ui->lblLaser12Spacer->hide();
    }
    // An empty document takes the new device's job origin now, as it does again at the end:
    // otherwise the chooser shows the previous device's choice and stores it into this one.
    if (LaserDocument *doc = appGlobals.document; doc && doc->shapeCount() == 0)
        doc->uiPrefs = uiPrefsFromPreferences();
    refillStartFromChoices();

    if (ctx.galvo) {
        // The timer runs until releaseDevice stops it. Both branches set isGantryDevice, which
        // applyDeviceToCutList reads right after to show or hide the Air column.
        inputTimerId = startTimer(kGalvoInputPollMs, Qt::CoarseTimer);
        isGantryDevice = false;
        ui->actionCylinderProject->setVisible(true);
    } else {
        isGantryDevice = true;
        ui->actionCylinderProject->setVisible(false);
    }
    applyDeviceToCutList();
    selectCamera(device->LastCamera);
    // Uses the workspace size that was set from the device's bed earlier in this method.
    ewEdit->zoomToRect(Point2{0.0f, 0.0f}, appGlobals.workspace.workspaceSize);

    refreshLibraryChoices();
    // Before the first show the start-up loads the library itself, once the window is placed.
    if (appGlobals.device && !firstShowPending) {
        // A device without a stored library path unloads the current one, so the library of the
        // previous device does not stay behind.
        if (!appGlobals.device->LastDevLibraryPath.isEmpty())
            loadDeviceLibrary(appGlobals.device->LastDevLibraryPath);
        else
            unloadDeviceLibrary();
    }
    applyUiMode(ctx.simple);

    if (LaserDocument *doc = appGlobals.document) {
        // An empty document follows the device's preferences. One with shapes goes the other way:
        // its own alignment is written into the preferences, so changing the device does not move
        // the job's origin. The start choices are refilled after either.
        if (doc->shapeCount() == 0) {
            doc->uiPrefs = uiPrefsFromPreferences();
        } else {
            prefs->setAlignH(doc->uiPrefs.AlignH);
            prefs->setAlignV(doc->uiPrefs.AlignV);
        }
        refillStartFromChoices();
    }
    updateLaserFilesStartButton();
    updateModeLabel();
    // The events go out last, when the driver, the workspace and the layer list all describe the
    // new device.
    sendLaserEvent(LaserEventType::ViewChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

// Turns the driver's answers into shown and enabled controls by running the table from top to
// bottom. A row either applies a yes or no rule to the named controls or, as a Custom row, runs
// its own code. Values for the move panel are collected in movePanel on the way and handed over
// once at the end.
void MainWindow::applyCapabilityTable(ActivationContext &ctx)
{
    // Visible leaves the enabled state alone and Enabled leaves the visibility alone, so a row
    // must use the third kind when both have to follow the rule. Custom rows have no rule, and the
    // others have no apply function.
    enum class Effect { Visible, Enabled, VisibleAndEnabled, Custom };
    using Rule = bool (*)(MainWindow &, ActivationContext &);
    using Apply = void (*)(MainWindow &, ActivationContext &);
    struct Row
    {
        const char *widgets; // object names, space-separated; a menu means its action
        Effect effect;
        Rule rule;
        Apply apply; // Custom rows only
    };
    // Top to bottom; where a control is named twice the later row wins.
    static const Row rows[] = {
        {"menuGlowmark2", Effect::Visible, [](MainWindow &, ActivationContext &c) { return c.isGlowmark2; }, nullptr},
        {"actionVisit_the_Veskan_Labs_Community actionVisit_the_Veskan_Labs_Help_Center", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.isGlowmarkFamily; }, nullptr},
        {"menuGlowmark_Pro", Effect::Visible, [](MainWindow &, ActivationContext &c) { return c.isGlowmarkPro; }, nullptr},
        {"menuKelvo", Effect::Visible, [](MainWindow &, ActivationContext &c) { return c.isKelvo; }, nullptr},
        {"actionMachine_Settings", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsMachineSettings(); }, nullptr},
        {"actionRotary_Setup", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsRotary(); }, nullptr},
        {"cbRotaryEnabled", Effect::Visible, [](MainWindow &w, ActivationContext &) { return w.wantsRotaryControls(); },
         nullptr},
        {"cbCylCorEnabled", Effect::Visible,
         [](MainWindow &w, ActivationContext &) { return w.wantsCylinderControls(); }, nullptr},
        {"actionFeeder_Setup", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsFeeder(); }, nullptr},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             // Needs both a driver that can feed and the device's own setting, which counts as off
             // when it is missing.
             w.ui->lsLaserStatus->setAutoFeed(c.protocol->SupportsFeeder()
                                               && deviceBool(c.device, "Feeder_Enable", false));
         }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             // Simple mode hides the origin and finish position controls even when the driver
             // supports them.
             w.movePanel.originButtonsVisible = c.protocol->SupportsUserOrigin() && !c.simple;
             w.movePanel.finishPositionVisible = c.protocol->SupportsFinishPosition() && !c.simple;
             w.movePanel.focusZVisible = c.protocol->SupportsAutoFocus();
         }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             // The button has two uses. Here it is a plain autofocus button, shown for Kelvo only;
             // applyGalvoBlock, further down the table, turns it into a checkable light switch on
             // galvos that have that output, so the order of the two rows matters.
             w.ui->pbFocus->setCheckable(false);
             const bool on = c.isKelvo && c.protocol->SupportsAutoFocus();
             w.ui->pbFocus->setVisible(on);
             setObjectEnabled(w.ui->pbFocus, on);
         }},
        {"lblMinPower sbMinPower", Effect::Enabled,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsMinPower(); }, nullptr},
        {"lblMaterialHeight sbMaterialHeight", Effect::Visible,
         [](MainWindow &, ActivationContext &c) {
             Protocol *p = c.protocol;
             // The device's RelativeZOnly setting overrides the driver's answer when present. For
             // a driver that says it is relative only, the height entry therefore appears only if
             // the device sets this to false; for other drivers the setting makes no difference.
             const bool relativeOnly = deviceBool(c.current, "RelativeZOnly", p->SupportsRelativeZOnly());
             return p->SupportsMaterialHeight() && deviceBool(c.current, "EnableZ", false) && p->SupportsZAxis()
                    && (!p->SupportsRelativeZOnly() || !relativeOnly);
         },
         nullptr},
        {"lblSupportHeight sbSupportHeight", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsFocusHeight(); }, nullptr},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             // Only this driver renames the label. Every other device goes through the restore,
             // which does nothing unless a name was replaced before.
             if (c.protocol->GetName() == QLatin1String("SnapMaker"))
                 setFamilyText(w.ui->lblSupportHeight, tr("Focus Height", "Height used for laser focusing"));
             else
                 restoreFamilyText(w.ui->lblSupportHeight);
         }},
        {"menuPrint_and_Cut", Effect::Enabled, [](MainWindow &, ActivationContext &c) { return !c.galvo; }, nullptr},
        {"actionCenter_Finder actionInterval_Test", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return !c.galvo; }, nullptr},
        {"actionRepeat_Marking", Effect::VisibleAndEnabled, [](MainWindow &, ActivationContext &c) { return c.galvo; },
         nullptr},
        {"", Effect::Custom, nullptr, [](MainWindow &w, ActivationContext &c) { w.applyGalvoBlock(c); }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &) {
             // The rows above may have shown or hidden entries in this box, so its cached sizes
             // are dropped.
             if (QLayout *layout = w.ui->gbCutInfoBox->layout())
                 layout->invalidate();
         }},
        {"pbGotoUserOrigin", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsGoToOrigin() && !c.simple; }, nullptr},
        {"actionGet_Controller_Info", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsControllerInfo(); }, nullptr},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             w.movePanel.jogZEnabled = c.protocol->SupportsZJog();
             w.movePanel.jogAEnabled = c.protocol->SupportsAAxis();
             // Autofocus is both shown and enabled by the same answer, so the button does not
             // appear in a disabled state.
             w.movePanel.focusZVisible = c.protocol->SupportsAutoFocus();
             w.movePanel.focusZEnabled = w.movePanel.focusZVisible;
             w.refreshUserCoords();
         }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) { w.setConsoleDocksAvailable(c.protocol->HasConsole()); }},
        {"actionFocus_Test", Effect::Visible, [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsZAxis(); },
         nullptr},
        {"pbOFrame", Effect::Visible,
         [](MainWindow &, ActivationContext &c) {
             return c.protocol->SupportsOutlineFrame() && !c.protocol->HidesOutlineFrame();
         },
         nullptr},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             const bool jobFile = c.protocol->SupportsJobFile();
             // The texts carry the driver's file type, so GCode gives Save GCode and Run GCode.
             // Without job files the old texts stay, but the three controls are hidden.
             if (jobFile) {
                 const QString type = c.protocol->GetJobFileType();
                 const QString save = tr("Save %1", "Save <laser file format name>").arg(type);
                 w.ui->pbSaveToUFile->setText(save);
                 w.ui->actionSave_cut_file->setText(save);
                 w.ui->pbRunFile->setText(tr("Run %1", "Run / execute <laser file format name>").arg(type));
             }
             w.ui->pbSaveToUFile->setVisible(jobFile);
             w.ui->actionSave_cut_file->setVisible(jobFile);
             w.ui->pbRunFile->setVisible(jobFile);
         }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             const bool toMemory = c.protocol->SupportsSendToMemory();
             w.ui->pbSendFile->setVisible(toMemory);
             // Sending needs more than memory on the controller: without job files there is
             // nothing to send, and the button is shown but disabled.
             setObjectEnabled(w.ui->pbSendFile, toMemory && c.protocol->SupportsJobFile());
         }},
        {"actionSave_cut_file", Effect::Visible,
         [](MainWindow &, ActivationContext &c) { return c.protocol->SupportsJobFile(); }, nullptr},
        {"pbStart", Effect::Visible,
         [](MainWindow &, ActivationContext &c) {
             // Start is hidden only when jobs can be sent to the controller's memory and, in
             // addition, the device turns Start off or is a Glowmark Pro. A driver that cannot
             // store jobs always keeps it.
             return !(c.protocol->SupportsSendToMemory() && c.current
                      && (deviceBool(c.current, "DisableStart", false) || c.isGlowmarkPro));
         },
         nullptr},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) { w.setLaserFilesDeviceEnabled(c.protocol->SupportsSendToMemory()); }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             if (!c.isGlowmarkPro) {
                 restoreFamilyText(w.ui->pbSendFile);
                 return;
             }
             setFamilyText(w.ui->pbSendFile, tr("Queue", "Send the file and Queue it for execution"));
             // This text needs no restoring, because the job file row writes it anew for each
             // device that has job files. That row must stay above this one, or it would overwrite
             // the text set here.
             w.ui->pbRunFile->setText(tr("Queue GCode"));
         }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &w, ActivationContext &c) {
             const bool fire = c.protocol->SupportsLaserFire();
             w.movePanel.fireVisible = fire && deviceBool(c.device, "LaserFire_Enable", false);
             // The power falls to 0 when the driver cannot fire, so a value stored on the device
             // does not reach the panel in that case.
             w.movePanel.firePower = fire ? deviceFloat(c.device, "LaserFire_Power", 0.0f) : 0.0f;
             w.laserFrameEnabled = fire && deviceBool(c.device, "LaserFrame_Enable", false);
         }},
        {"", Effect::Custom, nullptr, [](MainWindow &w, ActivationContext &c) { w.applyContinuousJog(c); }},
        {"", Effect::Custom, nullptr,
         [](MainWindow &, ActivationContext &c) { appGlobals.toolModel.settings()->loadFromDevice(c.device); }},
        {"", Effect::Custom, nullptr, [](MainWindow &w, ActivationContext &c) { w.setMoveDockEnabled(!c.galvo); }},
    };

    for (const Row &row : rows) {
        if (row.effect == Effect::Custom) {
            row.apply(*this, ctx);
            continue;
        }
        const bool on = row.rule(*this, ctx);
        // A row may name several controls separated by spaces, and all of them get the same
        // answer. The rule is therefore evaluated once per row and not once per name.
        const QStringList names = QString::fromLatin1(row.widgets).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &name : names) {
            QObject *object = formObject(this, name);
            if (!object) {
                // A name missing from the window is logged and skipped, and the rest of the table
                // still applies.
                qWarning().noquote() << "Device activation: no control named" << name;
                continue;
            }
            if (row.effect != Effect::Enabled)
                setObjectVisible(object, on);
            if (row.effect != Effect::Visible)
                setObjectEnabled(object, on);
        }
    }
    // The panel is updated once, after the last row, so it does not pass through half-filled
    // states.
    applyMovePanelState(movePanel);
}

void MainWindow::applyGalvoBlock(ActivationContext &ctx)
{
    Protocol *protocol = ctx.protocol;
    // Only a galvo that cannot edit its maximum power turns the entry off, so a device before
    // it must not leave it off for this one.
    setObjectEnabled(ui->sbMaxPower, true);
    setObjectEnabled(ui->lblMaxPower, true);
    // A gantry device has no frequency, pulse width or red light controls, so they are hidden in
    // case a galvo was active before.
    if (!ctx.galvo) {
        for (QWidget *w : std::initializer_list<QWidget *>{ui->lblFrequency, ui->sbFrequency, ui->sbQPulseWidth,
                                                           ui->lblQPulseWidth, cbEnableRedLight})
            w->hide();
        return;
    }
    protocol->LoadSettings();
    // A device without its own limits gets 20 to 80 kHz.
    ui->sbFrequency->setRange(deviceFloat(ctx.device, "Laser_MinFreq", kDefaultMinFrequency),
                              deviceFloat(ctx.device, "Laser_MaxFreq", kDefaultMaxFrequency));
    ui->lblFrequency->show();
    ui->sbFrequency->show();
    if (protocol->SupportsPulseWidth()) {
        const bool fractional = protocol->PulseWidthIsFractional();
        // The decimals must be set before the minimum, because the spin box rounds its minimum to
        // the decimals it has at that moment: with none, 0.05 would become 0.
        ui->sbQPulseWidth->setDecimals(fractional ? kFractionalPulseDecimals : kWholePulseDecimals);
        ui->sbQPulseWidth->setMinimum(fractional ? kFractionalPulseMinimum : kWholePulseMinimum);
        ui->sbQPulseWidth->show();
        ui->lblQPulseWidth->show();
    } else {
        ui->sbQPulseWidth->hide();
        ui->lblQPulseWidth->hide();
    }
    if (!protocol->SupportsMaxPowerEdit()) {
        // Runs after both controls were enabled at the top of this method, so the entry is off
        // only while such a driver is active.
        ui->sbMaxPower->setEnabled(false);
        ui->lblMaxPower->setEnabled(false);
    }
    // Bit 0 is a valid output. Only a negative value, which is also the default for a missing
    // setting, means that there is no red light.
    cbEnableRedLight->setVisible(deviceInt(ctx.device, "RedLightPortBit", -1) >= 0);
    {
        // Set from the device, so nothing is sent back to it.
        const QSignalBlocker block(cbEnableRedLight);
        cbEnableRedLight->setChecked(deviceBool(ctx.current, "RedLightAlways", false));
    }
    // Overrides the earlier table row, which hid the button for every device but Kelvo. In this
    // mode the button stays pressed while the light is on, which is what switchOffFocusLight
    // checks on release.
    if (galvoHasRedLightOutput()) {
        ui->pbFocus->setCheckable(true);
        ui->pbFocus->show();
        setObjectEnabled(ui->pbFocus, true);
    }
}

bool MainWindow::galvoHasRedLightOutput()
{
    // The cast gives null both for other drivers and when none is active, so the answer is then
    // false.
    auto *galvo = dynamic_cast<Protocol_Galvo *>(appGlobals.protocol);
    return galvo && galvo->HasFocusLightOutput();
}

void MainWindow::applyContinuousJog(ActivationContext &ctx)
{
    Protocol *protocol = ctx.protocol;
    const bool grblJCommand = deviceBool(ctx.device, "EnableGrblJCommand", false);
    const bool jogContinuous = ctx.device->JogContinuous;
    // The first pass is what the panel shows while the second is worked out; only the second
    // is handed on.
    movePanel.jogContinuousVisible = protocol->SupportsContinuousJog() && !(protocol->IsGrbl() && !grblJCommand);
    movePanel.jogContinuousChecked = jogContinuous;

    bool allowed = protocol->SupportsContinuousJog();
    // Drivers that stream have to meet more conditions: a G-code driver with Grbl jogging, and the
    // device's EnableGrblJCommand setting, which is off when missing. For the others, the driver's
    // own answer is enough.
    if (protocol->IsStreaming()) {
        auto *gcode = dynamic_cast<Protocol_GCode_Base *>(protocol);
        allowed = gcode && gcode->SupportsGrblJog() && grblJCommand && protocol->SupportsContinuousJog();
    }
    movePanel.jogContinuousVisible = allowed;
    // A stored wish for continuous jog has no effect while it is not allowed, but it stays on the
    // device and applies again once it is.
    movePanel.jogContinuousChecked = allowed && jogContinuous;
}

// Tells the link where its device is, in the manner of its kind. This happens whether or not the
// caller wants to connect. The casts mean that a link of another class with the same kind number
// gets no address instead of being misread.
void MainWindow::addressConnection(ActivationContext &ctx)
{
    Connection *connection = ctx.connection;
    const QString &info = ctx.device->Info;
    switch (connection->GetType()) {
    case ConnectionKindId::UDP: {
        uint16_t first = 0;
        uint16_t second = 0;
        ctx.protocol->GetUDPPorts(first, second);
        connection->setNetworkPorts(first, second);
        // The driver names two ports. The link gets both, but the address is set with the second
        // one.
        if (auto *udp = dynamic_cast<Connection_UDP *>(connection))
            udp->setAddress(info, second);
        break;
    }
    case ConnectionKindId::TCP: {
        uint16_t port = 0;
        // A driver without a TCP port leaves the link without an address; the activation itself
        // goes on.
        if (!ctx.protocol->GetTCPPort(port)) {
            qDebug().noquote() << "Protocol::GetTCPPort() failed - TCP connection unsupported by this protocol object";
            break;
        }
        connection->setNetworkPorts(port, port);
        if (auto *tcp = dynamic_cast<Connection_TCP *>(connection))
            tcp->setAddress(info, port);
        break;
    }
    case ConnectionKindId::TCP_R:
        connection->setNetworkPorts(kRelayPort, kRelayPort);
        if (auto *relay = dynamic_cast<Connection_TCP_Relay *>(connection))
            relay->setAddress(info, kRelayPort);
        // Only relay links offer a rescan. activateDevice hid the button earlier, so it does not
        // carry over to another kind.
        ui->pbRescan->show();
        break;
    case ConnectionKindId::HTTP:
        if (auto *http = dynamic_cast<Connection_HTTP_Sync *>(connection))
            http->setAddress(info);
        break;
    case ConnectionKindId::Serial:
        // An empty name means that no particular port was chosen, so none is set on the link. CDM
        // and LibUSB below follow the same rule.
        if (auto *serial = dynamic_cast<Connection_Serial *>(connection); serial && !ctx.portName.isEmpty())
            serial->setTargetPort(ctx.portName);
        break;
    case ConnectionKindId::CDM:
        if (auto *cdm = dynamic_cast<Connection_CDM *>(connection); cdm && !ctx.portName.isEmpty())
            cdm->setDeviceSpec(ctx.portName);
        break;
    case ConnectionKindId::LibUSB:
        if (auto *usb = dynamic_cast<Connection_LibUSB *>(connection); usb && !ctx.portName.isEmpty()) {
            usb->setDeviceSpec(ctx.portName);
            // Opening picks the board by this selection (its bus address or serial number),
            // not by the id pairs or name set just above: without it the first matching
            // board would open.
            usb->selectedDevice = ctx.portName;
        }
        break;
    default:
        break;
    }
}

// Collects the settings that decide how the link is opened, so that two such objects can be
// compared to see whether a change calls for a new link. It is empty when no device is active.
QJsonObject MainWindow::deviceLinkSettings() const
{
    QJsonObject link;
    const DeviceDefinition *device = appGlobals.device;
    if (!device)
        return link;
    link.insert(QStringLiteral("Type"), int(device->connectionKind));
    link.insert(QStringLiteral("Info"), device->Info);
    QString commPort;
    device->getString(QLatin1String(kCommPortKey), commPort);
    link.insert(QLatin1String(kCommPortKey), commPort);
    // As the driver reads them, defaults included: a dialog that writes a default it showed
    // changes nothing of the link.
    if (Protocol *protocol = appGlobals.protocol) {
        uint16_t port = 0;
        // The port and the baud rate are included only if the driver has them, so these keys can
        // be missing.
        if (protocol->GetTCPPort(port))
            link.insert(QLatin1String(kNetworkPortKey), int(port));
        if (protocol->SupportsBaudRate())
            link.insert(QLatin1String(kBaudRateKey), protocol->GetBaudRate());
    }
    link.insert(QLatin1String(kEnableDtrKey), deviceBool(device, kEnableDtrKey, false));
    link.insert(QLatin1String(kHardwareFlowKey), deviceBool(device, kHardwareFlowKey, false));
    return link;
}

// Runs the whole activation again for the current device, so the driver is rebuilt along with the
// link. It does nothing when no device is active.
void MainWindow::reopenDeviceLink()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    QString portName;
    bool connectNow = true;
    switch (device->connectionKind) {
    case ConnectionKindId::Serial:
    case ConnectionKindId::CDM:
    case ConnectionKindId::LibUSB: {
        // The port the selector shows, taken as its own slot takes it.
        const QString data = ui->cbSerialPort->currentData().toString();
        // The selector has two special entries. The one that asks for a choice sets the device up
        // without connecting; the automatic one connects with an empty port name. Any other entry
        // holds the name of the port.
        if (data == QLatin1String(kChoosePortData))
            connectNow = false;
        else if (data != QLatin1String(kAutoPortData))
            portName = data;
        break;
    }
    // Network kinds need nothing from the selector, since their address is stored on the device,
    // and they connect directly.
    default:
        break;
    }
    activateDevice(device, portName, connectNow);
}

bool MainWindow::wantsRotaryControls() const
{
    // The capability table and updateRotaryOutput both ask this, so the box is only written to
    // when it is also meant to be shown. Simple mode wins over the user's wish to see it.
    return prefs->ShowRotaryOnMain && !prefs->SimpleMode && appGlobals.protocol
           && appGlobals.protocol->SupportsRotary();
}

bool MainWindow::wantsCylinderControls() const
{
    return prefs->ShowCylinderCorrectionOnMain && !prefs->SimpleMode && appGlobals.protocol
           && appGlobals.protocol->SupportsCylinderCorrection();
}

// Reads the rotary state from the driver and brings the window into line with it. With apply false
// the output mirroring is left as it is; with apply true it is also recalculated, and it is
// switched off if there is no rotary.
void MainWindow::updateRotaryOutput(bool apply)
{
    bool rotaryOn = false;
    bool mirror = false;
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->SupportsRotary()) {
        protocol->GetRotaryEnabled(rotaryOn);
        if (appGlobals.device)
            mirror = deviceBool(appGlobals.device, "mirrorRotaryOutput", false);
        // An active rotary excludes the other output modes, so they are cleared as soon as the
        // driver reports it on.
        if (rotaryOn)
            clearOtherOutputModes(kRotaryModeOn);
        if (wantsRotaryControls()) {
            // Marks the change as coming from the driver's state and not from a click, so that it
            // need not be sent back to the controller.
            updatingRotaryBox = true;
            ui->cbRotaryEnabled->setChecked(rotaryOn);
            updatingRotaryBox = false;
        }
    }
    // The mirror setting counts only while the rotary is on: with the setting on and the rotary
    // off, the output is not mirrored.
    if (apply)
        setRotaryOutputMirror(mirror && rotaryOn);
}

void MainWindow::setRotaryOutputMirror(bool on)
{
    // Mirrored output and print-and-cut alignment exclude each other.
    if (on && ui->actionAlign_Output_to_Targets->isChecked())
        ui->actionAlign_Output_to_Targets->setChecked(false);
    // The flag is set before the transform is requested, because rotaryMirrorTransform takes no
    // argument and is not told the new state by the call.
    rotaryOutputMirrored = on;
    outputTransform = rotaryMirrorTransform();
    ui->lsLaserStatus->setMirrored(on);
}

void MainWindow::setCameraCaptureEnabled(bool on)
{
    // Goes through the helper and not straight to the action, so that a control marked as unserved
    // stays disabled.
    setObjectEnabled(ui->actionCapture_Camera_Image, on);
}

void MainWindow::setFirstTargetChecked(bool on)
{
    // setChecked emits toggled but not triggered, so this shows the state without acting like a
    // click on the menu entry.
    ui->actionSet_First_Target_Position->setChecked(on);
}
