// The custom G-code driver's machine commands: the step jogs, home, focus, zeroing, the
// position query, the user origin and finish position, and the outline frame. Every text is a
// run of the operator's blocks, built on the calling (GUI) thread and handed to the worker.
// A text with a block that did not compile or a number that could not be written is not sent:
// half a program could fire the laser where no move follows.

#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>

namespace {

using Vars = GCodeTemplateVars;

const QString kSelectWco = QStringLiteral("select_wco");
const QString kMoveRapid = QStringLiteral("move_rapid");
const QString kMoveCut = QStringLiteral("move_cut");
const QString kEndCmd = QStringLiteral("end_cmd");
const QString kFireOn = QStringLiteral("fire_on");
const QString kFireOff = QStringLiteral("fire_off");
const QString kHome = QStringLiteral("home");
const QString kFocusZ = QStringLiteral("focus_z");
const QString kGetPos = QStringLiteral("get_pos");
const QString kZeroAll = QStringLiteral("zero_all");

const QString kNegativeZ = QStringLiteral("NegativeZ");
const QString kUserOriginX = QStringLiteral("UserOriginX");
const QString kUserOriginY = QStringLiteral("UserOriginY");

// Jog origin types.
constexpr int kJogRelative = 0;
constexpr int kJogMachine = 1;   // OT_MACHINE
constexpr int kJogWorkpiece = 2; // OT_WORKPIECE

// Display unit kinds from this one on show inches.
constexpr int kFirstInchKind = 2;
constexpr float kPercent = 100.0f;
constexpr int kSmallJob = 1;
constexpr int kRotaryAxisCount = 5;
constexpr float kPi = 3.1415927f;
// The head counts as on the entry point within this distance (mm): no travel is written.
constexpr double kOnPointTol = 0.001;
constexpr int kLastZeroableAxis = 2;
constexpr int kAllAxes = -1;

// The flavours that take G53 in front of a move: the GRBL family, Marlin, LinuxCNC, UCCNC and
// RepRapFirmware; Smoothieware and Masso do not.
constexpr int32_t kSmoothieFlavor = 5;
constexpr int32_t kFirstG53Flavor = 1;
constexpr int32_t kLastG53Flavor = 9;

bool inchUnits()
{
    return Protocol_GCode_Base::outputUnitKind() >= kFirstInchKind;
}

// The text opens with a G0 or G1 word ("G0", "G00", "g1", ...).
bool startsWithMotionWord(const QByteArray &text)
{
    static const QRegularExpression word(QStringLiteral("^\\s*[Gg]0*[01](?![0-9.])"));
    return word.match(QString::fromLatin1(text)).hasMatch();
}

float valueOrZero(const OptionalFloat &v)
{
    return v.valid ? v.value : 0.0f;
}

} // namespace

// ---- Helpers ---------------------------------------------------------------------------------

bool Protocol_GCode_Custom::runDirectBlock(const QString &key, QByteArray &out, bool fullOutput)
{
    const bool ran = blocks->runBlock(key, out, *directVars, fullOutput);
    if (!ran)
        noteJobBlock(key);
    return ran;
}

void Protocol_GCode_Custom::appendDirectUnits(QByteArray &out)
{
    blocks->emitModeCommand(inchUnits() ? CustomGCodeBlocks::kModeImperial
                                        : CustomGCodeBlocks::kModeMetric,
                            out, *directVars);
}

void Protocol_GCode_Custom::appendG53(QByteArray &out)
{
    const int32_t f = flavor();
    if (SupportsMachineCoordinates() && f >= kFirstG53Flavor && f <= kLastG53Flavor
        && f != kSmoothieFlavor)
        out.append("G53");
}

// Reports, once, why a command text may not be sent, and clears what it found.
bool Protocol_GCode_Custom::commandTextBroken(const char *what)
{
    bool broken = false;
    if (!m_failedJobBlock.isEmpty()) {
        qWarning().noquote() << "GCode:" << what << "not sent: block" << m_failedJobBlock
                             << "did not compile:" << blocks->errors().value(m_failedJobBlock);
        m_failedJobBlock.clear();
        broken = true;
    }
    if (blocks->numberError()) {
        qWarning().noquote() << "GCode:" << what
                             << "not sent: a value could not be expressed in G-code";
        blocks->clearNumberError();
        broken = true;
    }
    return broken;
}

