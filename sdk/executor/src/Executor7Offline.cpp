// Protocol-7 offline program and flash: placeholders until the generation's command set lands.

#include "executor/Executor7.h"

bool Executor7::getOfflineRamSize(unsigned &size)
{
    (void)size;
    return false;
}

void Executor7::sendOfflineParam(std::vector<OfflineParam> params)
{
    (void)params;
}

void Executor7::sendOfflineBlock(std::uint16_t a, unsigned b, bool c)
{
    (void)a;
    (void)b;
    (void)c;
}

void Executor7::sendSramBack()
{
}

bool Executor7::setOfflineClearFile(unsigned address)
{
    (void)address;
    return false;
}

void Executor7::modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table)
{
    (void)cmd;
    (void)table;
}

bool Executor7::setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data, std::uint16_t length)
{
    (void)pages;
    (void)page;
    (void)address;
    (void)data;
    (void)length;
    return false;
}

bool Executor7::getOfflineCmdSize(unsigned &size)
{
    (void)size;
    return false;
}
