// Protocol-7 EEPROM and user data: placeholders until the generation's command set lands.

#include "executor/Executor7.h"

bool Executor7::getUserRamInfo(unsigned &a, unsigned &b)
{
    (void)a;
    (void)b;
    return false;
}

bool Executor7::writeUserData(const unsigned char *data, unsigned length)
{
    (void)data;
    (void)length;
    return false;
}

bool Executor7::getUserDataSize(unsigned &size)
{
    (void)size;
    return false;
}

bool Executor7::readUserData(unsigned char *data, unsigned length)
{
    (void)data;
    (void)length;
    return false;
}

bool Executor7::setEepromData(std::uint16_t address, const unsigned char *data, std::uint16_t length)
{
    (void)address;
    (void)data;
    (void)length;
    return false;
}

bool Executor7::getEepromData(std::uint16_t address, unsigned char *data, std::uint16_t length)
{
    (void)address;
    (void)data;
    (void)length;
    return false;
}

bool Executor7::setEepromDataSize(unsigned a, unsigned b)
{
    (void)a;
    (void)b;
    return false;
}