bool Protocol_GCode_Custom::sendDirectText(const QByteArray &text, const char *what)
{
    if (commandTextBroken(what))
        return false;
    if (fileLoggingOn.load())
        qDebug().noquote() << "GCode:" << what << QString::fromLatin1(text);
    return SendJob(text, QString(), kSmallJob) == kJobSent;
}

// Zeroing is offered on the GRBL flavours, yet none of the shipped flavours defines a zeroing
// block: an empty text would be "sent" and the operator told the work zero was set.
bool Protocol_GCode_Custom::sendZeroBlock(const QString &key)
{
    m_failedJobBlock.clear();
    blocks->clearNumberError();
    directVars->resetAll();
    QByteArray text;
    if (!runDirectBlock(key, text) || text.isEmpty()) {
        commandTextBroken("zeroing");
        qDebug().noquote() << "GCode: no" << key << "block: nothing to send";
        return false;
    }
    return sendDirectText(text, "zeroing");
}

// The speed is added to what the variables hold: these blocks are run in full.
bool Protocol_GCode_Custom::sendAxisBlock(const QString &key, float axisSpeed, bool wait)
{
    m_failedJobBlock.clear();
    blocks->clearNumberError();
    directVars->setSpeed(axisSpeed);
    QByteArray text;
    if (!runDirectBlock(key, text, true) || text.isEmpty()) {
        commandTextBroken(key.toLatin1().constData());
        return false;
    }
    if (commandTextBroken(key.toLatin1().constData()))
        return false;
    return sendCommandWithTimeout(text, wait);
}

// ---- Jogs --------------------------------------------------------------------------------------

bool Protocol_GCode_Custom::JogXY(float x, float y, float jogSpeed, float jogPower,
                                  int jogOriginType)
{
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogXY(x, y, jogSpeed, jogOriginType);
    if (IsBusy() || !IsConnected())
        return false;
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();

    QByteArray t;
    appendDirectUnits(t);
    t.append('\n');
    if (jogOriginType == kJogWorkpiece) {
        runDirectBlock(kSelectWco, t);
        t.append('\n');
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    } else if (jogOriginType == kJogMachine) {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    } else if (jogOriginType == kJogRelative) {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, t, *directVars);
    }
    t.append('\n');

    const QString *block = &kMoveRapid;
    if (jogSpeed != 0.0f) {
        block = &kMoveCut;
        directVars->setSpeed(jogSpeed);
        directVars->setPower(jogPower / kPercent * sScale);
    }
    // Without G53 the controller takes the point as work coordinates.
    if (jogOriginType == kJogMachine && !SupportsMachineCoordinates()) {
        const AxisPosition work = appGlobals.toolModel.state()->convertPosition(
            AxisPosition(x, y), PositionSpace::Machine, PositionSpace::Work);
        x = valueOrZero(work.x);
        y = valueOrZero(work.y);
        jogOriginType = kJogWorkpiece;
    }
    directVars->setValue(Vars::kX, x, false);
    directVars->setValue(Vars::kY, y, false);
    if (jogOriginType == kJogMachine)
        appendG53(t);
    runDirectBlock(*block, t);
    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    runDirectBlock(kEndCmd, t);
    if (jogPower != 0.0f)
        runDirectBlock(kFireOn, t);
    return sendDirectText(t, "jog");
}

bool Protocol_GCode_Custom::JogZ(float z, float jogSpeed, float jogPower, int jogOriginType)
{
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogZA(z, 0.0f, jogSpeed, jogOriginType);
    if (IsBusy() || !IsConnected())
        return false;
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();

    QByteArray t;
    if (jogOriginType == kJogWorkpiece) {
        runDirectBlock(kSelectWco, t);
        t.append('\n');
    }
    appendDirectUnits(t);
    t.append('\n');
    if (m_device)
        m_device->getBool(kNegativeZ, negativeZ);
    if (jogOriginType == kJogMachine || jogOriginType == kJogWorkpiece)
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    else if (jogOriginType == kJogRelative)
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, t, *directVars);
    t.append('\n');

    const QString *block = &kMoveRapid;
    if (jogSpeed != 0.0f) {
        block = &kMoveCut;
        directVars->setSpeed(jogSpeed);
        directVars->setPower(jogPower / kPercent * sScale);
    }
    directVars->setValue(Vars::kZ, negativeZ ? -z : z, false);
    if (jogOriginType == kJogMachine)
        appendG53(t);
    runDirectBlock(*block, t);
    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    runDirectBlock(kEndCmd, t);
    if (jogPower != 0.0f)
        runDirectBlock(kFireOn, t);
    return sendDirectText(t, "jog");
}

