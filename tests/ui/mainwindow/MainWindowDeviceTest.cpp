// Device activation and release on a real main window, offscreen: the window reshaped from a
// scripted driver's answers, the order in which old and new drivers and connections live and
// die, connection addressing with real connections, the library and rotary rules, and device
// types that have no driver.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_None.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::FakeProtocol;

// A driver whose every capability the window asks is scripted by name in `answers`; the
// ones not scripted answer as the base driver does.
class ScriptedProtocol : public FakeProtocol
{
public:
    // Defined further down, because both bodies use the global script, whose type in turn names
    // this class in its setup function.
    ScriptedProtocol();
    ~ScriptedProtocol() override;

    int laserCount = 1;
    int enabledLasers = 1;
    QString jobFileType;
    bool udpPorts = false;
    uint16_t udpFirst = 0;
    uint16_t udpSecond = 0;
    // Any negative value stands for a driver without a TCP port. The field is an int so that the
    // whole range of uint16_t stays available for real ports.
    int tcpPort = -1;
    bool initializeResult = true;
    int loadSettingsCalls = 0;
    // Runs inside Initialize and may do anything a real driver's traffic could cause, including a
    // switch to another device.
    std::function<void(ScriptedProtocol &)> onInitialize;

    // The key is the method's own name, looked up in the answers copied from the script at
    // construction. A key that is not there, or is misspelt, gives the fallback without a warning.
    // The callers pass the answer of Protocol itself by a qualified call, which goes past any
    // override in FakeProtocol.
    bool ask(const char *key, bool fallback) const { return answers.value(QLatin1String(key), fallback); }

    bool SupportsMachineSettings() override { return ask("SupportsMachineSettings", Protocol::SupportsMachineSettings()); }
    bool SupportsFeeder() override { return ask("SupportsFeeder", Protocol::SupportsFeeder()); }
    bool SupportsMinPower() override { return ask("SupportsMinPower", Protocol::SupportsMinPower()); }
    bool SupportsMaterialHeight() override { return ask("SupportsMaterialHeight", Protocol::SupportsMaterialHeight()); }
    bool SupportsZAxis() override { return ask("SupportsZAxis", Protocol::SupportsZAxis()); }
    bool SupportsRelativeZOnly() override { return ask("SupportsRelativeZOnly", Protocol::SupportsRelativeZOnly()); }
    bool SupportsFocusHeight() override { return ask("SupportsFocusHeight", Protocol::SupportsFocusHeight()); }
    bool SupportsControllerInfo() override { return ask("SupportsControllerInfo", Protocol::SupportsControllerInfo()); }
    bool HasConsole() override { return ask("HasConsole", Protocol::HasConsole()); }
    bool IsStreaming() override { return ask("IsStreaming", Protocol::IsStreaming()); }
    bool IsGrbl() override { return ask("IsGrbl", Protocol::IsGrbl()); }
    bool SupportsOutlineFrame() override { return ask("SupportsOutlineFrame", Protocol::SupportsOutlineFrame()); }
    bool HidesOutlineFrame() override { return ask("HidesOutlineFrame", Protocol::HidesOutlineFrame()); }
    bool SupportsJobFile() override { return ask("SupportsJobFile", Protocol::SupportsJobFile()); }
    bool SupportsSendToMemory() override { return ask("SupportsSendToMemory", Protocol::SupportsSendToMemory()); }
    bool SupportsPulseWidth() override { return ask("SupportsPulseWidth", Protocol::SupportsPulseWidth()); }
    bool PulseWidthIsFractional() override { return ask("PulseWidthIsFractional", Protocol::PulseWidthIsFractional()); }
    bool SupportsMaxPowerEdit() override { return ask("SupportsMaxPowerEdit", Protocol::SupportsMaxPowerEdit()); }
    int GetLaserCount() override { return laserCount; }
    int GetEnabledLasers() override { return enabledLasers; }
    QString GetJobFileType() override { return jobFileType; }
    // Counts the calls instead of loading anything, so a test can demand exactly one load for each
    // activation.
    void LoadSettings() override { ++loadSettingsCalls; }
    bool GetUDPPorts(uint16_t &first, uint16_t &second) override
    {
        // On false both output arguments stay as the caller left them, so a caller may use them
        // only after true.
        if (!udpPorts)
            return false;
        first = udpFirst;
        second = udpSecond;
        return true;
    }
    bool GetTCPPort(uint16_t &port) override
    {
        if (tcpPort < 0)
            return false;
        port = uint16_t(tcpPort);
        return true;
    }
    bool Initialize() override
    {
        // The function being run is a member of this object. If the driver were deleted during the
        // call, the running callable would go with it, which is why a device switch from in here
        // has to put the deletion off.
        if (onInitialize)
            onInitialize(*this);
        // Still this object's own members after the callback: a deletion under it would show.
        return initializeResult && name.size() >= 0;
    }
};

// What the next ScriptedProtocol starts from, and the lives of drivers and connections.
struct Script
{
    QHash<QString, bool> answers;
    bool galvo = false;
    bool rotary = false;
    bool rotaryEnabled = false;
    QString name = QStringLiteral("Fake");
    std::function<void(ScriptedProtocol &)> setup;
    QStringList lives; // "protocol+ 1", "connection- 2", ...
    // Raised before it is used as a name, so the first driver after a reset is "1". Connections
    // have a counter of their own, and the numbers match only while both are made in pairs.
    int protocolsMade = 0;
    int connectionsMade = 0;
};
// A global, because drivers come out of plain factory functions that take no argument; this is the
// one way a test can tell the next driver what to be.
Script script;

// Copies the script, so later changes to it reach only drivers made afterwards. The name and the
// entry in lives come before setup runs: setup can therefore tell the drivers apart by objectName,
// and it has the last word on the fields.
ScriptedProtocol::ScriptedProtocol()
{
    answers = script.answers;
    galvo = script.galvo;
    rotary = script.rotary;
    rotaryEnabled = script.rotaryEnabled;
    name = script.name;
    setObjectName(QString::number(++script.protocolsMade));
    script.lives << QStringLiteral("protocol+ ") + objectName();
    if (script.setup)
        script.setup(*this);
}

// The entry is written while the object name can still be read, since the base classes are
// destroyed only after this body.
ScriptedProtocol::~ScriptedProtocol()
{
    script.lives << QStringLiteral("protocol- ") + objectName();
}

