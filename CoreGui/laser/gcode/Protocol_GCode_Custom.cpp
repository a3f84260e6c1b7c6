/*
 * Turns a stored device description into a working G-code driver: the flavour sets defaults,
 * capabilities and the kind of streaming worker, and named text blocks supply the texts its
 * command methods return. LoadSettings picks the flavour and then reads the device's flags,
 * because jog defaults, power decimals and block defaults all depend on the flavour. Initialize
 * starts a worker once a connection has been set, and that worker goes on using this object until
 * it is stopped. A command method resets a variable record, runs a block by its key and returns
 * the text, which is empty when the block cannot be run. Edited blocks enter through
 * setGCodeBlocks, which checks, trims, stores and compiles them in that order.
 */
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/Core_MachineControl.h"
#include "laser/MachineSettingsTable.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/FirmwareSettings.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QThread>

#include <utility>

namespace {

// The names under which the device definition keeps its settings. Reading and writing share these
// constants, and a changed spelling would no longer find values already stored in a device.
const QString kGCodeFlavor = QStringLiteral("GCodeFlavor");
const QString kDefaultFlavor = QStringLiteral("grbl");
const QString kContinuousJogXY = QStringLiteral("SupportsContinuousJogXY");
const QString kContinuousJogZ = QStringLiteral("SupportsContinuousJogZ");
const QString kContinuousJogA = QStringLiteral("SupportsContinuousJogA");
const QString kDwellIsMilliseconds = QStringLiteral("DwellIsMilliseconds");
const QString kSupportsG53 = QStringLiteral("SupportsG53");
const QString kAllowSettingsFetch = QStringLiteral("AllowSettingsFetch");
const QString kToolStateIsAutomatic = QStringLiteral("ToolStateIsAutomatic");
const QString kCommentChars = QStringLiteral("CommentChars");
const QString kDefaultCommentChars = QStringLiteral(";");
const QString kSuppressComments = QStringLiteral("SuppressComments");
const QString kVerboseOutput = QStringLiteral("VerboseOutput");
const QString kSaveSingleFile = QStringLiteral("SaveSingleFile");
const QString kVariableLaserPower = QStringLiteral("VariableLaserPower");
const QString kGCodeBlocks = QStringLiteral("GCodeBlocks");
const QString kOutputToolChange = QStringLiteral("OutputToolChange");
const QString kHasToolLengthProbe = QStringLiteral("HasToolLengthProbe");
const QString kHasATC = QStringLiteral("HasATC");
const QString kHasCoolant = QStringLiteral("HasCoolant");
const QString kHasAir = QStringLiteral("HasAir");
const QString kHasVacuum = QStringLiteral("HasVacuum");
const QString kSpindleManualCtrl = QStringLiteral("SpindleManualCtrl");
const QString kAbortVacOff = QStringLiteral("AbortVacOff");
const QString kAbortCoolantOff = QStringLiteral("AbortCoolantOff");
const QString kEnableQPulse = QStringLiteral("EnableQPulse");
const QString kSaveFileExtension = QStringLiteral("SaveFileExtension");
const QString kLastExportExt = QStringLiteral("LastExportExt");
const QString kLaser2OnlyOneAtOnce = QStringLiteral("Laser2_OnlyOneAtOnce");
const QString kAllowComms = QStringLiteral("AllowComms");
const QString kBaudRate = QStringLiteral("BaudRate");
const QString kEnableDTR = QStringLiteral("EnableDTR");
const QString kIsTextBased = QStringLiteral("IsTextBased");
const QString kTargetPort = QStringLiteral("TargetPort");
const QString kUseHardwareFlow = QStringLiteral("UseHardwareFlow");
const QString kTargetBufferSize = QStringLiteral("TargetBufferSize");
const QString kTravelLimitError = QStringLiteral("error:15");

// Smoothie takes S values from 0 to 1: one decimal would be 10 % steps.
constexpr int32_t kFractionPowerDecimals = 3;
// Powers reach this driver as 0 to 100 and are divided by this before the S scale is applied.
constexpr float kPercent = 100.0f;
// An inclusive bound on a zero-based axis index, so three axes pass.
constexpr int kLastZeroableAxis = 2; // X, Y and Z
constexpr int kLaserCount = 2;
constexpr int kOneLaser = 1;
constexpr int kTwoLasers = 2;

// Grbl's real-time status request. The controller acts on the single character at once, so it
// carries no line end.
const QByteArray kStatusQuery = QByteArrayLiteral("?");

} // namespace

