// Commands that act at once on the caller's thread: field geometry and correction, laser mode
// and timing, the current pen's delays and speeds, the immediate jump, ports, the mark counter
// and the extension axes' state.

#include "CardMarker.h"
#include "FlatCall.h"
#include "ListRun.h"

#include "executor/CalibFunc.h"
#include "executor/Executor.h"

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace flat {
namespace {

constexpr int kByte = 0xFF;
constexpr int kPortMaskAll = 0xFFFF;
// This is also what sixteen set inputs look like, so the caller cannot tell the two apart.
constexpr unsigned kInputsUnread = 0xFFFF;
constexpr double kPeriodToKHz = 1000.0; // a period in microseconds to a frequency in kHz
constexpr int kLoadFailed = 1;
constexpr int kAxisReadFailed = 1;

bool lowByte(int value)
{
    // Only the low eight bits decide: 256 counts as off, while 257 and -1 count as on.
    return (value & kByte) != 0;
}

// R: the card is registered (else GVC_OUT_OF_RANGE) and has a card object (else GVC_NOT_READY).
CardMarker *registered(GvcMark &m, int card, int &result)
{
    // Registration is tested first, so an unregistered number gives GVC_OUT_OF_RANGE even when a
    // card object exists under it.
    if (!m.isRegistered(card)) {
        result = GVC_OUT_OF_RANGE;
        return nullptr;
    }
    CardMarker *c = m.marker(card);
    result = c ? GVC_OK : GVC_NOT_READY;
    return c;
}

// O: a card object with an executor, registered or not.
CardMarker *withExecutor(GvcMark &m, int card, int &result)
{
    CardMarker *c = m.marker(card);
    result = c && c->executor ? GVC_OK : GVC_NOT_READY;
    return result == GVC_OK ? c : nullptr;
}

// R, then O.
CardMarker *opened(GvcMark &m, int card, int &result)
{
    // Each check overwrites result, so it holds the answer of the last one that ran: an
    // unregistered card keeps GVC_OUT_OF_RANGE, a registered card without an executor ends with
    // GVC_NOT_READY.
    return registered(m, card, result) ? withExecutor(m, card, result) : nullptr;
}

PenParam &pen(CardMarker &c)
{
    // The index is eight bits wide and a card has 256 pens, so no index value falls outside the
    // array. The reference leads into the card, so callers edit the stored pen.
    return c.pens[c.penIndex];
}

} // namespace

int load_correction_file(GvcMark &m, int card, const char *path, int table)
{
    int result = GVC_OK;
    // Registration and a card object are enough here, so a correction file can be loaded before
    // the card is opened.
    CardMarker *c = registered(m, card, result);
    if (!c)
        return result;
    if (!path)
        return GVC_OUT_OF_RANGE;
    Logger(LogLevel::Info, kLogModule).write("loadCorrectionFile");
    GalvoParam &galvo = c->lmcParam.galvoParam;
    if (!CalibFunc::loadUcf(path, galvo))
        return kLoadFailed;
    // The switch is written after a successful load, so a failed one leaves it as it was. A table
    // whose low byte is 0 loads the file but leaves it switched off.
    galvo.bUseCorFile = lowByte(table);
    return GVC_OK;
}

int select_cor_table(GvcMark &m, int card, int table)
{
    int result = GVC_OK;
    // This accepts a number that is not registered, as long as its card object holds an executor.
    CardMarker *c = withExecutor(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("selectCorTable");
    // The table number is reduced to on or off: 1 and 2 have the same effect.
    c->lmcParam.galvoParam.bUseCorFile = lowByte(table);
    return GVC_OK;
}

int set_manual_correction_params(GvcMark &m, int card, double scaleX, double scaleY, double bucketX, double bucketY,
                                 double prrlX, double prrlY, double trapeX, double trapeY)
{
    int result = GVC_OK;
    CardMarker *c = registered(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("setManualCorrectionParams");
    GalvoParam &galvo = c->lmcParam.galvoParam;
    // Manual values switch the correction file off. A later load_correction_file or
    // select_cor_table with a non-zero low byte switches it on again, and the box values stay
    // stored.
    galvo.bUseCorFile = false;
    GalvoBox &box = galvo.boxCorPar;
    box.scaleX = scaleX;
    box.scaleY = scaleY;
    box.bucketX = bucketX;
    box.bucketY = bucketY;
    box.prrlX = prrlX;
    box.prrlY = prrlY;
    box.trapeX = trapeX;
    box.trapeY = trapeY;
    return GVC_OK;
}

int set_scanahead_params(GvcMark &m, int card, double fieldSize, int swapXy, int invertX, int invertY, double angle,
                         double offsetX, double offsetY)
{
    int result = GVC_OK;
    CardMarker *c = registered(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("setScanaheadParams");
    GalvoParam &galvo = c->lmcParam.galvoParam;
    galvo.galvoSize = fieldSize;
    // The swap and invert settings are held twice, as booleans here and as low-byte numbers in
    // calPar, so both sets must change together. A swapXy of 3 gives true and 3, while 256 gives
    // false and 0.
    galvo.bXYFlip = lowByte(swapXy);
    galvo.bXInvert = lowByte(invertX);
    galvo.bYInvert = lowByte(invertY);
    galvo.calPar.nXYFlip = swapXy & kByte;
    galvo.calPar.nXInvert = invertX & kByte;
    galvo.calPar.nYInvert = invertY & kByte;
    galvo.rotateAngle = static_cast<float>(angle);
    galvo.offset = Point2dConcept<double>(offsetX, offsetY);
    return GVC_OK;
}

int set_offset(GvcMark &m, int card, int, double x, double y)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // Replaces the offset that set_scanahead_params may have stored and does not add to it. The
    // unnamed head argument has no effect, and no command is sent to the board from here.
    c->lmcParam.galvoParam.offset = Point2dConcept<double>(x, y);
    return GVC_OK;
}

int set_angle(GvcMark &m, int card, int, double angle)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // Shares its field with set_scanahead_params, so whichever call comes last decides the angle.
    // The unnamed head argument is ignored here too.
    c->lmcParam.galvoParam.rotateAngle = static_cast<float>(angle);
    return GVC_OK;
}

int set_laser_mode(GvcMark &m, int card, int mode, int redLight)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule)
        .write("setLaserMode cardNo=")
        .write(card)
        .write(" mode=")
        .write(mode)
        .write(" bRedLight=")
        .write(redLight);
    // The device numbers its laser kinds as LaserType does; an unknown kind selects no record.
    c->lmcParam.laserParam.laserType = static_cast<LaserType>(mode);
    // The input trigger is switched off with every change of laser mode, so a trigger configured
    // earlier has to be set again afterwards.
    c->lmcParam.ioParam.triggerMarkGpi.bEnable = false;
    c->lmcParam.ioParam.triggerMarkGpi.index = 0;
    c->markCtrl.bRedLightMark = lowByte(redLight);
    // Sending comes last because the parameters handed over must already contain the laser type
    // and trigger settings written above.
    c->executor->sendMarkPara(c->lmcParam, redLight != 0, c->markCtrl.markType);
    return GVC_OK;
}

