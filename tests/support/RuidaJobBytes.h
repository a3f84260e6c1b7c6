#pragma once
// Writes small Ruida job files for the import tests: the controller's number encodings, its
// move, cut and layer records, and the byte scrambling of the finished file. Only what the
// importer reads; nothing here knows about layers' speeds or powers.

#include "laser/RuidaScramble.h"

#include <QByteArray>

#include <cstdint>

namespace testsupport {

class RuidaJobBytes
{
public:
    // Every real job opens with an origin-mode record, which the key is taken from.
    RuidaJobBytes() { raw(0xD8).raw(0x12).raw(0xD8).raw(0x00); }

    RuidaJobBytes &raw(uint8_t b)
    {
        bytes.append(char(b));
        return *this;
    }
    // Five bytes of 7 bits, the top group holding bits 31-28.
    RuidaJobBytes &abs(int32_t value)
    {
        const uint32_t v = uint32_t(value);
        raw(uint8_t((v >> 28) & 0x0F));
        for (int shift = 21; shift >= 0; shift -= 7)
            raw(uint8_t((v >> shift) & 0x7F));
        return *this;
    }
    // Two bytes of 7 bits: a 14-bit two's-complement number.
    RuidaJobBytes &rel(int32_t value)
    {
        const uint32_t v = uint32_t(value);
        return raw(uint8_t((v >> 7) & 0x7F)).raw(uint8_t(v & 0x7F));
    }

    RuidaJobBytes &travelTo(int32_t x, int32_t y) { return raw(0x88).abs(x).abs(y); }
    RuidaJobBytes &travelBy(int32_t dx, int32_t dy) { return raw(0x89).rel(dx).rel(dy); }
    RuidaJobBytes &travelX(int32_t dx) { return raw(0x8A).rel(dx); }
    RuidaJobBytes &travelY(int32_t dy) { return raw(0x8B).rel(dy); }
    RuidaJobBytes &cutTo(int32_t x, int32_t y) { return raw(0xA8).abs(x).abs(y); }
    RuidaJobBytes &cutBy(int32_t dx, int32_t dy) { return raw(0xA9).rel(dx).rel(dy); }
    RuidaJobBytes &cutX(int32_t dx) { return raw(0xAA).rel(dx); }
    RuidaJobBytes &cutY(int32_t dy) { return raw(0xAB).rel(dy); }
    // The colour as the controller stores it: red in the low byte, blue in the third.
    RuidaJobBytes &layerColour(uint8_t layer, uint32_t rgb)
    {
        const uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        return raw(0xCA).raw(0x06).raw(layer).abs(int32_t(bgr));
    }
    RuidaJobBytes &currentLayer(uint8_t layer) { return raw(0xCA).raw(0x02).raw(layer); }
    // A layer speed record: something the importer must pass over.
    RuidaJobBytes &speed(uint8_t layer, int32_t umPerSec) { return raw(0xC9).raw(0x04).raw(layer).abs(umPerSec); }
    RuidaJobBytes &end() { return raw(0xD7); }

    QByteArray scrambled(uint8_t key = kRuidaDefaultKey) const { return scramble(bytes, key); }

    static QByteArray scramble(const QByteArray &plain, uint8_t key)
    {
        QByteArray out(plain.size(), '\0');
        for (qsizetype i = 0; i < plain.size(); ++i)
            out[i] = char(scrambleRuidaByte(key, uint8_t(plain.at(i))));
        return out;
    }

    QByteArray bytes; // plain
};

} // namespace testsupport
