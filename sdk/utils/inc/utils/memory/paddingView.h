#pragma once

// A read-only view of a byte range that reads past its end as a fill byte, so that a padded
// plaintext or a zero-filled key is read in place and never copied into a buffer of its own.
// The view does not own the bytes.

#include <cstdint>

namespace utils {

class paddingView
{
public:
    paddingView(const unsigned char *data, std::uint64_t length, unsigned char fill)
        : m_data(length != 0 ? data : nullptr)
        , m_length(data != nullptr ? length : 0)
        , m_fill(fill)
    {
    }

    // Byte i of the range below its length, the fill byte from there on.
    unsigned char operator[](std::uint64_t i) const { return i < m_length ? m_data[i] : m_fill; }

    // The view from offset k; an offset past the end gives a view of fill bytes only.
    paddingView sub(std::uint64_t offset) const
    {
        if (offset >= m_length)
            return paddingView(nullptr, 0, m_fill);
        return paddingView(m_data + offset, m_length - offset, m_fill);
    }

    // Copies positions 0 to count - 1 into out.
    void read(unsigned char *out, std::uint64_t count) const
    {
        const std::uint64_t inRange = count < m_length ? count : m_length;
        for (std::uint64_t i = 0; i < inRange; ++i)
            out[i] = m_data[i];
        for (std::uint64_t i = inRange; i < count; ++i)
            out[i] = m_fill;
    }

    const unsigned char *data() const { return m_data; }
    std::uint64_t length() const { return m_length; }
    unsigned char fill() const { return m_fill; }

private:
    const unsigned char *m_data;
    std::uint64_t m_length;
    unsigned char m_fill;
};

} // namespace utils