int set_laser_control(GvcMark &m, int card, int on)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // A low byte of 0 stops, so 256 stops as well.
    if (lowByte(on))
        c->executor->setStartMark();
    else
        c->executor->setStopMark();
    return GVC_OK;
}

int set_laser_pulses_ctrl(GvcMark &m, int card, double period, double pulseLength, int mopaPulse)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // A period of 0 or less has no frequency.
    if (!std::isfinite(period) || period <= 0.0)
        return GVC_OUT_OF_RANGE;
    Logger(LogLevel::Info, kLogModule)
        .write("setLaserPulsesCtrl period=")
        .write(period)
        .write(" pulseLength=")
        .write(pulseLength)
        .write(" mopaPulse=")
        .write(mopaPulse);
    // The pen keeps the low 16 bits of the number.
    pen(*c).mopaPulse = static_cast<std::uint16_t>(mopaPulse);
    // The period becomes a frequency: 50 microseconds give 1000 / 50 = 20 kHz. The answer of
    // cardLaserTiming is passed on as this call's result.
    return cardLaserTiming(*c, static_cast<float>(kPeriodToKHz / period), static_cast<float>(pulseLength), mopaPulse);
}

int set_firstpulse_killer(GvcMark &m, int card, int value)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    LaserParam &laser = c->lmcParam.laserParam;
    // Both parameter groups get the value whatever laser type is selected, so it is still in place
    // after set_laser_mode changes the type.
    laser.yagPar.fpsEnable = true;
    laser.yagPar.fpsTime = value;
    laser.uvPar.fpsEnable = true;
    laser.uvPar.fpsTime = value;
    // The command reads the value from the laser parameters, so they are filled first; exeCurCmd
    // then follows the command it is meant to execute.
    c->executor->sendPreionFPS(laser);
    c->executor->exeCurCmd(false);
    return GVC_OK;
}