// Members are built in the order the header declares them, not in the order of this list: blocks
// must exist before profiles, which is given a reference to it.
Protocol_GCode_Custom::Protocol_GCode_Custom(DeviceDefinition *device)
    : Protocol_GCode_Base(device),
      jobVars(std::make_unique<GCodeTemplateVars>()),
      commandVars(std::make_unique<GCodeTemplateVars>()),
      directVars(std::make_unique<GCodeTemplateVars>()),
      blocks(std::make_unique<CustomGCodeBlocks>()),
      profiles(std::make_unique<CustomGCodeProfiles>(*blocks))
{
    // Starting as grbl gives flavor() and flavorDefaults a valid value before LoadSettings has
    // run; the capability methods and AllowsComms read them without a check.
    profiles->setFlavor(kGrbl);
    flavorDefaults = profiles->flavorSettings(kGrbl);
}

// The worker calls this driver's virtuals and reads its blocks, so it stops first.
Protocol_GCode_Custom::~Protocol_GCode_Custom()
{
    stopWorker();
    jobVars.reset();
    commandVars.reset();
    directVars.reset();
    profiles.reset();
    blocks.reset();
}

// ---- Settings -------------------------------------------------------------------------------

void Protocol_GCode_Custom::chooseFlavor()
{
    // Without a device the key stays at the default, so the driver falls back to grbl.
    QString key = kDefaultFlavor;
    if (m_device)
        m_device->getString(kGCodeFlavor, key);
    const int32_t index = profiles->flavorIndex(key);
    profiles->setFlavor(index);
    // Must follow each change of flavour: AllowsComms and the choice of power decimals read this
    // copy, not the profiles.
    flavorDefaults = profiles->flavorSettings(index);
}

// Gerbil is left out on purpose of the test: it shares the Grbl worker in Initialize, but the
// settings table, jog, zeroing and constant power that hang on this answer are not offered for it.
bool Protocol_GCode_Custom::grblFlavor() const
{
    const int32_t f = flavor();
    return f == kGrbl || f == kGrblM3 || f == kGrblHal;
}

