// Protocol-5 offline program and flash: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

bool Executor5::getOfflineRamSize(unsigned &size)
{
    (void)size;
    return false;
}

void Executor5::sendOfflineParam(std::vector<OfflineParam> params)
{
    (void)params;
}

void Executor5::sendOfflineBlock(std::uint16_t a, unsigned b, bool c)
{
    (void)a;
    (void)b;
    (void)c;
}

void Executor5::sendSramBack()
{
}

bool Executor5::setOfflineClearFile(unsigned address)
{
    (void)address;
    return false;
}

void Executor5::modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table)
{
    (void)cmd;
    (void)table;
}

bool Executor5::setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data, std::uint16_t length)
{
    (void)pages;
    (void)page;
    (void)address;
    (void)data;
    (void)length;
    return false;
}

bool Executor5::getOfflineCmdSize(unsigned &size)
{
    (void)size;
    return false;
}