// Does what Connection_None does and only adds its birth and death to the same list the drivers
// write to, which makes the order between the two kinds checkable.
class CountedConnection : public Connection_None
{
public:
    CountedConnection()
    {
        setObjectName(QString::number(++script.connectionsMade));
        script.lives << QStringLiteral("connection+ ") + objectName();
    }
    ~CountedConnection() override { script.lives << QStringLiteral("connection- ") + objectName(); }
};

Protocol *makeScripted()
{
    return new ScriptedProtocol;
}

// Device types of the tests' own, beside the program's.
const ProtocolDescriptor scriptedType(QStringLiteral("Test Scripted"), QString(), ConnectionKindId::None, makeScripted);
// A Tarvo galvo that answers without a card and records what its focus light is told.
class FocusLightTarvo : public Protocol_TARVOFiber
{
public:
    bool Initialize() override { return true; }
    void SetFocusLight(bool on) override
    {
        // Both lists grow together, so entry n of one belongs to entry n of the other.
        switched << on;
        drivers << static_cast<const Protocol *>(this);
    }
    // Static, because the tests read the record after the driver that wrote it has been destroyed.
    // It also carries over from test to test, so each user clears it before counting.
    static inline QList<bool> switched;
    // Kept for comparing addresses only. The driver behind an entry may be gone by the time the
    // list is read, so the pointers must not be followed.
    static inline QList<const Protocol *> drivers; // which driver each switch went to
};
Protocol *makeFocusLightTarvo()
{
    return new FocusLightTarvo;
}
const ProtocolDescriptor focusLightTarvoType(QStringLiteral("Test Tarvo Focus"), QString(), ConnectionKindId::None,
                                             makeFocusLightTarvo);
// A type whose driver is not part of the program.
const ProtocolDescriptor driverlessType(QStringLiteral("Test No Driver"), QString(), ConnectionKindId::Serial, nullptr);

// The window with the parts that do not exist yet recorded instead, and, when asked, its
// connections counted.
class DeviceWindow : public MainWindow
{
public:
    // Has to be set before the first activation, or the connection made there is of the ordinary
    // kind and missing from the list of lives.
    bool countConnections = false;
    // The last state the window handed over. Each update replaces it whole, so a test sees the
    // result of the latest activation and nothing of the ones before.
    MovePanelState movePanel;
    int movePanelUpdates = 0;
    bool moveDockEnabled = true;
    bool consoleDocks = false;
    bool laserFilesEnabled = false;
    QStringList library; // "refresh", "load <path>", "unload"
    std::function<void(const QString &)> onMessage;

    // The window handles the message first and the hook runs last, because the hook may switch the
    // device and thereby replace the driver that sent the text.
    void ProtocolMessage(const QString &text, int level) override
    {
        MainWindow::ProtocolMessage(text, level);
        if (onMessage)
            onMessage(text);
    }

protected:
    // The one place where the window gets its connection from. The counted kind ignores the
    // requested kind, so tests that look at addressing leave the flag off.
    std::unique_ptr<Connection> createDeviceConnection(int32_t kindId, bool asyncSerial) override
    {
        if (countConnections)
            return std::make_unique<CountedConnection>();
        return MainWindow::createDeviceConnection(kindId, asyncSerial);
    }
    void applyMovePanelState(const MovePanelState &state) override
    {
        movePanel = state;
        ++movePanelUpdates;
    }
    // This and the overrides after it record the request and do not call the base class, so the
    // tests judge what the activation asks for and not what a dock makes of it.
    void setMoveDockEnabled(bool on) override { moveDockEnabled = on; }
    void setConsoleDocksAvailable(bool on) override { consoleDocks = on; }
    void setLaserFilesDeviceEnabled(bool on) override { laserFilesEnabled = on; }
    // The three library calls write into one list, which lets a test check their order as well as
    // their number.
    void refreshLibraryChoices() override { library << QStringLiteral("refresh"); }
    void loadDeviceLibrary(const QString &path) override { library << QStringLiteral("load ") + path; }
    void unloadDeviceLibrary() override { library << QStringLiteral("unload"); }
};

class MainWindowDeviceTest : public ::testing::Test
{
protected:
    // A fresh script also sets both counters back to zero, so the names "1", "2" and so on hold in
    // each test whatever ran before it.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        script = Script();
    }
    // The window goes first: destroying it releases its driver and connection, whose destructors
    // may still write into the script, and the device must exist until then. Only after that is
    // the script cleared for the next test.
    void TearDown() override
    {
        window.reset();
        appGlobals.device = nullptr;
        script = Script();
    }

    DeviceWindow &makeWindow()
    {
        // The new window is complete before the assignment destroys the old one. A test that wants
        // the old one gone first, with its driver released, has to reset the pointer itself.
        window = std::make_unique<DeviceWindow>();
        return *window;
    }
    // A new device of `type`, made current as every caller of the activation does.
    DeviceDefinition *addDevice(const QString &type, int32_t kind, const QJsonObject &settings = {})
    {
        // The fixture owns the devices until the end of the test. The vector may move its
        // unique_ptrs as it grows, but the definitions stay where they are, so earlier pointers
        // remain valid.
        devices.push_back(std::make_unique<DeviceDefinition>());
        DeviceDefinition *device = devices.back().get();
        device->Name = type;
        device->DisplayName = type;
        device->connectionKind = kind;
        device->Width = 400.0f;
        // The rotary test counts on this height: its mirror matrix shifts by the same 300.
        device->Height = 300.0f;
        device->Settings = settings;
        return device;
    }
    // The global is set before the call, so the window finds the device it is handed already
    // current. A null device is allowed and stands for having none; connectNow is off unless a
    // test asks for it.
    void activate(DeviceDefinition *device, const QString &port = QString(), bool connectNow = false)
    {
        appGlobals.device = device;
        window->activateDevice(device, port, connectNow);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::vector<std::unique_ptr<DeviceDefinition>> devices;
    std::unique_ptr<DeviceWindow> window;
};

// One control's expected state: -1 leaves that property unchecked.
struct Expect
{
    const char *object;
    int visible = -1;
    int enabled = -1;
    const char *text = nullptr;
};

bool objectVisible(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->isVisible();
    // Asks isHidden and not isVisible, because a child of a window that was never shown counts as
    // invisible in Qt even when nothing hid it. What matters here is whether the activation hid
    // the control.
    return !static_cast<QWidget *>(object)->isHidden();
}