// Reads the device into the members, writes most of the values back so that the definition holds
// what the driver really uses, and compiles the blocks last. The flavour must already be chosen.
// Without a device nothing changes, and the members keep their earlier values.
void Protocol_GCode_Custom::readDeviceFlags()
{
    DeviceDefinition *device = m_device;
    if (!device)
        return;
    const int32_t f = flavor();

    // Narrower than grblFlavor(): the M3 flavour starts with continuous jogging off, and the
    // device can still turn it on for each axis group.
    const bool jogDefault = f == kGrbl || f == kGrblHal;
    // Set afresh on each read, because the default belongs to the current flavour and a value left
    // from the previous one would be wrong. These three flags are not among the values written
    // back below.
    continuousJogXY = continuousJogZ = continuousJogA = jogDefault;
    device->getBool(kContinuousJogXY, continuousJogXY);
    device->getBool(kContinuousJogZ, continuousJogZ);
    device->getBool(kContinuousJogA, continuousJogA);

    device->getBool(kDwellIsMilliseconds, dwellIsMilliseconds);
    device->getBool(kSupportsG53, supportsG53);
    device->getBool(kAllowSettingsFetch, allowSettingsFetch);
    device->getBool(kToolStateIsAutomatic, toolStateIsAutomatic);

    // The first character opens a comment and the second, if there is one, closes it: "()" gives
    // '(' and ')', while ";" gives ';' and a null end character, for comments that run to the end
    // of the line.
    QString commentChars = kDefaultCommentChars;
    commentStart = QLatin1Char(';');
    // Both characters are reset before the read; otherwise going from "()" to ";" would leave the
    // old ')' as the closing character.
    commentEnd = QChar();
    device->getString(kCommentChars, commentChars);
    // at(0) needs at least one character, so with an empty setting the ';' assigned above stays in
    // use.
    if (!commentChars.isEmpty()) {
        commentStart = commentChars.at(0);
        if (commentChars.size() >= 2)
            commentEnd = commentChars.at(1);
    }

    device->getBool(kSuppressComments, suppressComments);
    device->getBool(kVerboseOutput, verboseOutput);
    device->getBool(kSaveSingleFile, saveSingleFile);
    // Rebuilding the vocabulary puts the decimals back to 3 and 1.
    blocks->setCommentChars(commentStart, commentEnd, suppressComments);
    // With an S scale of 1 power is a fraction of full: one decimal would leave it in
    // steps of 10 %.
    if (f == kSmoothie || flavorDefaults.S_Scale == 1)
        blocks->setPowerDecimals(kFractionPowerDecimals);

    // Taken from the raw JSON, so a missing key or a value of another type, such as the number 1
    // or the text "true", counts as off. The Q pulse flag below is read the same way.
    const QJsonValue variablePower = device->Settings.value(kVariableLaserPower);
    laserMode = variablePower.isBool() && variablePower.toBool() ? 1 : 0;

    // A reference into the profiles, not a copy: filling it here is what hands the device's own
    // block texts to the compile at the end of this method.
    QMap<QString, QVariant> &deviceBlocks = profiles->deviceBlocks();
    // Emptied even when the device stores no blocks, so that texts from an earlier read do not
    // survive.
    deviceBlocks.clear();
    QVariantMap stored;
    if (device->getMap(kGCodeBlocks, stored)) {
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            deviceBlocks.insert(it.key(), it.value());
    }

    device->getBool(kOutputToolChange, outputToolChange);
    device->getBool(kHasToolLengthProbe, hasToolLengthProbe);
    device->getBool(kHasATC, hasATC);
    device->getBool(kHasCoolant, hasCoolant);
    device->getBool(kHasAir, hasAir);
    device->getBool(kHasVacuum, hasVacuum);
    device->getBool(kSpindleManualCtrl, spindleManualCtrl);
    device->getBool(kAbortVacOff, abortVacOff);
    device->getBool(kAbortCoolantOff, abortCoolantOff);
    const QJsonValue qPulse = device->Settings.value(kEnableQPulse);
    enableQPulse = qPulse.isBool() && qPulse.toBool();
    // This member outlives a single read, so it is cleared first and does not carry over the
    // extension of an earlier one.
    saveFileExtension.clear();
    device->getString(kSaveFileExtension, saveFileExtension);

    // From here on the values in use go back into the definition, so a setting that was absent
    // becomes explicit and a non-boolean laser power flag is replaced by a boolean.
    device->setBool(kDwellIsMilliseconds, dwellIsMilliseconds);
    device->setBool(kToolStateIsAutomatic, toolStateIsAutomatic);
    device->setString(kCommentChars, commentChars);
    device->setBool(kSuppressComments, suppressComments);
    device->setBool(kSaveSingleFile, saveSingleFile);
    device->setBool(kVerboseOutput, verboseOutput);
    device->setBool(kVariableLaserPower, laserMode == 1);
    device->setBool(kEnableQPulse, enableQPulse);
    device->setBool(kOutputToolChange, outputToolChange);
    device->setBool(kHasATC, hasATC);
    device->setBool(kHasCoolant, hasCoolant);
    device->setBool(kHasAir, hasAir);
    device->setBool(kHasVacuum, hasVacuum);
    device->setBool(kSpindleManualCtrl, spindleManualCtrl);
    device->setBool(kAbortVacOff, abortVacOff);
    device->setBool(kAbortCoolantOff, abortCoolantOff);
    device->setBool(kHasToolLengthProbe, hasToolLengthProbe);
    device->setString(kSaveFileExtension, saveFileExtension);
    device->setBool(kSupportsG53, supportsG53);
    device->setBool(kAllowSettingsFetch, allowSettingsFetch);
    // Written without being read: whatever the device held before, this setting ends up true.
    device->setBool(kLaser2OnlyOneAtOnce, true);

    // The profiles come last because they work from the flavour, the device's block texts and the
    // comment and number format put in place above.
    profiles->loadCustomGCodeDefaults();
    profiles->loadDefaultsForFlavor(false);
}