bool Protocol_GCode_Custom::JogA(float a, float jogSpeed, float jogPower, int jogOriginType)
{
    // The A form of the GRBL jog: in machine coordinates a Z word would be a target, not a
    // distance, and would drive the head to Z 0.
    if (SupportsGrblJog() && enableGrblJog)
        return grblJogZA(0.0f, a, jogSpeed, jogOriginType, true);
    if (IsBusy() || !IsConnected())
        return false;
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();

    QByteArray t;
    // The rotary axis turns in its own units, whatever the display units.
    blocks->emitModeCommand(CustomGCodeBlocks::kModeMetric, t, *directVars);
    t.append('\n');
    if (jogOriginType == kJogWorkpiece) {
        runDirectBlock(kSelectWco, t);
        t.append('\n');
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    } else if (jogOriginType == kJogMachine) {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    } else if (jogOriginType == kJogRelative) {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, t, *directVars);
    }
    t.append('\n');

    directVars->resetAll();
    const QString *block = &kMoveRapid;
    if (jogSpeed != 0.0f) {
        block = &kMoveCut;
        directVars->setSpeed(jogSpeed);
        directVars->setPower(jogPower / kPercent * sScale);
    }
    directVars->setValue(Vars::kRotary, a, false);
    QByteArray move;
    runDirectBlock(*block, move);
    // The move starts with its motion word. A block that writes its own would give two words
    // of one modal group on the line, which GRBL and LinuxCNC refuse.
    if (!startsWithMotionWord(move))
        t.append(jogSpeed != 0.0f ? "G1 " : "G0 ");
    if (jogOriginType == kJogMachine)
        appendG53(t);
    t.append(move);
    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    runDirectBlock(kEndCmd, t);
    if (jogPower != 0.0f)
        runDirectBlock(kFireOn, t);
    return sendDirectText(t, "jog");
}

bool Protocol_GCode_Custom::JogXYZ(float x, float y, float z, float xySpeed, float zSpeed,
                                   float jogPower, int jogOriginType)
{
    if (jogOriginType == kJogRelative) {
        qDebug().noquote() << "JogXYZ canceled: only available for OT_MACHINE and OT_WORKPIECE";
        return false;
    }
    if (IsBusy() || !IsConnected()) {
        qDebug().noquote() << "JogXYZ canceled: resource unavailable.";
        return false;
    }
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();

    QByteArray t;
    appendDirectUnits(t);
    t.append('\n');
    if (jogOriginType == kJogWorkpiece)
        t.append("G54\n");
    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    t.append('\n');

    // Without G53 the controller takes the point as work coordinates, as in JogXY.
    const bool g53 = jogOriginType == kJogMachine && SupportsMachineCoordinates();
    if (jogOriginType == kJogMachine && !g53) {
        const AxisPosition work = appGlobals.toolModel.state()->convertPosition(
            AxisPosition(x, y, z), PositionSpace::Machine, PositionSpace::Work);
        x = valueOrZero(work.x);
        y = valueOrZero(work.y);
        z = valueOrZero(work.z);
    }

    directVars->setValue(Vars::kX, x, false);
    directVars->setValue(Vars::kY, y, false);
    const QString *block = &kMoveRapid;
    if (xySpeed != 0.0f) {
        directVars->setSpeed(xySpeed);
        directVars->setPower(jogPower / kPercent * sScale);
        block = &kMoveCut;
    }
    if (g53)
        appendG53(t);
    runDirectBlock(*block, t);

    directVars->resetAll();
    directVars->setValue(Vars::kZ, z, false);
    block = &kMoveRapid;
    if (zSpeed != 0.0f) {
        directVars->setSpeed(zSpeed);
        block = &kMoveCut;
    }
    if (g53)
        appendG53(t);
    runDirectBlock(*block, t);

    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    runDirectBlock(kEndCmd, t);
    if (jogPower != 0.0f)
        runDirectBlock(kFireOn, t);
    return sendDirectText(t, "jog");
}