bool objectEnabled(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->isEnabled();
    // Counts a disabled parent too: a box in a disabled panel is reported as disabled although its
    // own flag is on. That is why the capability test first gets the quick settings panel enabled.
    return static_cast<QWidget *>(object)->isEnabledTo(nullptr);
}

// Tries an action, then a button, and takes the rest for a label without a check. A row of the
// table may therefore give a text only for one of these three kinds.
QString objectText(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    return static_cast<QLabel *>(object)->text();
}

QObject *findControl(MainWindow &w, const char *name)
{
    // Searches by object name through all children, so the tables can name widgets, actions and
    // menus alike. An unknown name gives null, which the caller has to check.
    QObject *object = w.findChild<QObject *>(QLatin1String(name));
    // A menu is a popup that stays hidden until it is opened. Whether it shows in the menu bar is
    // decided by its action, so that is what the helpers get to see.
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->menuAction();
    return object;
}

// One window goes through all the rows in turn, so each activation also has to undo what the row
// before it left on the controls. The order of the rows is part of the test.
TEST_F(MainWindowDeviceTest, TheCapabilityAnswersShapeTheWindow)
{
    struct Case
    {
        const char *label;
        QHash<QString, bool> answers;
        bool galvo;
        const char *name;
        QJsonObject settings;
        bool simple;
        int32_t kind;
        QList<Expect> expect;
        // Makes the row start from a known galvo state, so its checks show that the gantry
        // activation takes the galvo controls back and does not just find them at their defaults.
        bool galvoFirst = false; // a galvo device is active before this one
    };
    const QHash<QString, bool> gantry{{"SupportsMachineSettings", true}, {"SupportsUserOrigin", true},
                                      {"SupportsGoToOrigin", true},      {"SupportsControllerInfo", true},
                                      {"SupportsJobFile", true},         {"SupportsOutlineFrame", true}};
    const QHash<QString, bool> toMemory{{"SupportsSendToMemory", true}, {"SupportsJobFile", true}};
    const QHash<QString, bool> galvoAnswers{
        {"SupportsPulseWidth", true}, {"PulseWidthIsFractional", true}, {"SupportsMaxPowerEdit", false}};
    // Examples of how rows play together: with job file type "RD" the gantry shows "Save RD",
    // while Glowmark Pro shows "Queue GCode" for the same type. Red light bit 0 is a valid output
    // and shows the box on a galvo; -1 or no key hides it, and so does a gantry even with bit 0.
    // DisableStart hides Start for "Fake" only together with sending to memory. Material height
    // appears only with EnableZ true and RelativeZOnly false, and a missing RelativeZOnly counts
    // as true here.
    const Case cases[] = {
        {"gantry", gantry, false, "Fake", {}, false, ConnectionKindId::None,
         {{"actionMachine_Settings", 1}, {"pbGotoUserOrigin", 1}, {"actionGet_Controller_Info", 1},
          {"pbOFrame", 1}, {"pbSaveToUFile", 1, -1, "Save RD"}, {"pbRunFile", 1, -1, "Run RD"},
          {"actionSave_cut_file", 1, -1, "Save RD"}, {"pbSendFile", 0}, {"pbStart", 1},
          {"actionRepeat_Marking", 0, 0}, {"menuPrint_and_Cut", -1, 1}, {"actionCenter_Finder", 1},
          {"lblFrequency", 0}, {"sbFrequency", 0}, {"sbQPulseWidth", 0}, {"cbEnableRedLight", 0},
          {"menuGlowmark2", 0}, {"menuGlowmark_Pro", 0}, {"menuKelvo", 0},
          {"actionVisit_the_Veskan_Labs_Community", 0}, {"pbFocus", 0, 0}, {"pbRescan", 0},
          {"rbLaser1", 0}, {"rbLaser2", 0}, {"cbLaserEnabled", 0}, {"actionCylinderProject", 0}}},
        // The simple-mode rules run last and have the final word on the controls they share
        // with this table: a device outside the Glowmark family keeps its origin controls, and
        // a device that can be talked to keeps its outline frame.
        {"gantry in simple mode", gantry, false, "Fake", {}, true, ConnectionKindId::None,
         {{"pbGotoUserOrigin", 1}, {"actionMachine_Settings", 1}}},
        {"without a job file", {{"SupportsJobFile", false}, {"SupportsOutlineFrame", true}, {"HidesOutlineFrame", true}}, false, "Fake", {}, false,
         ConnectionKindId::None,
         {{"pbSaveToUFile", 0}, {"pbRunFile", 0}, {"actionSave_cut_file", 0}, {"pbOFrame", 1},
          {"actionMachine_Settings", 0}, {"actionGet_Controller_Info", 0}}},
        {"galvo without a frequency range", galvoAnswers, true, "Fake", {{"RedLightPortBit", 0}, {"RedLightAlways", true}},
         false, ConnectionKindId::None,
         {{"lblFrequency", 1}, {"sbFrequency", 1}, {"sbQPulseWidth", 1}, {"lblQPulseWidth", 1},
          {"cbEnableRedLight", 1}, {"sbMaxPower", -1, 0}, {"actionRepeat_Marking", 1},
          {"menuPrint_and_Cut", -1, 0}, {"actionCenter_Finder", 0}, {"actionInterval_Test", 0},
          {"actionCylinderProject", 1}}},
        {"galvo without a red light", {{"SupportsPulseWidth", true}}, true, "Fake",
         {{"Laser_MinFreq", 30.0}, {"Laser_MaxFreq", 120.0}}, false, ConnectionKindId::None,
         {{"cbEnableRedLight", 0}, {"sbQPulseWidth", 1}}},
        {"galvo without pulse width", {}, true, "Fake", {{"RedLightPortBit", -1}}, false, ConnectionKindId::None,
         {{"cbEnableRedLight", 0}, {"sbQPulseWidth", 0}, {"lblQPulseWidth", 0}, {"sbFrequency", 1}}},
        {"gantry after galvo", gantry, false, "Ruida", {{"RedLightPortBit", 0}}, false, ConnectionKindId::None,
         {{"lblFrequency", 0}, {"sbFrequency", 0}, {"sbQPulseWidth", 0}, {"lblQPulseWidth", 0},
          {"cbEnableRedLight", 0}, {"actionRepeat_Marking", 0}, {"menuPrint_and_Cut", -1, 1},
          {"actionCylinderProject", 0}, {"sbMaxPower", -1, 1}, {"lblMaxPower", -1, 1}},
         true},
        {"Glowmark Pro", toMemory, false, "Glowmark Pro", {{"DisableStart", false}}, false, ConnectionKindId::None,
         {{"pbStart", 0}, {"pbSendFile", 1, -1, "Queue"}, {"pbRunFile", 1, -1, "Queue GCode"},
          {"menuGlowmark_Pro", 1}, {"menuGlowmark2", 0}, {"actionVisit_the_Veskan_Labs_Help_Center", 1}}},
        {"Glowmark Pro with Start disabled", toMemory, false, "Glowmark Pro", {{"DisableStart", true}}, false,
         ConnectionKindId::None, {{"pbStart", 0}, {"pbSendFile", -1, -1, "Queue"}}},
        {"Glowmark 2", {}, false, "Glowmark 2 / Core", {}, false, ConnectionKindId::None,
         {{"menuGlowmark2", 1}, {"menuGlowmark_Pro", 0}, {"actionVisit_the_Veskan_Labs_Community", 1}}},
        {"send to memory with Start disabled", toMemory, false, "Fake", {{"DisableStart", true}}, false,
         ConnectionKindId::None, {{"pbStart", 0}, {"pbSendFile", 1, -1, "Send"}}},
        {"Start disabled without memory", {}, false, "Fake", {{"DisableStart", true}}, false, ConnectionKindId::None,
         {{"pbStart", 1}, {"pbSendFile", 0}}},
        {"Kelvo with autofocus", {{"SupportsAutoFocus", true}}, false, "Kelvo", {}, false, ConnectionKindId::None,
         {{"pbFocus", 1, 1}, {"menuKelvo", 1}}},
        {"autofocus elsewhere", {{"SupportsAutoFocus", true}}, false, "Fake", {}, false, ConnectionKindId::None,
         {{"pbFocus", 0, 0}}},
        {"material height with absolute Z",
         {{"SupportsMaterialHeight", true}, {"SupportsZAxis", true}, {"SupportsRelativeZOnly", true}}, false, "Fake",
         {{"EnableZ", true}, {"RelativeZOnly", false}}, false, ConnectionKindId::None,
         {{"sbMaterialHeight", 1}, {"lblMaterialHeight", 1}, {"actionFocus_Test", 1}}},
        {"material height, relative Z only by default",
         {{"SupportsMaterialHeight", true}, {"SupportsZAxis", true}, {"SupportsRelativeZOnly", true}}, false, "Fake",
         {{"EnableZ", true}}, false, ConnectionKindId::None, {{"sbMaterialHeight", 0}}},
        {"material height without EnableZ", {{"SupportsMaterialHeight", true}, {"SupportsZAxis", true}}, false, "Fake",
         {}, false, ConnectionKindId::None, {{"sbMaterialHeight", 0}, {"actionFocus_Test", 1}}},
        {"SnapMaker focus height", {{"SupportsFocusHeight", true}}, false, "SnapMaker", {}, false,
         ConnectionKindId::None, {{"lblSupportHeight", 1, -1, "Focus Height"}, {"sbSupportHeight", 1}}},
        {"TCP relay", {}, false, "Fake", {}, false, ConnectionKindId::TCP_R,
         {{"pbRescan", 1}, {"lblSupportHeight", -1, -1, "Support (mm)"}}},
        {"UDP", {}, false, "Fake", {}, false, ConnectionKindId::UDP, {{"pbRescan", 0}}},
    };

    DeviceWindow &w = makeWindow();
    // A selected layer enables the quick settings panel, so the boxes in it are judged by what
    // the activation sets on them.
    auto *shape = new RectShape;
    // The shape puts layer 1 to use. The cut list has to be rebuilt after the shape is added, or
    // there would be no row for selectFirstLayer to select.
    shape->cutSetting = appGlobals.cutLayers.at(1);
    appGlobals.document->addShape(shape, true);
    w.rebuildCutList();
    w.selectFirstLayer();
    ASSERT_TRUE(w.ui->gbCutInfoBox->isEnabled());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.galvoFirst) {
            // Max power editing is switched off here on purpose: the row that follows expects the
            // box enabled again, which means something only if it was disabled before. The script
            // is overwritten with the row's own values right afterwards.
            script.galvo = true;
            script.answers = {{"SupportsMaxPowerEdit", false}};
            activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None, {{"RedLightPortBit", 0}}));
            ASSERT_TRUE(appGlobals.protocol);
            EXPECT_FALSE(w.ui->sbMaxPower->isEnabled());
            EXPECT_NE(w.inputTimerId, 0);
            EXPECT_FALSE(w.isGantryDevice);
            EXPECT_FALSE(w.moveDockEnabled);
        }
        script.answers = c.answers;
        script.galvo = c.galvo;
        script.name = QLatin1String(c.name);
        // Given to every row, including those whose driver supports no job file, so a hidden save
        // button there comes from the capability and not from an empty type.
        script.setup = [](ScriptedProtocol &p) { p.jobFileType = QStringLiteral("RD"); };
        appGlobals.prefs->SimpleMode = c.simple;
        DeviceDefinition *device = addDevice(QStringLiteral("Test Scripted"), c.kind, c.settings);
        // Only the rows with a network connection have a use for an address. The loopback address
        // keeps them on this machine, and the activation is made without connecting.
        device->Info = QStringLiteral("127.0.0.1");
        activate(device);
        ASSERT_TRUE(appGlobals.protocol);
        ASSERT_TRUE(appGlobals.connection);
        for (const Expect &e : c.expect) {
            SCOPED_TRACE(e.object);
            QObject *object = findControl(w, e.object);
            ASSERT_TRUE(object);
            if (e.visible >= 0) {
                EXPECT_EQ(objectVisible(object), bool(e.visible));
            }
            if (e.enabled >= 0) {
                EXPECT_EQ(objectEnabled(object), bool(e.enabled));
            }
            if (e.text) {
                EXPECT_EQ(objectText(object), QLatin1String(e.text));
            }
        }
        // Checked for each row beyond its own list: a galvo runs the input timer and loses the
        // move dock, a gantry has the dock and no timer. A timer id of 0 means that none is
        // running.
        EXPECT_EQ(w.isGantryDevice, !c.galvo);
        EXPECT_EQ(w.inputTimerId != 0, c.galvo);
        EXPECT_EQ(w.moveDockEnabled, !c.galvo);
    }
    // The preferences are global and outlive the window, so simple mode must not stay on for
    // whatever test comes next.
    appGlobals.prefs->SimpleMode = false;
}