int set_qswitch_delay(GvcMark &m, int card, int delay)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("setQswitchDelay delay=").write(delay);
    // sendLightOnDelay takes the whole pen, so the delay has to be stored there before sending. It
    // also stays with this pen for later use.
    pen(*c).openBehind = delay;
    c->executor->sendLightOnDelay(pen(*c));
    c->executor->exeCurCmd(false);
    return GVC_OK;
}

int set_delay_mode(GvcMark &m, int card, int varPoly, int minJumpDelay, int maxJumpDelay, double jumpLengthLimit)
{
    int result = GVC_OK;
    // Only an unregistered number leaves here. A registered one without a card object goes on, so
    // that the request is logged, and gets GVC_NOT_READY from withExecutor below.
    if (!registered(m, card, result) && result == GVC_OUT_OF_RANGE)
        return result;
    Logger(LogLevel::Info, kLogModule)
        .write("setDelayMode cardNo=")
        .write(card)
        .write(" varPoly=")
        .write(varPoly)
        .write(" minJumpDelay=")
        .write(minJumpDelay)
        .write(" maxJumpDelay=")
        .write(maxJumpDelay)
        .write(" jumpLengthLimit=")
        .write(jumpLengthLimit);
    CardMarker *c = withExecutor(m, card, result);
    if (!c)
        return result;
    // The values go into the current pen alone and nothing is sent from here; selecting another
    // pen brings that pen's own delays.
    PenParam &p = pen(*c);
    p.bChangeCornerDelay = lowByte(varPoly);
    p.jumpMinDelay = minJumpDelay;
    p.jumpMaxDelay = maxJumpDelay;
    p.jumpMaxDist = static_cast<float>(jumpLengthLimit);
    return GVC_OK;
}

int set_jump_speed_ctrl(GvcMark &m, int card, double speed)
{
    int result = GVC_OK;
    // Same order as in set_delay_mode: an unregistered number is turned away before logging, a
    // missing card object or executor after it.
    if (!registered(m, card, result) && result == GVC_OUT_OF_RANGE)
        return result;
    Logger(LogLevel::Info, kLogModule).write("setJumpSpeed cardNo=").write(card).write(" speed=").write(speed);
    CardMarker *c = withExecutor(m, card, result);
    if (!c)
        return result;
    pen(*c).jumpSpeed = static_cast<float>(speed);
    return GVC_OK;
}

int set_mark_speed_ctrl(GvcMark &m, int card, double speed)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // Changes the stored pen without sending a command. The list command made by set_mark_speed is
    // the way to change speed at a given place in a list.
    pen(*c).runSpeed = static_cast<float>(speed);
    return GVC_OK;
}

int goto_xy(GvcMark &m, int card, double x, double y)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // The lock is held for the whole sequence, so code taking the same mutex cannot put its own
    // commands between the jump and its execution.
    std::lock_guard<std::mutex> lock(c->mutex);
    // Tested again under the lock, because the executor that opened saw may have been released
    // while this thread was waiting.
    if (!c->executor)
        return GVC_NOT_READY;
    // A run reported as stopped is started before the jump is sent.
    if (c->executor->isStopRun())
        c->executor->setStartMark();
    cardJump(*c, x, y);
    c->executor->sendDelayTime(1);
    // Execution is requested after the jump and the delay, so that it covers both.
    c->executor->exeCurCmd(true);
    return GVC_OK;
}

int write_io_port_mask(GvcMark &m, int card, int value, int mask)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("writeIoPortMask value=").write(value).write(" mask=").write(mask);
    // The executor takes the mask first and the value second, the reverse of this function's
    // parameters.
    c->executor->setOutPortStateAll(static_cast<unsigned>(mask), static_cast<unsigned>(value));
    return GVC_OK;
}

int write_io_port(GvcMark &m, int card, int value)
{
    // The mask covers sixteen outputs, so each of them is set or cleared according to value.
    return write_io_port_mask(m, card, value, kPortMaskAll);
}

int read_io_port(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return static_cast<int>(kInputsUnread);
    // The outcome of the read is not looked at, so the preset is what the caller gets if
    // getInPortState leaves bits alone.
    unsigned bits = kInputsUnread;
    c->executor->getInPortState(bits, true);
    return static_cast<int>(bits);
}

int get_io_status(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return 0;
    // Preset to the answer an unopened card gives, in case the read writes nothing.
    unsigned bits = 0;
    c->executor->getOutPortState(bits, true);
    return static_cast<int>(bits);
}

int clear_mark_count(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    c->executor->setResetCount();
    return GVC_OK;
}

int get_mark_count(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // The return value carries either an error code or this count, which stays 0 if the executor
    // does not fill it in.
    unsigned long count = 0;
    c->executor->getMarkCount(true, count);
    return static_cast<int>(count);
}

