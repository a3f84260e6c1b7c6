// Protocol-5 laser, marking and move command builders: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

void Executor5::sendRedSignal(bool on)
{
    (void)on;
}

bool Executor5::setRedSignal(bool on)
{
    (void)on;
    return false;
}

void Executor5::sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType)
{
    (void)lmc;
    (void)redLight;
    (void)markType;
}

void Executor5::sendPreionFPS(const LaserParam &laser)
{
    (void)laser;
}

void Executor5::sendLightOnDelay(const PenParam &pen)
{
    (void)pen;
}

void Executor5::sendMOSignal(bool on, std::uint16_t value)
{
    (void)on;
    (void)value;
}

void Executor5::sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power, std::uint16_t waitTime)
{
    (void)type;
    (void)frequency;
    (void)pulseWidth;
    (void)power;
    (void)waitTime;
}

void Executor5::sendDASignal(std::uint16_t value, bool a, bool b)
{
    (void)value;
    (void)a;
    (void)b;
}

void Executor5::sendMOPALaser(LaserType type, std::uint16_t pulse)
{
    (void)type;
    (void)pulse;
}

void Executor5::sendDelayTime(unsigned microseconds)
{
    (void)microseconds;
}

unsigned Executor5::sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor5::sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor5::sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor5::sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

bool Executor5::getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info)
{
    (void)type;
    (void)sub;
    (void)info;
    return false;
}
