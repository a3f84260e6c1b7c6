/*
 * Unpacks LZW data: codes of varying width are cut from a bit buffer, and each code stands for a
 * byte string in a table that grows while decoding. decode resets the reading state and the table
 * before it starts, then loops over filling the buffer, table lookup and output; a clear code
 * takes the table back through resetTable. Output is appended to the caller's array, with the
 * limit checked before each string goes in.
 */
#include "fileio/LzwDecoder.h"

#include <QDebug>

namespace {

uint8_t bitLength(uint32_t v)
{
    uint8_t n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

} // namespace

LzwDecoder::LzwDecoder()
{
    m_table.reserve(kMaxTableSize);
    resetTable();
}

void LzwDecoder::resetTable()
{
    if (m_table.size() < 256) {
        m_table.clear();
        for (int i = 0; i < 256; ++i)
            m_table.append(QByteArray(1, char(i)));
    }
    // Cuts off the strings learned since the last reset while the 256 single-byte entries stay,
    // and keeps two empty places for the control codes so that learned strings start at 258.
    m_table.resize(kFirstFreeCode);
    m_table[kClearCode].clear();
    m_table[kEndCode].clear();
}

void LzwDecoder::fillBits()
{
    // Valid bits sit at the top of m_bits and a new byte goes in just below them. While input
    // remains this leaves at least 25 bits, more than the widest code needs.
    while (m_validBits <= 24 && m_pos < m_length) {
        m_bits |= uint32_t(m_data[m_pos++]) << (24 - m_validBits);
        m_validBits += 8;
    }
}

bool LzwDecoder::decode(const char *data, qsizetype length, QByteArray &out, qsizetype limit)
{
    m_data = reinterpret_cast<const unsigned char *>(data);
    m_length = data ? length : 0;
    m_pos = 0;
    m_bits = 0;
    m_validBits = 0;
    m_width = 9;
    m_hitLimit = false;
    resetTable();

    const auto readCode = [this](int &code) {
        fillBits();
        if (m_validBits < m_width)
            return false;
        code = int(m_bits >> (32 - m_width));
        m_bits <<= m_width;
        m_validBits -= m_width;
        return true;
    };
    const auto put = [this, &out, limit](const QByteArray &s) {
        if (out.size() + s.size() > limit) {
            m_hitLimit = true;
            qWarning() << "PDF stream decodes to more than" << limit << "bytes; left out";
            return false;
        }
        reserveWithin(out, out.size() + s.size(), limit);
        out.append(s);
        return true;
    };

    int prev = 0;
    char first = 0;
    for (;;) {
        int code = 0;
        if (!readCode(code))
            return false;
        if (code == kClearCode) {
            resetTable();
            m_width = 9;
            fillBits();
            if (m_validBits >= 9) {
                readCode(code);
                if (code >= m_table.size()) {
                    qDebug() << "oops - LZW decode OOB error";
                    return false;
                }
                const QByteArray &s = m_table[code];
                if (!put(s))
                    return false;
                first = s.isEmpty() ? 0 : s[0];
                prev = code;
            }
        } else if (code == kEndCode) {
            return true;
        } else {
            QByteArray entry;
            if (code < m_table.size()) {
                entry = m_table[code];
            } else if (prev >= m_table.size()) {
                qDebug() << "oops - LZW decode OOB error";
                return false;
            } else {
                // The code may name the entry about to be made: after a clear, codes 97 and 258
                // give "a" and then "a" plus its own first byte, "aa".
                entry = m_table[prev] + first;
            }
            if (!put(entry))
                return false;
            if (m_table.size() < kMaxTableSize) {
                first = entry.isEmpty() ? 0 : entry[0];
                if (prev >= m_table.size()) {
                    qDebug() << "oops - LZW decode OOB error";
                    return false;
                }
                m_table.append(m_table[prev] + first);
                // The width grows one entry early: 511 entries give bitLength(512), so 10 bits.
                m_width = std::min<uint8_t>(kMaxWidth, bitLength(uint32_t(m_table.size() + 1)));
                prev = code;
            }
        }
        fillBits();
        if (m_pos >= m_length && m_validBits < m_width) {
            qDebug() << "Problem decoding LZ data - EOB not encountered";
            return true;
        }
    }
}
