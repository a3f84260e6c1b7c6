// Protocol-5 board control, counters and ports: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

BoardMode Executor5::getBoardMode()
{
    return BoardMode::None;
}

bool Executor5::setBootMode()
{
    return false;
}

bool Executor5::setAppMode()
{
    return false;
}

void Executor5::setResetCount()
{
}

void Executor5::sendCountOnce()
{
}

bool Executor5::setClearCache()
{
    return false;
}

bool Executor5::setReset()
{
    return false;
}

bool Executor5::setReady()
{
    return false;
}

bool Executor5::setRun()
{
    return false;
}

bool Executor5::setPauseMark()
{
    return false;
}

bool Executor5::setResumeMark()
{
    return false;
}

bool Executor5::setDevOffline()
{
    return false;
}

bool Executor5::setDevOnline()
{
    return false;
}

bool Executor5::setOutPortStateAll(unsigned mask, unsigned levels)
{
    (void)mask;
    (void)levels;
    return false;
}

void Executor5::sendOutPortStateAll(unsigned mask, unsigned levels)
{
    (void)mask;
    (void)levels;
}

bool Executor5::setOutPortState(unsigned index, bool level, unsigned time)
{
    (void)index;
    (void)level;
    (void)time;
    return false;
}

void Executor5::sendOutPortState(unsigned index, bool level, unsigned time)
{
    (void)index;
    (void)level;
    (void)time;
}

void Executor5::sendHardwareBlock(unsigned a, bool b)
{
    (void)a;
    (void)b;
}

bool Executor5::setSoftTiggerMark()
{
    return false;
}