// ---- Home, focus, zeroing ----------------------------------------------------------------------

bool Protocol_GCode_Custom::Home(float homingSpeed)
{
    if (IsBusy() || !IsConnected())
        return false;
    return sendAxisBlock(kHome, homingSpeed, true);
}

bool Protocol_GCode_Custom::HomeAxis(int axis, float homingSpeed)
{
    if (IsBusy() || !IsConnected())
        return false;
    static const QString keys[] = {QStringLiteral("home_x"), QStringLiteral("home_y"),
                                   QStringLiteral("home_z")};
    if (axis < 0 || axis > kLastZeroableAxis)
        return false;
    return sendAxisBlock(keys[axis], homingSpeed, false);
}

bool Protocol_GCode_Custom::AutoFocus(float focusSpeed)
{
    if (IsBusy() || !IsConnected())
        return false;
    ApplyZFocusOffset();
    return sendAxisBlock(kFocusZ, focusSpeed, false);
}

bool Protocol_GCode_Custom::ZeroAxis(int axis)
{
    qDebug().noquote() << "zero" << axis;
    if (axis < kAllAxes || axis > kLastZeroableAxis)
        return false;
    if (IsBusy() || !IsConnected())
        return false;
    static const QString keys[] = {QStringLiteral("zero_x"), QStringLiteral("zero_y"),
                                   QStringLiteral("zero_z")};
    return sendZeroBlock(axis == kAllAxes ? kZeroAll : keys[axis]);
}

bool Protocol_GCode_Custom::ZeroAll()
{
    qDebug().noquote() << "zero all";
    if (IsBusy() || !IsConnected())
        return false;
    return sendZeroBlock(kZeroAll);
}

// ---- Positions, origin, finish -----------------------------------------------------------------

bool Protocol_GCode_Custom::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                        OptionalFloat &u)
{
    if (IsBusy() || !IsConnected())
        return false;
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();
    QByteArray text;
    if (!runDirectBlock(kGetPos, text, true) || commandTextBroken("position query"))
        return false;
    if (!sendCommandWithTimeout(text, true))
        return false;
    // The worker turns an inch-reporting controller's positions into millimetres as it reads
    // them: the tool state is in millimetres already and is not scaled again.
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    x.value = valueOrZero(p.x);
    x.valid = true;
    y.value = valueOrZero(p.y);
    y.valid = true;
    z = p.z;
    u = p.u;
    return true;
}

namespace {

// The query text ended by one line break: a second, empty line would be answered by an extra
// "ok" on GRBL, which the next command would take for its own.
QByteArray queryLine(QByteArray text)
{
    if (!text.endsWith('\n'))
        text.append('\n');
    return text;
}

} // namespace

bool Protocol_GCode_Custom::SetUserOrigin(int space)
{
    if (IsBusy() || !IsConnected())
        return false;
    const QByteArray query = PositionQueryCommand();
    if (query.isEmpty() || !sendCommandWithTimeout(queryLine(query), true))
        return false;
    if (space != PositionSpace::Machine && space != PositionSpace::Work)
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(space);
    userOriginX = valueOrZero(p.x);
    userOriginY = valueOrZero(p.y);
    if (m_device) {
        m_device->setFloat(kUserOriginX, userOriginX);
        m_device->setFloat(kUserOriginY, userOriginY);
    }
    return true;
}

// The position is asked for with the flavour's own query: Marlin does not answer "?" with a
// position, and a stale one would be stored.
bool Protocol_GCode_Custom::SetFinishPosition()
{
    if (IsBusy() || !IsConnected())
        return false;
    const QByteArray query = PositionQueryCommand();
    if (query.isEmpty() || !sendCommandWithTimeout(queryLine(query), true))
        return false;
    const AxisPosition p = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    const float x = valueOrZero(p.x);
    const float y = valueOrZero(p.y);
    return storeFinishPosition(x, y);
}

// ---- The frame ---------------------------------------------------------------------------------

