// Protocol-7 laser, marking and move command builders: placeholders until the generation's command set lands.

#include "executor/Executor7.h"

void Executor7::sendRedSignal(bool on)
{
    (void)on;
}

bool Executor7::setRedSignal(bool on)
{
    (void)on;
    return false;
}

void Executor7::sendLenPara(const LmcParam &lmc, bool redLight, MarkType markType)
{
    (void)lmc;
    (void)redLight;
    (void)markType;
}

void Executor7::sendPreionFPS(const LaserParam &laser)
{
    (void)laser;
}

void Executor7::sendLightOnDelay(const PenParam &pen)
{
    (void)pen;
}

void Executor7::sendMOSignal(bool on, std::uint16_t value)
{
    (void)on;
    (void)value;
}

void Executor7::sendFiberPower(LaserType type, double frequency, double pulseWidth, std::uint16_t power, std::uint16_t waitTime)
{
    (void)type;
    (void)frequency;
    (void)pulseWidth;
    (void)power;
    (void)waitTime;
}

void Executor7::sendDASignal(std::uint16_t value, bool a, bool b)
{
    (void)value;
    (void)a;
    (void)b;
}

void Executor7::sendMOPALaser(LaserType type, std::uint16_t pulse)
{
    (void)type;
    (void)pulse;
}

void Executor7::sendDelayTime(unsigned microseconds)
{
    (void)microseconds;
}

unsigned Executor7::sendMoveToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor7::sendMoveToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor7::sendLineToAbs(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

unsigned Executor7::sendLineToRel(DevPoint point, std::uint16_t time, std::uint16_t delay)
{
    (void)point;
    (void)time;
    (void)delay;
    return 0;
}

bool Executor7::getDevType(BOARD_TYPE &type, BOARD_TYPE_SUB &sub, DevSysInfo &info)
{
    (void)type;
    (void)sub;
    (void)info;
    return false;
}
