#pragma once

// One board command packet, as it goes on the wire: a 16-bit command code and big-endian values,
// in the 12-byte long form (five parameter words) or the short form (4-byte header, then a
// payload). Always made on the heap; whoever holds it (its builder, then the queue) deletes it.

#include "executor_export.h"

#include <cstdint>

class EXECUTOR_EXPORT GvcCmd
{
public:
    static constexpr std::uint16_t kLongFormLength = 12;
    static constexpr std::uint16_t kShortHeaderLength = 4;

    GvcCmd(std::uint16_t code, bool longForm);
    virtual ~GvcCmd();
    GvcCmd(const GvcCmd &) = delete;
    GvcCmd &operator=(const GvcCmd &) = delete;

    // A new zeroed payload of payloadLength bytes after the header; byte 2 and 3 are written only
    // when writeHeader is set (some commands want them 0).
    void resize(std::uint16_t payloadLength, bool writeHeader);
    // count bytes at payload position; a number given in host memory lands most significant byte
    // first unless asIs. Nothing is written past the packet's end.
    void setBytes(int position, const void *source, int count, bool asIs);
    void setBit(int position, unsigned bit, bool on);
    void setParam1(std::uint16_t value);
    void setParam2(std::uint16_t value);
    void setParam3(std::uint16_t value);
    void setParam4(std::uint16_t value);
    void setParam5(std::uint16_t value);

    std::uint16_t code() const { return m_code; }
    std::uint16_t length() const { return m_length; }
    const std::uint8_t *data() const { return m_data; }
    std::uint8_t *data() { return m_data; }
    bool isLongForm() const { return m_longForm; }

    // Copied into byte 3 of a short-form header when the header is next written.
    std::uint8_t headerFlag = 0;

private:
    void setWord(int offset, std::uint16_t value);
    void allocate(std::uint16_t length);

    std::uint16_t m_code = 0;
    std::uint16_t m_length = 0;
    std::uint8_t *m_data = nullptr;
    bool m_bigEndianHost = false;
    bool m_longForm = false;
};