TEST_F(MainWindowDeviceTest, GalvoRangesAndTheRedLightComeFromTheDeviceWithoutSendingAnything)
{
    DeviceWindow &w = makeWindow();
    int redLightChanges = 0;
    // Connected before the first activation. The box goes from checked to unchecked and back
    // across the rows, yet no change may be signalled, since a signal would look like the user
    // switching the red light.
    QObject::connect(w.cbEnableRedLight, &QCheckBox::stateChanged, [&] { ++redLightChanges; });
    struct Case
    {
        const char *label;
        QJsonObject settings;
        bool fractional;
        double min, max;
        int decimals;
        double pulseMinimum;
        bool checked;
    };
    // A missing limit falls back on its own: with no keys the range is 20 to 80, and with only a
    // minimum of 1 it is 1 to 80. A fractional pulse width gives two decimals from 0.05 upwards, a
    // whole one no decimals from 1 upwards.
    const Case cases[] = {
        {"no range given", {{"RedLightAlways", true}}, true, 20.0, 80.0, 2, 0.05, true},
        {"range given", {{"Laser_MinFreq", 30.0}, {"Laser_MaxFreq", 120.0}}, false, 30.0, 120.0, 0, 1.0, false},
        {"only a minimum", {{"Laser_MinFreq", 1.0}, {"RedLightAlways", true}}, true, 1.0, 80.0, 2, 0.05, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        script.galvo = true;
        script.answers = {{"SupportsPulseWidth", true}, {"PulseWidthIsFractional", c.fractional}};
        activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None, c.settings));
        auto *protocol = static_cast<ScriptedProtocol *>(appGlobals.protocol);
        ASSERT_TRUE(protocol);
        // The driver is new in each row, so its counter starts at zero and 1 means one load in
        // this activation.
        EXPECT_EQ(protocol->loadSettingsCalls, 1);
        EXPECT_DOUBLE_EQ(w.ui->sbFrequency->minimum(), c.min);
        EXPECT_DOUBLE_EQ(w.ui->sbFrequency->maximum(), c.max);
        EXPECT_EQ(w.ui->sbQPulseWidth->decimals(), c.decimals);
        EXPECT_DOUBLE_EQ(w.ui->sbQPulseWidth->minimum(), c.pulseMinimum);
        EXPECT_EQ(w.cbEnableRedLight->isChecked(), c.checked);
    }
    EXPECT_EQ(redLightChanges, 0);
}

