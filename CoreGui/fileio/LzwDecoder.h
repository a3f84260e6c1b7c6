#pragma once
// PDF's LZWDecode with the early change of code width. One decoder per stream.

#include "fileio/PdfStreamFilters.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class LzwDecoder
{
public:
    static constexpr int kClearCode = 256;
    static constexpr int kEndCode = 257;
    static constexpr int kFirstFreeCode = 258;
    static constexpr uint8_t kMaxWidth = 12;
    static constexpr int32_t kMaxTableSize = 4096;

    LzwDecoder();

    // False on a code that names no entry, on input that ends inside the first code, or
    // when the output would pass `limit`; out keeps what was decoded.
    bool decode(const char *data, qsizetype length, QByteArray &out,
                qsizetype limit = pdf::kMaxDecodedBytes);
    void resetTable();
    // The last decode stopped because its output reached the limit.
    bool hitLimit() const { return m_hitLimit; }

private:
    void fillBits();

    const unsigned char *m_data = nullptr;
    qsizetype m_length = 0;
    qsizetype m_pos = 0;
    uint32_t m_bits = 0;
    uint8_t m_validBits = 0;
    uint8_t m_width = 9;
    QList<QByteArray> m_table;
    bool m_hitLimit = false;
};