void Protocol_GCode_Custom::LoadSettings()
{
    // The base class loads its own settings before the flavour's are laid over them.
    Protocol_GCode_Base::LoadSettings();
    // The flavour first, so the blocks and the jog defaults read below are the new flavour's.
    chooseFlavor();
    readDeviceFlags();
}

void Protocol_GCode_Custom::SetConnection(Connection *connection)
{
    // The worker holds the connection it started with: it must not outlive it.
    if (workerThread && connection != m_connection)
        stopWorker();
    // The base class is told of a null connection too; the early return below skips just the port
    // set-up and the opening.
    Protocol::SetConnection(connection);
    // With communication switched off the connection is still recorded but stays closed.
    if (!connection || !AllowsComms())
        return;
    if (DeviceDefinition *device = m_device) {
        device->getInt(kBaudRate, baudRate);
        device->getBool(kEnableDTR, enableDTR);
        device->getBool(kIsTextBased, isTextBased);
        device->getString(kTargetPort, targetPort);
        device->getBool(kUseHardwareFlow, useHardwareFlow);
        device->getInt(kTargetBufferSize, targetBufferSize);
    }
    // Port settings apply to serial links alone; other kinds go straight to Open().
    if (connection->GetType() == ConnectionKindId::Serial) {
        if (auto *serial = qobject_cast<Connection_Serial *>(connection)) {
            serial->baudRate = baudRate;
            serial->enableDTR = enableDTR;
            serial->setTextBased(isTextBased);
            // An empty name leaves the port the connection already has.
            if (!targetPort.isEmpty())
                serial->setTargetPort(targetPort);
            serial->useHardwareFlow = useHardwareFlow;
        }
    }
    // Opened after the baud rate, DTR, flow control and port are assigned, so that they are in
    // place when the link comes up.
    connection->Open();
}

// Flavour and device must both agree. A device can switch communication off for a flavour that
// allows it, but cannot switch it on for one that does not: false and true still gives false.
bool Protocol_GCode_Custom::AllowsComms()
{
    bool allowed = true;
    if (m_device)
        m_device->getBool(kAllowComms, allowed);
    return flavorDefaults.AllowComms && allowed;
}

// Settings are loaded even when the answer is false, so a driver without a connection can still
// produce texts and files. False means just that no connection was set.
bool Protocol_GCode_Custom::Initialize()
{
    LoadSettings();
    if (!m_connection)
        return false;
    if (workerThread)
        return true; // one worker for the life of the driver
    // The worker has to match the controller's reply protocol. Flavours 1 to 4 share the Grbl
    // worker, gerbil included, although grblFlavor() does not count it.
    switch (flavor()) {
    case kGrbl:
    case kGrblM3:
    case kGrblHal:
    case kGerbilStm:
        workerThread = new Protocol_GCode_Thread_Grbl(this);
        break;
    case kSmoothie:
        workerThread = new Protocol_GCode_Thread_Smoothie(this);
        break;
    case kMarlin:
        workerThread = new Protocol_GCode_Thread_Marlin(this);
        break;
    // Still a success: workerThread stays null, and ReadMachineSettings and WriteMachineSettings
    // answer false because of it.
    default:
        // Jobs of the other flavours can only be saved to files.
        qDebug().noquote() << "GCode: flavour" << CustomGCodeDialect::flavorKey(flavor())
                           << "has no streaming worker";
        return true;
    }
    workerThread->start(QThread::HighPriority);
    return true;
}

QString Protocol_GCode_Custom::GetName()
{
    return QStringLiteral("Custom GCode");
}

// ---- Capabilities ---------------------------------------------------------------------------

bool Protocol_GCode_Custom::IsGrbl()
{
    return grblFlavor();
}

bool Protocol_GCode_Custom::IsCustomGCode()
{
    return true;
}

int Protocol_GCode_Custom::GetLaserCount()
{
    return kLaserCount;
}