TEST_F(MainWindowDeviceTest, TheMovePanelFollowsJogFireAndFocusAnswers)
{
    DeviceWindow &w = makeWindow();
    // Without a device everything on the panel is off.
    EXPECT_GE(w.movePanelUpdates, 0);
    script.answers = {{"SupportsUserOrigin", true}, {"SupportsAutoFocus", true}, {"SupportsZJog", true},
                      {"SupportsLaserFire", true}, {"SupportsContinuousJogXY", true}};
    // The settings and the scripted answers both take part: firing needs support from the driver
    // and the enable key of the device, and the power of 12.5 is passed on only when both are
    // there.
    DeviceDefinition *device = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None,
                                         {{"LaserFire_Enable", true}, {"LaserFire_Power", 12.5}, {"LaserFrame_Enable", true}});
    device->JogContinuous = true;
    activate(device);
    EXPECT_TRUE(w.movePanel.originButtonsVisible);
    EXPECT_FALSE(w.movePanel.finishPositionVisible);
    EXPECT_TRUE(w.movePanel.focusZVisible);
    EXPECT_TRUE(w.movePanel.focusZEnabled);
    EXPECT_TRUE(w.movePanel.jogZEnabled);
    // The script claims a Z jog and says nothing about another axis, so this one has to stay off.
    EXPECT_FALSE(w.movePanel.jogAEnabled);
    EXPECT_TRUE(w.movePanel.fireVisible);
    EXPECT_FLOAT_EQ(w.movePanel.firePower, 12.5f);
    EXPECT_TRUE(w.laserFrameEnabled);
    EXPECT_TRUE(w.movePanel.jogContinuousVisible);
    EXPECT_TRUE(w.movePanel.jogContinuousChecked);

    // A streaming G-code-like driver that is not a G-code driver never gets the switch, and
    // a driver that cannot fire shows no power.
    script.answers = {{"IsStreaming", true}, {"IsGrbl", true}, {"SupportsContinuousJogXY", true}};
    device = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None,
                       {{"EnableGrblJCommand", true}, {"LaserFire_Enable", true}, {"LaserFire_Power", 12.5}});
    device->JogContinuous = true;
    activate(device);
    EXPECT_FALSE(w.movePanel.jogContinuousVisible);
    EXPECT_FALSE(w.movePanel.jogContinuousChecked);
    EXPECT_FALSE(w.movePanel.fireVisible);
    // The device still stores 12.5, but the panel must get 0: without a driver that can fire, the
    // stored power counts for nothing.
    EXPECT_FLOAT_EQ(w.movePanel.firePower, 0.0f);
    EXPECT_FALSE(w.laserFrameEnabled);

    // Deactivating has to push a new state to the panel, or the origin buttons of the last device
    // would stay visible with nothing behind them.
    w.activateDevice(nullptr, QString(), false);
    EXPECT_FALSE(w.movePanel.originButtonsVisible);
    EXPECT_FALSE(w.movePanel.jogContinuousVisible);
    EXPECT_FALSE(w.consoleDocks);
    EXPECT_FALSE(w.laserFilesEnabled);
}

// The real GRBL driver: continuous jog needs the J command switched on for the device.
TEST_F(MainWindowDeviceTest, StreamingGrblShowsContinuousJogOnlyWithTheJCommand)
{
    DeviceWindow &w = makeWindow();
    struct Case
    {
        bool jCommand;
        bool jogContinuous;
        bool visible;
        bool checked;
    };
    // The J command alone decides whether the switch is shown; the device's JogContinuous decides
    // whether it is checked. In the first row the device wants continuous jog, yet without the
    // command the switch is both hidden and unchecked.
    const Case cases[] = {{false, true, false, false}, {true, true, true, true}, {true, false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jCommand);
        DeviceDefinition *device =
            addDevice(QStringLiteral("GRBL"), ConnectionKindId::Serial, {{"EnableGrblJCommand", c.jCommand}});
        device->JogContinuous = c.jogContinuous;
        activate(device);
        ASSERT_TRUE(appGlobals.protocol);
        EXPECT_TRUE(device->isStreaming);
        EXPECT_FALSE(device->isGalvo);
        EXPECT_EQ(w.movePanel.jogContinuousVisible, c.visible);
        EXPECT_EQ(w.movePanel.jogContinuousChecked, c.checked);
        EXPECT_TRUE(w.consoleDocks);
    }
}