bool Protocol_GCode_Custom::ShowTightFrame(const QList<Point2> &outline, const JobSetup &jobSetup,
                                           float frameSpeed, float framePower, bool keepFiring,
                                           bool logCall)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    jobVars->resetAll();
    jobVars->verbose = verboseOutput;
    directVars->resetAll();
    m_failedJobBlock.clear();
    blocks->clearNumberError();
    int count = static_cast<int>(outline.size());
    if (outline.last().x == outline.first().x && outline.last().y == outline.first().y)
        --count;

    const int mode = jobSetup.startFrom;
    OptionalFloat hx, hy, hz, hu;
    const bool headKnown = GetPosition(hx, hy, hz, hu);
    // From the user origin the frame is placed relative to the head: without a fresh position
    // it would be drawn wherever the last report left it.
    if (mode == JobSetup::StartFromUserOrigin && !headKnown) {
        qWarning().noquote() << "GCode: frame not sent: the head position could not be read";
        return false;
    }
    const float px = valueOrZero(hx);
    const float py = valueOrZero(hy);

    if (jobSetup.rotaryEnabled) {
        rotaryOn = true;
        const int axis = jobSetup.rotaryAxis;
        rotaryLetter = axis >= 0 && axis < kRotaryAxisCount && axis < axisLetters.size()
            ? axisLetters.at(axis)
            : 'Y';
        rotaryCircumference = jobSetup.rotaryDiameter * kPi;
        rotaryScale = jobSetup.rotarySteps / rotaryCircumference;
        if (!std::isfinite(rotaryScale) || rotaryScale == 0.0f) {
            qWarning().noquote() << "GCode: frame not sent: rotary diameter"
                                 << jobSetup.rotaryDiameter << "and steps" << jobSetup.rotarySteps
                                 << "give no rotary scale";
            rotaryOn = false;
            rotaryLetter = 'Y';
            rotaryScale = 1.0f;
            return false;
        }
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }

    QByteArray t;
    relativeMode = false;
    t.append("G00 G17 G40 ");
    motionMode = 0;
    appendDirectUnits(t);
    t.append("G54\n");
    if (mode == JobSetup::StartFromAbsoluteCoords) {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    } else {
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, t, *directVars);
        relativeMode = true;
    }
    t.append('\n');

    power = framePower;
    speed = frameSpeed;
    // The frame takes its own offset off every point; the origin a job left behind would be
    // taken off again and the frame drawn away from where the job cuts.
    originX = originY = originZ = 0.0f;

    Point2 offset;
    Point2 reference{px, py};
    if (mode == JobSetup::StartFromCurrentPosition) {
        offset = {jobSetup.originX, jobSetup.originY};
        reference = offset;
    } else if (mode == JobSetup::StartFromUserOrigin) {
        offset = {px + jobSetup.originX - userOriginX, py + jobSetup.originY - userOriginY};
        reference = offset;
    }

    int entry = 0;
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
        const double dx = double(outline[i].x) - reference.x;
        const double dy = double(outline[i].y) - reference.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (i == 0 || d < best) {
            best = d;
            entry = i;
        }
    }
    auto placed = [&offset](Point2 p) { return Point2{p.x - offset.x, p.y - offset.y}; };

    const bool travel = best > kOnPointTol;
    if (travel)
        emitMove(0, placed(outline[entry]), t, false, 0.0f, true);
    const bool lit = framePower > 0.0f;
    if (lit) {
        noteJobBlock(kFireOn);
        t.append(FireOnCommand(framePower));
    }
    int k = entry;
    for (int i = 0; i < count; ++i) {
        k = k + 1 >= count ? 0 : k + 1;
        emitMove(2, placed(outline[k]), t, false, 0.0f, i == 0 && !travel);
    }
    if (lit && !keepFiring) {
        noteJobBlock(kFireOff);
        t.append(FireOffCommand());
    }
    if (mode != JobSetup::StartFromAbsoluteCoords)
        emitMove(0, Point2{0.0f, 0.0f}, t, false, 0.0f, false);
    if (lit && !keepFiring) {
        t.append("G0\n");
        motionMode = 0;
    }
    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, t, *directVars);
    runDirectBlock(kEndCmd, t);
    if (lit && keepFiring)
        t.append(FireOnCommand(framePower));

    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;

    const bool sent = sendDirectText(t, "frame");
    if (logCall)
        qDebug().noquote() << "Protocol_GCode_Custom::ShowTightFrame() deprecated code path - "
                              "should never be called";
    return sent;
}