// The second laser counts as enabled when there is a block to switch it on. The answer therefore
// follows the compiled blocks and can change after an edit.
int Protocol_GCode_Custom::GetEnabledLasers()
{
    return blocks->blockExists(QStringLiteral("alt_tool_on")) ? kTwoLasers : kOneLaser;
}

// Keep this test in step with the table, read and write methods that follow: they branch on the
// same two families, and a flavour added here alone would get an untouched table and refused
// transfers.
bool Protocol_GCode_Custom::SupportsMachineSettings()
{
    return grblFlavor() || flavor() == kMarlin;
}

void Protocol_GCode_Custom::GetMachineSettingsTable(MachineSettingsTable &table)
{
    if (grblFlavor())
        MachineSettingsTable::buildGrbl(table);
    else if (flavor() == kMarlin)
        Core_MachineControl::buildMarlinSettingsTable(table);
}

// Needs a running worker, which is handed to the reader. Before Initialize has started one the
// answer is false and the table is left as it was.
bool Protocol_GCode_Custom::ReadMachineSettings(MachineSettingsTable &table)
{
    if (!workerThread)
        return false;
    if (grblFlavor())
        return readGrblMachineSettings(table.values, this, workerThread);
    if (flavor() == kMarlin)
        return readMarlinMachineSettings(table.values, this, workerThread);
    return false;
}

bool Protocol_GCode_Custom::WriteMachineSettings(MachineSettingsTable &table)
{
    if (!workerThread)
        return false;
    if (grblFlavor())
        return writeGrblMachineSettings(table.values, this);
    // Marlin's writer also takes the driver's output decimals, which the Grbl one does not.
    if (flavor() == kMarlin)
        return writeMarlinMachineSettings(table.values, this, outDecimals);
    return false;
}

bool Protocol_GCode_Custom::SupportsBaudRate()
{
    return true;
}

bool Protocol_GCode_Custom::SupportsAutoFocus()
{
    return true;
}

bool Protocol_GCode_Custom::HasConsole()
{
    return AllowsComms();
}

bool Protocol_GCode_Custom::SendCommand(const QByteArray &text, bool wait)
{
    if (text.isEmpty())
        return false;
    // Smoothie gets its line end here, so "M5" leaves as "M5" plus a newline. Callers pass the
    // text without one.
    if (flavor() == kSmoothie)
        return Protocol_GCode_Base::SendCommand(text + '\n', wait);
    return Protocol_GCode_Base::SendCommand(text, wait);
}

bool Protocol_GCode_Custom::IsStreaming()
{
    return true;
}

bool Protocol_GCode_Custom::SupportsConstantPower()
{
    return grblFlavor();
}

bool Protocol_GCode_Custom::SupportsCutThrough()
{
    return grblFlavor();
}

bool Protocol_GCode_Custom::SupportsMachineCoordinates()
{
    return supportsG53;
}

bool Protocol_GCode_Custom::UsesSScale()
{
    return true;
}

// Both blocks are required, because a laser that could be fired but not switched off again must
// not be offered.
bool Protocol_GCode_Custom::SupportsLaserFire()
{
    return blocks->blockExists(QStringLiteral("fire_on"))
        && blocks->blockExists(QStringLiteral("fire_off"));
}

bool Protocol_GCode_Custom::SupportsRotaryAxis(int)
{
    return false;
}

bool Protocol_GCode_Custom::SupportsContinuousJogXY()
{
    return continuousJogXY;
}

bool Protocol_GCode_Custom::SupportsContinuousJogZ()
{
    return continuousJogZ;
}

bool Protocol_GCode_Custom::SupportsContinuousJogA()
{
    return continuousJogA;
}

// Accepts 0, 1 and 2 on a Grbl flavour. A negative index or 3 is refused, as is any axis on the
// other flavours.
bool Protocol_GCode_Custom::SupportsZeroAxis(int axis)
{
    return grblFlavor() && axis >= 0 && axis <= kLastZeroableAxis;
}

// A soft-limit refusal: reported to the user without opening the console.
bool Protocol_GCode_Custom::IsTravelLimitError(const QString &reply)
{
    return reply.startsWith(kTravelLimitError);
}