TEST_F(MainWindowDeviceTest, TheOldDriverAndConnectionAreGoneBeforeTheNewOnesExist)
{
    DeviceWindow &w = makeWindow();
    // Set before the first activation, so the connection of the first device is counted too and
    // the list has no gaps.
    w.countConnections = true;
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None));
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None), QString(), true);
    // The driver dies before its connection, so it can still use the connection while it shuts
    // down. The new driver comes before the new connection, which is addressed from the driver's
    // answers. Neither may exist while an old one is alive.
    const QStringList expected{"protocol+ 1", "connection+ 1", "protocol- 1", "connection- 1", "protocol+ 2",
                               "connection+ 2"};
    EXPECT_EQ(script.lives, expected);
    EXPECT_EQ(appGlobals.protocol->objectName(), "2");
    // The second activation asked to connect, and only then is the rotary state taken as read from
    // the machine.
    EXPECT_TRUE(appGlobals.rotaryStateRead);

    // The window announces the new device last: the view, then the cut list.
    {
        testsupport::LaserEventRecorder events;
        activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None));
        std::vector<int> types;
        for (const testsupport::RecordedEvent &e : events.take())
            types.push_back(e.first);
        // Without this guard, stepping back two entries from the end would leave the vector when
        // fewer events arrived.
        ASSERT_GE(types.size(), 2u);
        EXPECT_EQ(std::vector<int>(types.end() - 2, types.end()), (std::vector<int>{1001, 1015}));
        EXPECT_NE(std::find(types.begin(), types.end(), 1029), types.end()); // the workspace took the bed
    }
    // The first six entries were checked above. The third activation adds the next four, two
    // deaths and two births, and the release below adds the last two from position 10.
    EXPECT_EQ(script.lives.mid(6, 4), (QStringList{"protocol- 2", "connection- 2", "protocol+ 3", "connection+ 3"}));

    w.releaseDevice();
    EXPECT_EQ(appGlobals.protocol, nullptr);
    EXPECT_EQ(appGlobals.connection, nullptr);
    EXPECT_FALSE(appGlobals.rotaryStateRead);
    EXPECT_EQ(script.lives.mid(10), (QStringList{"protocol- 3", "connection- 3"}));
}

// A message handler that switches device while the old driver's Initialize is still running:
// the old driver finishes on a whole object, and the outer activation stops.
TEST_F(MainWindowDeviceTest, ADeviceSwitchFromInsideTheOldDriverLetsItFinish)
{
    DeviceWindow &w = makeWindow();
    w.countConnections = true;
    // Created up front, so the handler only has to activate it and the later check can compare the
    // current device with it.
    DeviceDefinition *second = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None);
    bool switched = false;
    w.onMessage = [&](const QString &text) {
        // Lets the switch happen once. Other texts pass through, and a repeated "switch" would
        // otherwise start another activation inside the one still running.
        if (text != QLatin1String("switch") || switched)
            return;
        switched = true;
        activate(second);
    };
    script.setup = [](ScriptedProtocol &p) {
        // Only the first driver gets the hook. The name is already set when setup runs, and the
        // second driver has to come up without starting a switch of its own.
        if (p.objectName() == QLatin1String("1"))
            p.onInitialize = [](ScriptedProtocol &self) {
                // The chain runs through the window: the message reaches the hook, the hook
                // activates the second device, and control then returns into this function of the
                // first driver. The write that follows touches the first driver again and so needs
                // it to be still alive.
                self.messageCallback->ProtocolMessage(QStringLiteral("switch"), 0);
                self.jobFileType = QStringLiteral("still here");
            };
    };
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None), QString(), true);
    ASSERT_TRUE(switched);
    ASSERT_TRUE(appGlobals.protocol);
    // When the outer activation gets control back, driver 2 is already current. It has to notice
    // that and stop, or it would carry on setting up the window for a device that is no longer
    // chosen.
    EXPECT_EQ(appGlobals.protocol->objectName(), "2");
    EXPECT_EQ(appGlobals.device, second);
    // The first driver outlived its own call; it goes when control is back in the loop.
    EXPECT_FALSE(script.lives.contains("protocol- 1"));
    // No event loop runs in the test, so the postponed deletion is delivered by hand. Until then
    // the first driver is replaced but not destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(script.lives.contains("protocol- 1"));
    EXPECT_TRUE(script.lives.contains("connection- 1"));
    EXPECT_FALSE(appGlobals.rotaryStateRead); // the second device was activated without connecting
}

TEST_F(MainWindowDeviceTest, ATypeWithoutADriverLeavesNoDeviceAndSaysWhyInTheLog)
{
    // In place for the whole test, so a message box would be recorded and not block; the list has
    // to stay empty because the reason belongs in the log alone.
    testsupport::ScriptedMessageBoxes boxes;
    DeviceWindow &w = makeWindow();
    script.name = QStringLiteral("Glowmark Pro");
    // A working device comes first, so there is a driver to release and a visible menu that has to
    // go away again.
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None));
    ASSERT_TRUE(appGlobals.protocol);
    ASSERT_TRUE(w.ui->menuGlowmark_Pro->menuAction()->isVisible());
    // Both recorders start after the first activation, so what they hold comes from the failing
    // one only.
    testsupport::LogCapture log;
    testsupport::LaserEventRecorder events;
    activate(addDevice(QStringLiteral("Test No Driver"), ConnectionKindId::Serial));
    EXPECT_TRUE(events.take().empty()); // nothing was reshaped, so nothing is announced
    EXPECT_EQ(appGlobals.protocol, nullptr);
    EXPECT_EQ(appGlobals.connection, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("no driver for the type \"Test No Driver\""))) << log.messages().join('\n').toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The release ran: the scripted driver is gone too.
    EXPECT_TRUE(script.lives.contains("protocol- 1"));
    // The galvo input timer must not be left running without a driver to feed.
    EXPECT_EQ(w.inputTimerId, 0);
    // With no device at all no controller keeps its own menu.
    appGlobals.device = nullptr;
    w.activateDevice(nullptr, QString(), false);
    for (QMenu *menu : {w.ui->menuGlowmark2, w.ui->menuGlowmark_Pro, w.ui->menuKelvo})
        EXPECT_FALSE(menu->menuAction()->isVisible()) << menu->objectName().toStdString();
}

