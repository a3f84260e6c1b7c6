// Protocol-5 EEPROM and user data: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

// Neither output is written on the false return, so a caller that skips the result check goes on
// with whatever a and b held before the call.
bool Executor5::getUserRamInfo(unsigned &a, unsigned &b)
{
    (void)a;
    (void)b;
    return false;
}

bool Executor5::writeUserData(const unsigned char *data, unsigned length)
{
    (void)data;
    (void)length;
    return false;
}

bool Executor5::getUserDataSize(unsigned &size)
{
    (void)size;
    return false;
}

bool Executor5::readUserData(unsigned char *data, unsigned length)
{
    (void)data;
    (void)length;
    return false;
}

bool Executor5::setEepromData(std::uint16_t address, const unsigned char *data, std::uint16_t length)
{
    (void)address;
    (void)data;
    (void)length;
    return false;
}

// The false return leaves the buffer as the caller passed it, so its bytes must not be taken for
// EEPROM contents.
bool Executor5::getEepromData(std::uint16_t address, unsigned char *data, std::uint16_t length)
{
    (void)address;
    (void)data;
    (void)length;
    return false;
}

bool Executor5::setEepromDataSize(unsigned a, unsigned b)
{
    (void)a;
    (void)b;
    return false;
}
