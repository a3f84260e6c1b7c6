// Protocol-7 EEPROM and user data: the board's own chunk packets under the shared user-data layer.

#include "executor/Executor7.h"

#include "EepromAccess.h"

namespace {

constexpr eeprom::Generation kGeneration = eeprom::Generation::P7;

} // namespace

bool Executor7::getUserRamInfo(unsigned &start, unsigned &size)
{
    return eeprom::getUserRamInfo(*this, {m_userBase, m_eepromLimit, m_userDataSize, m_userDataCrc}, start, size);
}

bool Executor7::writeUserData(const unsigned char *data, unsigned length)
{
    return eeprom::writeUserData(*this, {m_userBase, m_eepromLimit, m_userDataSize, m_userDataCrc}, data, length);
}

bool Executor7::getUserDataSize(unsigned &size)
{
    return eeprom::getUserDataSize(*this, {m_userBase, m_eepromLimit, m_userDataSize, m_userDataCrc}, size);
}

bool Executor7::readUserData(unsigned char *data, unsigned length)
{
    return eeprom::readUserData(*this, {m_userBase, m_eepromLimit, m_userDataSize, m_userDataCrc}, kGeneration,
                                data, length);
}

bool Executor7::setEepromData(std::uint16_t address, const unsigned char *data, std::uint16_t length)
{
    return eeprom::writeBytes(m_transfer, kGeneration, m_eepromLimit, address, data, length);
}

bool Executor7::getEepromData(std::uint16_t address, unsigned char *data, std::uint16_t length)
{
    return eeprom::readBytes(m_transfer, kGeneration, m_eepromLimit, address, data, length);
}

bool Executor7::setEepromDataSize(unsigned size, unsigned check)
{
    return eeprom::setDescriptor(*this, {m_userBase, m_eepromLimit, m_userDataSize, m_userDataCrc}, size, check);
}