TEST_F(MainWindowDeviceTest, TheLibraryIsLoadedOrUnloadedOnlyOnceTheWindowWasShown)
{
    DeviceWindow &w = makeWindow();
    DeviceDefinition *withLibrary = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None);
    withLibrary->LastDevLibraryPath = QStringLiteral("/libraries/plywood.clb");
    DeviceDefinition *without = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None);

    // The window has not been shown yet, so both activations may refresh the choices but neither
    // load nor unload a library.
    activate(withLibrary);
    activate(without);
    EXPECT_EQ(w.library, (QStringList{"refresh", "refresh"}));

    w.show();
    // Offscreen the exposure may not be reported, so being visible is accepted as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w) || w.isVisible());
    w.library.clear();
    activate(withLibrary);
    activate(without);
    // The refresh comes before the load or unload each time. A device with an empty library path
    // does not just skip the load: it unloads the library of the device before it.
    EXPECT_EQ(w.library, (QStringList{"refresh", "load /libraries/plywood.clb", "refresh", "unload"}));
}

TEST_F(MainWindowDeviceTest, RotaryMirroringFlipsTheOutputWithinTheWorkspace)
{
    DeviceWindow &w = makeWindow();
    struct Case
    {
        const char *label;
        bool rotaryOn;
        bool mirror;
        bool connectNow;
        Matrix2x3 expected;
    };
    const Matrix2x3 identity;
    // Flips y and moves it back onto the bed of height 300: y = 0 goes to 300, y = 100 to 200 and
    // y = 300 to 0, while x stays as it is.
    const Matrix2x3 mirrored{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 300.0f};
    // Mirroring needs three things at once: the rotary enabled on the driver, the device's mirror
    // setting, and an activation that connects. Each row after the first takes one of them away
    // and has to end at the identity, even straight after a mirrored one.
    const Case cases[] = {
        {"rotary and mirror", true, true, true, mirrored},
        {"mirror without rotary", false, true, true, identity},
        {"rotary without mirror", true, false, true, identity},
        {"not connected", true, true, false, identity},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Made checkable first, since a check mark counts only on a checkable action. It is set
        // again in each row because the activation is expected to clear it.
        w.ui->actionAlign_Output_to_Targets->setCheckable(true);
        w.ui->actionAlign_Output_to_Targets->setChecked(true);
        script.rotary = true;
        script.rotaryEnabled = c.rotaryOn;
        activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None, {{"mirrorRotaryOutput", c.mirror}}),
                 QString(), c.connectNow);
        const Matrix2x3 &m = w.outputTransform;
        // Compared exactly, which works because the values 0, 1, -1 and 300 are exact in a float.
        // As lists, all six numbers show up in a failure message.
        EXPECT_EQ((QList<float>{m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}),
                  (QList<float>{c.expected.m11, c.expected.m12, c.expected.m21, c.expected.m22, c.expected.dx,
                                c.expected.dy}));
        // No alignment outlives a device switch: the old device's release resets print and cut,
        // and rotary read back as on switches it off as well.
        EXPECT_FALSE(w.ui->actionAlign_Output_to_Targets->isChecked());
        EXPECT_EQ(appGlobals.rotaryStateRead, c.connectNow);
    }
    // The status line carries the mirror tag while mirroring is on.
    w.setRotaryOutputMirror(false);
    // The text is compared with its mirrored form and not with a literal, so the test holds
    // whatever the rest of the status line says.
    const QString plain = w.ui->lsLaserStatus->text();
    w.setRotaryOutputMirror(true);
    EXPECT_NE(w.ui->lsLaserStatus->text(), plain);
}

TEST_F(MainWindowDeviceTest, TwoEnabledLasersShowTheLaserChoice)
{
    DeviceWindow &w = makeWindow();
    struct Case
    {
        int count;
        int enabled;
        bool shown;
    };
    // The choice appears only with two lasers and an enabled value of 3. Two lasers with value 1,
    // or one laser with value 3, keep it hidden.
    const Case cases[] = {{2, 3, true}, {2, 1, false}, {1, 3, false}};
    for (const Case &c : cases) {
        // Puts both numbers into the failure message: two lasers with value 3 read as 23.
        SCOPED_TRACE(c.count * 10 + c.enabled);
        // Captures the row by value, because the global script keeps this function beyond the loop
        // and until the fixture resets it.
        script.setup = [c](ScriptedProtocol &p) {
            p.laserCount = c.count;
            p.enabledLasers = c.enabled;
        };
        activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None));
        EXPECT_EQ(!w.ui->rbLaser2->isHidden(), c.shown);
        EXPECT_EQ(!w.ui->cbLaserEnabled->isHidden(), c.shown);
        EXPECT_EQ(!w.ui->lblLaser12Spacer->isHidden(), c.shown);
        EXPECT_TRUE(w.ui->rbLaser1->isChecked());
        // A hidden box cannot be checked by the user, so the activation has to leave it on, even
        // right after a row that showed it.
        if (!c.shown) {
            EXPECT_TRUE(w.ui->cbLaserEnabled->isChecked());
        }
    }
}

// --- Connection addressing with real connections ---