bool Protocol_GCode_Custom::ReportsInInches()
{
    // Stays 0, meaning millimetres, until the controller has reported the setting; a reported 1
    // means inches.
    float units = 0.0f;
    return reportedSetting(Protocol_GCode_Thread::kReportInchesSetting, units) && units > 0.0f;
}

bool Protocol_GCode_Custom::readsMarlinPositions()
{
    return flavor() == kMarlin;
}

bool Protocol_GCode_Custom::SupportsGrblJog()
{
    return grblFlavor();
}

// A range test over the flavour numbers, covering 1 to 4. It relies on the Grbl-like flavours
// staying consecutive, so a new flavour numbered between them would be polled as well.
bool Protocol_GCode_Custom::UsesStatusPolling()
{
    const int32_t f = flavor();
    return f >= kGrbl && f <= kGerbilStm;
}

// The answer tells whether this flavour is polled with the query character, not whether a query
// went out: it is true even when the poll was skipped for a busy or closed link.
bool Protocol_GCode_Custom::PollStatus()
{
    if (!grblFlavor())
        return false;
    // The reply is the worker's: nobody waits for it, and a busy link skips this poll.
    if (!IsBusy() && IsConnected())
        sendCommandWithTimeout(kStatusQuery, false);
    return true;
}

void Protocol_GCode_Custom::ParseMachineConfiguration()
{
    if (UsesStatusPolling())
        parseMachineConfiguration(this, workerThread);
}

void Protocol_GCode_Custom::OnConnectCommands()
{
    // Clears what the previous direct command left, such as a power, so that it cannot leak into
    // the connect text.
    directVars->resetAll();
    QByteArray text;
    blocks->runBlock(QStringLiteral("on_connect"), text, *directVars, false);
    // The result of the run is not looked at: a flavour without this block leaves the text empty,
    // and then nothing is sent.
    if (!text.isEmpty())
        SendCommand(text, false);
}

// ---- Jobs and jogs ------------------------------------------------------------

QString Protocol_GCode_Custom::GetJobFileType()
{
    return QStringLiteral("GCode");
}

// The device's own extension first, then the usual ones, each once; the extensions without
// dots, joined as the dialogs take them.
QString Protocol_GCode_Custom::GetJobFileFilter()
{
    QString own;
    if (m_device)
        m_device->getString(kSaveFileExtension, own);
    QStringList extensions;
    if (!own.isEmpty()) {
        extensions << own;
        // Also remembers the device's extension as the last one used for export. The device
        // pointer needs no second check, since the text can only be filled through it.
        m_device->setString(kLastExportExt, own);
    }
    // The device's extension is skipped here so that it does not appear twice: with "nc" the
    // result is "nc;gc;g;gcode;txt;ngc".
    for (const char *ext : {"gc", "g", "gcode", "txt", "nc", "ngc"}) {
        if (own != QLatin1String(ext))
            extensions << QLatin1String(ext);
    }
    return extensions.join(QLatin1Char(';'));
}

// ---- Command texts --------------------------------------------------------------------------

QByteArray Protocol_GCode_Custom::blockCommand(const QString &key)
{
    // Uses a record of its own, so asking for a command text while a job is being written does not
    // disturb the positions and power held in jobVars. The reset makes each text independent of
    // the command before it.
    commandVars->resetAll();
    QByteArray text;
    // On failure whatever was already written to the text is dropped, so that callers never send
    // half a block.
    if (!blocks->runBlock(key, text, *commandVars, false))
        return QByteArray();
    return text;
}

QByteArray Protocol_GCode_Custom::powerBlock(const QString &key, float powerPercent)
{
    directVars->resetAll();
    // Turns percent into the controller's S value: 50 % gives 500 with an S scale of 1000 and 0.5
    // with a scale of 1. It must come after the reset, which would clear it.
    directVars->setPower(powerPercent / kPercent * sScale);
    QByteArray text;
    if (!blocks->runBlock(key, text, *directVars, false))
        return QByteArray();
    return text;
}

QByteArray Protocol_GCode_Custom::FireOnCommand(float powerPercent)
{
    return powerBlock(QStringLiteral("fire_on"), powerPercent);
}

