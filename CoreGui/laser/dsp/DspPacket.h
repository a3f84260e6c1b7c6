#pragma once
// The number encodings and packet framing the three DSP controller families share, for their
// packets and their job files alike: 7-bit register values, 14-bit short and relative values,
// the Ruida byte transform and checksum over a packet, and the TopWisdom/Trocen XOR. Plain
// functions on bytes, callable from any thread.

#include <QByteArray>
#include <QList>
#include <QMap>

#include <cstdint>

class Protocol_Ruida;
class Protocol_Topwisdom;
class Protocol_Trocen;

// A packet starts with two reserved bytes: the Ruida checksum, the TopWisdom/Trocen header.
inline constexpr qsizetype kDspPacketHeadSize = 2;
// At most this many waiting datagrams are thrown away before a packet: a peer that never stops
// sending cannot hold the caller in the discard.
inline constexpr int kDspStaleDatagramLimit = 256;
// Bytes of a register value and of a short (14-bit) value on the wire.
inline constexpr qsizetype kDspAbsSize = 5;
inline constexpr qsizetype kDspShortSize = 2;
// The largest 14-bit value: a power of 100 %.
inline constexpr int kDspShortMax = 0x3FFF;

// ---- Number encodings (all high group first) ----------------------------------------------

// A 32-bit signed value in five 7-bit groups; the top group holds bits 31-28 (masked to 4
// bits), so negative values keep their two's-complement bits.
void appendAbs(int value, QByteArray &out);
// The TopWisdom form: the value sign-extended to 35 bits, the top group masked to 7 bits, so a
// negative value starts with a byte of 0x78-0x7F.
void appendAbs7(int value, QByteArray &out);
// A 14-bit two's-complement value (-8192 .. 8191) in two 7-bit groups.
void appendRel(int value, QByteArray &out);
void appendRelXY(int dx, int dy, QByteArray &out);
// A 14-bit unsigned value (powers, file indexes) in two 7-bit groups.
void appendShort(int value, QByteArray &out);
// Two plain bytes, bits 15-8 then 7-0.
void appendWord(int value, QByteArray &out);

// The readers take the bytes at `at`; false (value untouched) when fewer bytes remain.
// Five 7-bit groups kept to 32 bits: reads both appendAbs and appendAbs7 back.
bool readAbs(const QByteArray &bytes, qsizetype at, int32_t &value);
// Two 7-bit groups as 0 .. 16383.
bool readShort(const QByteArray &bytes, qsizetype at, int &value);
// Two 7-bit groups as a 14-bit two's-complement value, -8192 .. 8191.
bool readRel(const QByteArray &bytes, qsizetype at, int &value);
// Two plain bytes, high first, as 0 .. 65535.
bool readWord(const QByteArray &bytes, qsizetype at, int &value);

// ---- Ruida packets ---------------------------------------------------------------------

// Sum of the bytes modulo 65536.
uint16_t ruidaChecksum(const uint8_t *bytes, size_t count);
// Transforms bytes 2 .. end under key and writes the checksum of the transformed payload into
// bytes 0 and 1, high byte first (0 for a packet without payload). A packet shorter than its
// two checksum bytes is grown to them.
void scrambleRuidaPacket(uint8_t key, QByteArray &packet);
void scrambleRuidaPacket(const Protocol_Ruida &driver, QByteArray &packet);
// The inverse transform over every byte of an answer, in place.
void descrambleRuidaAnswer(uint8_t key, QByteArray &answer);

// ---- TopWisdom and Trocen packets ------------------------------------------------------

// Every byte XORed with key, in 64-byte blocks where the buffer allows and byte by byte for
// the rest; the same result as the byte loop.
void xorDspBytes(uint8_t key, char *bytes, qsizetype count);
// Zero the two header bytes (growing a shorter packet to them) and XOR the whole packet with
// the driver's key byte.
void xorDspPacket(uint8_t key, QByteArray &packet);
void xorTopWisdomPacket(const Protocol_Topwisdom &driver, QByteArray &packet);
void xorTrocenPacket(const Protocol_Trocen &driver, QByteArray &packet);

// The register records of a TopWisdom or Trocen query answer, from `offset` on: a 4-byte tag
// (D4 01 or D7 01 and the address) that is one of `tags` is followed by its value and takes 9
// bytes, any other tag takes 4. The walk stops where fewer bytes remain than the next step
// needs. Later records of a tag replace earlier ones.
QMap<uint32_t, int32_t> readAnswerRecords(const QByteArray &answer, qsizetype offset,
                                          const QList<uint32_t> &tags);