int get_axis_status(GvcMark &m, int card, int *status, int *pos1, int *pos2)
{
    // All three pointers are required, even when the caller wants a single value, and are tested
    // before the card is looked up.
    if (!status || !pos1 || !pos2)
        return GVC_OUT_OF_RANGE;
    int result = GVC_OK;
    CardMarker *c = withExecutor(m, card, result);
    if (!c)
        return result;
    // Axes 0 and 1 are requested in this order, and their states are picked out below by the same
    // positions.
    std::vector<AxisSetting> settings(2);
    settings[0].axisId = 0;
    settings[1].axisId = 1;
    std::vector<AxisState> states;
    if (!c->executor->getAxisStates(settings, states, true))
        return kAxisReadFailed;
    // Packs one axis into four bits: a finished move is 1 and the three signals are 2, 4 and 8. A
    // finished move with the second signal set gives 1 + 4 = 5.
    const auto flags = [](const AxisState &s) {
        return (s.bMoveDone ? 1 : 0) | (s.bSignal1 ? 2 : 0) | (s.bSignal2 ? 4 : 0) | (s.bSignal3 ? 8 : 0);
    };
    int bits = 0;
    // Fewer states than requested are accepted: the missing axis contributes no bits and its
    // position output is left unwritten.
    if (!states.empty()) {
        bits |= flags(states[0]);
        *pos1 = states[0].pulsePos;
    }
    if (states.size() >= 2) {
        // The second axis occupies bits 8 to 11: flags 5 there and 1 on the first axis give 0x501,
        // or 1281.
        bits |= flags(states[1]) << 8;
        *pos2 = states[1].pulsePos;
    }
    *status = bits;
    return GVC_OK;
}

} // namespace flat

// Before set-up these exports answer GVC_NOT_READY, except the two port reads, which return bits
// and not a status: read_io_port gives 0xFFFF and get_io_status gives 0.
GVC_PAIR(load_correction_file, GVC_NOT_READY, (const char *path, int table), (path, table))
GVC_PAIR(select_cor_table, GVC_NOT_READY, (int table), (table))
GVC_PAIR(set_manual_correction_params, GVC_NOT_READY,
         (double scaleX, double scaleY, double bucketX, double bucketY, double prrlX, double prrlY, double trapeX,
          double trapeY),
         (scaleX, scaleY, bucketX, bucketY, prrlX, prrlY, trapeX, trapeY))
GVC_PAIR(set_scanahead_params, GVC_NOT_READY,
         (double fieldSize, int swapXy, int invertX, int invertY, double angle, double offsetX, double offsetY),
         (fieldSize, swapXy, invertX, invertY, angle, offsetX, offsetY))
GVC_PAIR(set_offset, GVC_NOT_READY, (int head, double x, double y), (head, x, y))
GVC_PAIR(set_angle, GVC_NOT_READY, (int head, double angle), (head, angle))
GVC_PAIR(set_laser_mode, GVC_NOT_READY, (int mode, int redLight), (mode, redLight))
GVC_PAIR(set_laser_control, GVC_NOT_READY, (int on), (on))
GVC_PAIR(set_laser_pulses_ctrl, GVC_NOT_READY, (double period, double pulseLength, int mopaPulse),
         (period, pulseLength, mopaPulse))
GVC_PAIR(set_firstpulse_killer, GVC_NOT_READY, (int value), (value))
GVC_PAIR(set_qswitch_delay, GVC_NOT_READY, (int delay), (delay))
GVC_PAIR(set_delay_mode, GVC_NOT_READY, (int varPoly, int minJumpDelay, int maxJumpDelay, double jumpLengthLimit),
         (varPoly, minJumpDelay, maxJumpDelay, jumpLengthLimit))
GVC_PAIR(set_jump_speed_ctrl, GVC_NOT_READY, (double speed), (speed))
GVC_PAIR(set_mark_speed_ctrl, GVC_NOT_READY, (double speed), (speed))
GVC_PAIR(goto_xy, GVC_NOT_READY, (double x, double y), (x, y))
GVC_PAIR(write_io_port_mask, GVC_NOT_READY, (int value, int mask), (value, mask))
GVC_PAIR(write_io_port, GVC_NOT_READY, (int value), (value))
GVC_PAIR(read_io_port, 0xFFFF, (), ())
GVC_PAIR(get_io_status, 0, (), ())
GVC_PAIR(clear_mark_count, GVC_NOT_READY, (), ())
GVC_PAIR(get_mark_count, GVC_NOT_READY, (), ())
GVC_PAIR(get_axis_status, GVC_NOT_READY, (int *status, int *pos1, int *pos2), (status, pos1, pos2))