QByteArray Protocol_GCode_Custom::FireOffCommand()
{
    return blockCommand(QStringLiteral("fire_off"));
}

QByteArray Protocol_GCode_Custom::ToolOnCommand(float powerPercent)
{
    // useAltTool picks the laser that is switched on. Switching off goes through the one tool_off
    // block for both, so that block has to darken either tool.
    return powerBlock(useAltTool ? QStringLiteral("alt_tool_on") : QStringLiteral("tool_on"),
                      powerPercent);
}

QByteArray Protocol_GCode_Custom::ToolOffCommand()
{
    return blockCommand(QStringLiteral("tool_off"));
}

QByteArray Protocol_GCode_Custom::AirOffCommand()
{
    return blockCommand(QStringLiteral("air_off"));
}

QByteArray Protocol_GCode_Custom::AirOnCommand()
{
    return blockCommand(QStringLiteral("air_on"));
}

QByteArray Protocol_GCode_Custom::CoolantOffCommand()
{
    // The device's flag wins over the flavour: without coolant the text is empty even if the block
    // exists. The vacuum pair follows the same rule, and AbortCommand relies on it.
    return hasCoolant ? blockCommand(QStringLiteral("coolant_off")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::CoolantOnCommand()
{
    return hasCoolant ? blockCommand(QStringLiteral("coolant_on")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::VacuumOffCommand()
{
    return hasVacuum ? blockCommand(QStringLiteral("vacuum_off")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::VacuumOnCommand()
{
    return hasVacuum ? blockCommand(QStringLiteral("vacuum_on")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::HomeCommand()
{
    return blockCommand(QStringLiteral("home"));
}

// The texts for vacuum and coolant come before the abort block, each under its own switch. On a
// device with neither, both add nothing and the abort block stands alone.
QByteArray Protocol_GCode_Custom::AbortCommand()
{
    QByteArray text;
    if (abortVacOff)
        text += VacuumOffCommand();
    if (abortCoolantOff)
        text += CoolantOffCommand();
    text += blockCommand(QStringLiteral("abort"));
    return text;
}

// Despite the name this gives the on text when the first argument is true. Unlike ToolOnCommand it
// sets no power, so the block runs with the freshly reset variables. The second argument is
// ignored.
QByteArray Protocol_GCode_Custom::LaserOffCommand(bool on, bool)
{
    if (!on)
        return blockCommand(QStringLiteral("tool_off"));
    return blockCommand(useAltTool ? QStringLiteral("alt_tool_on") : QStringLiteral("tool_on"));
}

QByteArray Protocol_GCode_Custom::LaserModeCommand()
{
    return blockCommand(QString());
}

// The layer plays no part: the choice rests on the flag alone.
QByteArray Protocol_GCode_Custom::AirAssistCommand(bool on, const CutSetting *)
{
    return blockCommand(on ? QStringLiteral("air_on") : QStringLiteral("air_off"));
}

QByteArray Protocol_GCode_Custom::PositionQueryCommand()
{
    return blockCommand(QStringLiteral("get_pos"));
}

QByteArray Protocol_GCode_Custom::StatusQueryCommand()
{
    return blockCommand(QStringLiteral("get_status"));
}

QByteArray Protocol_GCode_Custom::PauseCommand()
{
    return blockCommand(QStringLiteral("pause"));
}

QByteArray Protocol_GCode_Custom::ResumeCommand()
{
    return blockCommand(QStringLiteral("resume"));
}

// ---- The block editor's store ----------------------------------------------------------------

namespace {

// The blocks a job cannot do without: their words move the head or switch the tool.
struct RequiredBlock
{
    const char *key;
    // True asks for a move with an axis, false for the word that switches the tool. It steers both
    // the check and the wording of the message.
    bool moves;
};
constexpr RequiredBlock kRequiredBlocks[] = {
    {"move_rapid", true}, {"move_cut", true}, {"tool_on", false}, {"tool_off", false}};

// A free function has no tr() of its own, so the driver's is used, which keeps the messages in
// that class's translation context.
QString wordlessMessage(const RequiredBlock &block)
{
    const QString key = QLatin1String(block.key);
    return block.moves
        ? Protocol_GCode_Custom::tr("The \"%1\" block writes no move: it needs its G-code word "
                                    "and at least one axis, such as {x}.")
              .arg(key)
        : Protocol_GCode_Custom::tr("The \"%1\" block writes no command: it needs the word "
                                    "that switches the tool.")
              .arg(key);
}

} // namespace

// Looks at the blocks as they are compiled now, in table order, and reports the first one at
// fault. blocksProblem makes the same check on texts that are not stored yet.
QString Protocol_GCode_Custom::wordlessBlockProblem() const
{
    for (const RequiredBlock &block : kRequiredBlocks) {
        const std::optional<CustomGCodeProgram> program =
            blocks->getProgram(QLatin1String(block.key));
        // A block that does not compile is refused with its own error.
        if (program && !program->ok)
            continue;
        // A block that does not exist at all is a problem too, since a job would then silently
        // lack its moves or its tool switching.
        if (!program || !CustomGCodeBlocks::writesWords(*program, block.moves))
            return wordlessMessage(block);
    }
    return QString();
}

// Compiles the edited texts without storing them, so a refusal leaves the driver as it was. Like
// wordlessBlockProblem it stays silent about a text that does not compile.
QString Protocol_GCode_Custom::blocksProblem(const QMap<QString, QVariant> &edited) const
{
    // The move and tool blocks as the edit would leave them must still write their words; an
    // empty text stands for the flavour's own block.
    for (const RequiredBlock &block : kRequiredBlocks) {
        const auto found = edited.constFind(QLatin1String(block.key));
        if (found == edited.constEnd() || found.value().toString().isEmpty())
            continue;
        // Compiled from the edited text, because the blocks already held by the driver still come
        // from the old one.
        const CustomGCodeProgram program = blocks->compileBlock(found.value().toString());
        if (program.ok && !CustomGCodeBlocks::writesWords(program, block.moves))
            return wordlessMessage(block);
    }
    return QString();
}

// Works on its own copy of the map, so the caller's texts are untouched. A negative savedFlavor
// means the current flavour.
QMap<QString, QVariant> Protocol_GCode_Custom::blocksToStore(QMap<QString, QVariant> edited,
                                                             int32_t savedFlavor) const
{
    // Compared with the flavour's defaults, not with the compiled blocks: those were compiled
    // from the device's own texts, which would then look like defaults and be dropped.
    const QMap<QString, QString> defaults =
        profiles->defaultBlocks(savedFlavor < 0 ? flavor() : savedFlavor);
    // No increment in the loop head: erase already returns the next entry, and advancing again
    // would skip one.
    for (auto it = edited.begin(); it != edited.end();) {
        const QString text = it.value().toString();
        const auto found = defaults.constFind(it.key());
        // A key no flavour knows is the user's own and stays.
        const bool known = found != defaults.constEnd() || blocks->getProgram(it.key());
        // For a known key an empty text or one equal to the default is dropped, so the device
        // keeps just real differences and still follows its flavour. If the default were "M5", a
        // stored "M5" goes and "M5 S0" stays. A known key that this flavour gives no default is
        // dropped only when empty.
        if (known && (text.isEmpty() || (found != defaults.constEnd() && text == found.value())))
            it = edited.erase(it);
        else
            ++it;
    }
    return edited;
}

QString Protocol_GCode_Custom::setGCodeBlocks(QMap<QString, QVariant> edited, int32_t savedFlavor)
{
    // Checked before anything is changed, so a refused edit leaves the device, the profiles and
    // the compiled blocks as they were.
    const QString problem = blocksProblem(edited);
    if (!problem.isEmpty())
        return problem;
    edited = blocksToStore(std::move(edited), savedFlavor);
    // Replaces the whole set instead of merging into it: a key missing from the edit loses its
    // stored text and falls back to the flavour's block.
    profiles->deviceBlocks() = edited;
    // Without a device the edit still takes effect in this driver but is not kept in any
    // definition.
    if (m_device)
        m_device->setMap(kGCodeBlocks, edited);
    // Compiles from the texts just put into deviceBlocks; until this runs, commands would still
    // use the old blocks.
    profiles->loadDefaultsForFlavor(false);
    return QString();
}