TEST_F(MainWindowDeviceTest, AUdpDeviceTakesTheDriversPortsAndSendsToItsAddress)
{
    QUdpSocket peer;
    // Port 0 lets the system pick a free port. The peer stays bound for the whole test, so its
    // port can be handed out as the remote one.
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    quint16 localPort = 0;
    {
        // Finds a free port and gives it back: the socket closes at the end of this block, and
        // only then can the connection bind the same number.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        localPort = probe.localPort();
    }
    DeviceWindow &w = makeWindow();
    script.setup = [&](ScriptedProtocol &p) {
        p.udpPorts = true;
        p.udpFirst = localPort;
        p.udpSecond = peer.localPort();
    };
    DeviceDefinition *device = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::UDP);
    device->Info = QStringLiteral("127.000.000.001");
    activate(device);
    auto *udp = dynamic_cast<Connection_UDP *>(appGlobals.connection);
    ASSERT_TRUE(udp);
    EXPECT_EQ(udp->localPort, localPort);
    EXPECT_EQ(udp->remotePort, peer.localPort());
    EXPECT_EQ(udp->address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(w.ui->pbRescan->isHidden());

    udp->Open();
    ASSERT_EQ(udp->Write("ping", 4), 4);
    ASSERT_TRUE(peer.waitForReadyRead(3000));
    // Sized from the waiting datagram before reading, since a smaller buffer would cut it off and
    // the rest would be lost.
    QByteArray datagram(int(peer.pendingDatagramSize()), '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    peer.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
    EXPECT_EQ(datagram, QByteArray("ping"));
    // The sender's port shows that the driver's first port was really bound for sending, and not
    // just noted in the connection's field.
    EXPECT_EQ(fromPort, localPort);
}

TEST_F(MainWindowDeviceTest, ATcpDeviceWithoutADriverPortStaysUnaddressed)
{
    DeviceWindow &w = makeWindow();
    testsupport::LogCapture log;
    // The script sets no TCP port, so GetTCPPort answers false. The activation still creates the
    // connection and only logs that it could not be addressed.
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::TCP));
    ASSERT_TRUE(appGlobals.connection);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Protocol::GetTCPPort() failed - TCP connection unsupported by this protocol object")));
    EXPECT_TRUE(w.ui->pbRescan->isHidden());
}

TEST_F(MainWindowDeviceTest, ARelayDeviceConnectsToTheBridgePort)
{
    QTcpServer bridge;
    // The relay's port is fixed, so the test cannot fall back on another one and is skipped when a
    // program on the machine already holds it.
    if (!bridge.listen(QHostAddress::LocalHost, Connection_TCP_Relay::kBridgePort))
        GTEST_SKIP() << "port 5005 is in use on this machine";
    DeviceWindow &w = makeWindow();
    DeviceDefinition *device = addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::TCP_R);
    device->Info = QStringLiteral("127.0.0.1");
    activate(device, QString(), true);
    auto *relay = dynamic_cast<Connection_TCP_Relay *>(appGlobals.connection);
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->localPort, 5005);
    EXPECT_EQ(relay->remotePort, 5005);
    // The rescan button belongs to the relay: it is shown here, while the UDP and plain TCP
    // devices hide it.
    EXPECT_FALSE(w.ui->pbRescan->isHidden());
    relay->Open();
    EXPECT_TRUE(bridge.waitForNewConnection(5000));
    relay->Close();
}

} // namespace

TEST_F(MainWindowDeviceTest, AGalvoFocusLightMakesTheFocusButtonItsSwitch)
{
    DeviceWindow &w = makeWindow();
    // The record is static and may hold switches from an earlier test, so it is emptied before the
    // first click is counted.
    FocusLightTarvo::switched.clear();
    activate(addDevice(QStringLiteral("Test Tarvo Focus"), ConnectionKindId::None, {{"FocusLightPortBit", 2}}));
    ASSERT_NE(dynamic_cast<FocusLightTarvo *>(appGlobals.protocol), nullptr);
    EXPECT_TRUE(w.ui->pbFocus->isCheckable());
    EXPECT_FALSE(w.ui->pbFocus->isHidden());
    EXPECT_TRUE(w.ui->pbFocus->isEnabled());
    // The button is a toggle here, so the first click switches the light on and the second
    // switches it off, which gives the list true, false.
    w.ui->pbFocus->click();
    w.ui->pbFocus->click();
    EXPECT_EQ(FocusLightTarvo::switched, (QList<bool>{true, false}));

    // No output wired: a plain button again, and nothing switched.
    activate(addDevice(QStringLiteral("Test Tarvo Focus"), ConnectionKindId::None, {}));
    EXPECT_FALSE(w.ui->pbFocus->isCheckable());
    w.ui->pbFocus->click();
    // The size stays at the two entries from before: with no port bit set, the click on the plain
    // button reaches no light.
    EXPECT_EQ(FocusLightTarvo::switched.size(), 2);
}

TEST_F(MainWindowDeviceTest, ALitFocusLightIsPutOutOnItsOwnDriverWhenTheDriverGoes)
{
    const QJsonObject wired{{"FocusLightPortBit", 2}};
    // Each way is a function that makes the driver go, so one body can check the same promise for
    // all of them: the light goes off, and on the driver that lit it.
    struct Way
    {
        const char *name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"another device", [&] { activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None)); }},
        {"a device with a focus light", [&] {
             activate(addDevice(QStringLiteral("Test Tarvo Focus"), ConnectionKindId::None, wired));
         }},
        {"no device", [&] { activate(nullptr); }},
        {"the window closes", [&] { window.reset(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        window.reset(); // a new window forgets the driver the old one would release
        DeviceWindow &w = makeWindow();
        activate(addDevice(QStringLiteral("Test Tarvo Focus"), ConnectionKindId::None, wired));
        // The address is kept before leaving, because afterwards the global points to another
        // driver or to none. It is only compared, not followed.
        const Protocol *lit = appGlobals.protocol;
        // Emptied after the activation and before the click, so the record holds just the click
        // that lights and the switch-off that leaving causes.
        FocusLightTarvo::switched.clear();
        FocusLightTarvo::drivers.clear();
        w.ui->pbFocus->click();
        way.leave();
        EXPECT_EQ(FocusLightTarvo::switched, (QList<bool>{true, false}));
        // Both switches must have gone to the driver that was lit. This matters most when the next
        // device has a focus light as well, where the switch-off could reach the new driver
        // instead.
        EXPECT_EQ(FocusLightTarvo::drivers, (QList<const Protocol *>{lit, lit}));
        // One of the ways destroys the window, and the reference w is then dangling; the button
        // may be looked at only while the window exists.
        if (window) {
            EXPECT_FALSE(w.ui->pbFocus->isChecked());
        }
    }

    // A light already off is not switched again.
    window.reset();
    DeviceWindow &w = makeWindow();
    activate(addDevice(QStringLiteral("Test Tarvo Focus"), ConnectionKindId::None, wired));
    FocusLightTarvo::switched.clear();
    // On and off again by hand, so the light is dark when the device changes. A further entry
    // after true, false would mean that the release switched it once more.
    w.ui->pbFocus->click();
    w.ui->pbFocus->click();
    activate(addDevice(QStringLiteral("Test Scripted"), ConnectionKindId::None));
    EXPECT_EQ(FocusLightTarvo::switched, (QList<bool>{true, false}));
}
