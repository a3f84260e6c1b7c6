// Protocol-7 board control, counters and ports: placeholders until the generation's command set lands.

#include "executor/Executor7.h"

BoardMode Executor7::getBoardMode()
{
    return BoardMode::None;
}

bool Executor7::setBootMode()
{
    return false;
}

bool Executor7::setAppMode()
{
    return false;
}

void Executor7::setResetCount()
{
}

void Executor7::sendCountOnce()
{
}

bool Executor7::setClearCache()
{
    return false;
}

bool Executor7::setReset()
{
    return false;
}

bool Executor7::setReady()
{
    return false;
}

bool Executor7::setRun()
{
    return false;
}

bool Executor7::setPauseMark()
{
    return false;
}

bool Executor7::setResumeMark()
{
    return false;
}

bool Executor7::setDevOffline()
{
    return false;
}

bool Executor7::setDevOnline()
{
    return false;
}

bool Executor7::setOutPortStateAll(unsigned mask, unsigned levels)
{
    (void)mask;
    (void)levels;
    return false;
}

void Executor7::sendOutPortStateAll(unsigned mask, unsigned levels)
{
    (void)mask;
    (void)levels;
}

bool Executor7::setOutPortState(unsigned index, bool level, unsigned time)
{
    (void)index;
    (void)level;
    (void)time;
    return false;
}

void Executor7::sendOutPortState(unsigned index, bool level, unsigned time)
{
    (void)index;
    (void)level;
    (void)time;
}

void Executor7::sendHardwareBlock(unsigned a, bool b)
{
    (void)a;
    (void)b;
}

bool Executor7::setSoftTiggerMark()
{
    return false;
}
