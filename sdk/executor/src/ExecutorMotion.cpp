// Jumps and marks in millimetres, the move to the field centre and extension-axis moves.

#include "executor/Executor.h"

#include "executor/CalibFunc.h"

#include "param/LmcParam.h"
#include "param/MarkCtrlData.h"
#include "param/axis/ExtAxisPar.h"
#include "param/ext/MRPara.h"

namespace {

constexpr std::int32_t kFieldCentre = 32768;

const MRPara *rotaryOf(const MarkCtrlData &ctrl)
{
    return dynamic_cast<const MRPara *>(ctrl.axisParam.pParam);
}

unsigned moveInMm(Executor &exe, const LmcParam &lmc, MmPoint target, std::uint16_t time, std::uint16_t delay,
                  const MarkCtrlData &ctrl, bool relative, MmPoint &lastMm, DevPoint &lastDev,
                  unsigned (Executor::*absMove)(DevPoint, std::uint16_t, std::uint16_t),
                  unsigned (Executor::*relMove)(DevPoint, std::uint16_t, std::uint16_t))
{
    if (relative) {
        target.x += lastMm.x;
        target.y += lastMm.y;
    }
    DevPoint dev;
    if (!CalibFunc::LP2DPEX(ctrl.markType, target, dev, lmc.galvoParam, lmc.redParam, ctrl.bRedLightMark,
                            rotaryOf(ctrl)))
        return 0;
    if (relative)
        (exe.*relMove)(DevPoint{dev.x - lastDev.x, dev.y - lastDev.y}, time, delay);
    else
        (exe.*absMove)(dev, time, delay);
    lastMm = target;
    lastDev = dev;
    return static_cast<unsigned>(time) + delay;
}

} // namespace

unsigned Executor::gotoPositionAbs(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                   MarkCtrlData ctrl)
{
    return moveInMm(*this, lmc, point, time, delay, ctrl, false, m_lastMmPos, m_lastDevPos,
                    &Executor::sendMoveToAbs, &Executor::sendMoveToRel);
}

unsigned Executor::gotoPositionRel(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                   MarkCtrlData ctrl)
{
    return moveInMm(*this, lmc, point, time, delay, ctrl, true, m_lastMmPos, m_lastDevPos,
                    &Executor::sendMoveToAbs, &Executor::sendMoveToRel);
}

unsigned Executor::linetoPositionAbs(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                     MarkCtrlData ctrl)
{
    return moveInMm(*this, lmc, point, time, delay, ctrl, false, m_lastMmPos, m_lastDevPos,
                    &Executor::sendLineToAbs, &Executor::sendLineToRel);
}

unsigned Executor::linetoPositionRel(const LmcParam &lmc, MmPoint point, std::uint16_t time, std::uint16_t delay,
                                     MarkCtrlData ctrl)
{
    return moveInMm(*this, lmc, point, time, delay, ctrl, true, m_lastMmPos, m_lastDevPos,
                    &Executor::sendLineToAbs, &Executor::sendLineToRel);
}

bool Executor::sendMoveToCenter(std::uint16_t time, std::uint16_t delay)
{
    if (time == 0)
        return false;
    sendMoveToAbs(DevPoint{kFieldCentre, kFieldCentre}, time, delay);
    return true;
}

void Executor::moveAxis(const ExtAxisParArray &axes, std::vector<int> pulses, std::vector<bool> directions, bool wait)
{
    sendAxisMovePulse(axes, std::move(pulses), std::move(directions));
    if (!wait)
        return;
    sendMoveToRel(DevPoint{0, 0}, 0, 1);
    exeCurCmd(true);
    for (const ExtAxisPar &axis : axes)
        waitForMoveFinish(static_cast<std::uint8_t>(axis.setting.axisId & 0xFF));
}

void Executor::moveAxis(const ExtAxisPar &axis, int pulses, bool direction, bool wait)
{
    sendAxisMovePulse(axis, pulses, direction);
    if (!wait)
        return;
    sendMoveToRel(DevPoint{0, 0}, 0, 1);
    exeCurCmd(true);
    waitForMoveFinish(static_cast<std::uint8_t>(axis.setting.axisId & 0xFF));
}
