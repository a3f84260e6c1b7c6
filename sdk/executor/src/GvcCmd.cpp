#include "executor/GvcCmd.h"

#include "utils/ByteOrder.h"

#include <cstring>

namespace {
constexpr int kLengthByte = 2;
constexpr int kFlagByte = 3;
constexpr int kPayloadStart = GvcCmd::kShortHeaderLength;
constexpr unsigned kBitsPerMask = 32;
constexpr unsigned kBitsPerByte = 8;
} // namespace

GvcCmd::GvcCmd(std::uint16_t code, bool longForm)
    : m_code(code), m_bigEndianHost(utils::isBigEndian()), m_longForm(longForm)
{
    allocate(longForm ? kLongFormLength : kShortHeaderLength);
    if (!longForm) {
        m_data[kLengthByte] = static_cast<std::uint8_t>(m_length);
        m_data[kFlagByte] = headerFlag;
    }
}

GvcCmd::~GvcCmd()
{
    delete[] m_data;
}

void GvcCmd::allocate(std::uint16_t length)
{
    delete[] m_data;
    m_length = length;
    m_data = new std::uint8_t[length]();
    m_data[0] = static_cast<std::uint8_t>(m_code >> 8);
    m_data[1] = static_cast<std::uint8_t>(m_code);
}

void GvcCmd::resize(std::uint16_t payloadLength, bool writeHeader)
{
    allocate(static_cast<std::uint16_t>(payloadLength + kShortHeaderLength));
    if (writeHeader) {
        m_data[kLengthByte] = static_cast<std::uint8_t>(m_length);
        m_data[kFlagByte] = headerFlag;
    }
}

void GvcCmd::setBytes(int position, const void *source, int count, bool asIs)
{
    if (!m_data || !source || position < 0 || count < 0 || position + count + kPayloadStart > m_length)
        return;
    const auto *src = static_cast<const std::uint8_t *>(source);
    std::uint8_t *dst = m_data + kPayloadStart + position;
    if (asIs || m_bigEndianHost) {
        std::memcpy(dst, src, static_cast<std::size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i)
        dst[i] = src[count - 1 - i];
}

void GvcCmd::setBit(int position, unsigned bit, bool on)
{
    if (!m_data || position < 0 || position + kPayloadStart + 1 > m_length)
        return;
    const unsigned n = bit % kBitsPerMask;
    if (n >= kBitsPerByte)
        return;
    std::uint8_t &byte = m_data[kPayloadStart + position];
    const auto mask = static_cast<std::uint8_t>(1u << n);
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void GvcCmd::setWord(int offset, std::uint16_t value)
{
    if (!m_data || offset + 2 > m_length)
        return;
    m_data[offset] = static_cast<std::uint8_t>(value >> 8);
    m_data[offset + 1] = static_cast<std::uint8_t>(value);
}

void GvcCmd::setParam1(std::uint16_t value) { setWord(2, value); }
void GvcCmd::setParam2(std::uint16_t value) { setWord(4, value); }
void GvcCmd::setParam3(std::uint16_t value) { setWord(6, value); }
void GvcCmd::setParam4(std::uint16_t value) { setWord(8, value); }
void GvcCmd::setParam5(std::uint16_t value) { setWord(10, value); }
