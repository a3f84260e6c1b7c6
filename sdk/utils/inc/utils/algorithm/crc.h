#pragma once

// Cyclic redundancy checks of byte ranges, one member per algorithm of the published CRC
// catalogue (plus the Serial ATA frame CRC), and their results as hexadecimal text. The board
// user-data check stores crcHexString's text and reads it back as a hexadecimal number.

#include "utils_export.h"

#include <cstdint>
#include <string>

namespace utils::algorithm::crc {

enum CRC8Algorithms : std::uint8_t {
    CRC_8 = 0,          // CRC-8/SMBUS
    CRC_8_CDMA2000 = 1,
    CRC_8_DARC = 2,
    CRC_8_DVB_S2 = 3,
    CRC_8_EBU = 4,      // CRC-8/TECH-3250
    CRC_8_I_CODE = 5,
    CRC_8_ITU = 6,      // CRC-8/I-432-1
    CRC_8_MAXIM = 7,    // CRC-8/MAXIM-DOW
    CRC_8_ROHC = 8,
    CRC_8_WCDMA = 9,
};

// Value 3 stands for no algorithm: it keeps its place in the numbering and yields 0.
enum CRC16Algorithms : std::uint8_t {
    CRC_16_ARC = 0,
    CRC_16_AUG_CCITT = 1,   // CRC-16/SPI-FUJITSU
    CRC_16_BUYPASS = 2,     // CRC-16/UMTS
    CRC_16_CCITT_FALSE = 4, // CRC-16/IBM-3740
    CRC_16_CDMA2000 = 5,
    CRC_16_DDS_110 = 6,
    CRC_16_DECT_R = 7,
    CRC_16_DECT_X = 8,
    CRC_16_DNP = 9,
    CRC_16_EN_13757 = 10,
    CRC_16_GENIBUS = 11,
    CRC_16_KERMIT = 12,
    CRC_16_MAXIM = 13,      // CRC-16/MAXIM-DOW
    CRC_16_MCRF4XX = 14,
    CRC_16_MODBUS = 15,
    CRC_16_RIELLO = 16,
    CRC_16_T10_DIF = 17,
    CRC_16_TELEDISK = 18,
    CRC_16_TMS37157 = 19,
    CRC_16_USB = 20,
    CRC_16_X_25 = 21,       // CRC-16/IBM-SDLC
    CRC_16_XMODEM = 22,
    CRC_16_CRC_A = 23,      // CRC-16/ISO-IEC-14443-3-A
};

enum CRC32Algorithms : std::uint8_t {
    CRC_32 = 0,        // CRC-32/ISO-HDLC
    CRC_32_BZIP2 = 1,
    CRC_32_JAMCRC = 2,
    CRC_32_MPEG_2 = 3,
    CRC_32_POSIX = 4,  // CRC-32/CKSUM
    CRC_32_SATA = 5,   // polynomial 0x04C11DB7, initial value 0x52325032, no reflection, no final XOR
    CRC_32_XFER = 6,
    CRC_32C = 7,       // CRC-32/ISCSI
    CRC_32D = 8,       // CRC-32/BASE91-D
    CRC_32Q = 9,       // CRC-32/AIXM
};

enum CRC64Algorithms : std::uint8_t {
    CRC_64 = 0,        // CRC-64/ECMA-182
    CRC_64_GO_ISO = 1,
    CRC_64_WE = 2,
    CRC_64_XZ = 3,
};

// 0 for a value that names no algorithm, without reading the data.
UTILS_EXPORT std::uint8_t crc(const char *data, std::uint64_t length, CRC8Algorithms algorithm);
UTILS_EXPORT std::uint16_t crc(const char *data, std::uint64_t length, CRC16Algorithms algorithm);
UTILS_EXPORT std::uint32_t crc(const char *data, std::uint64_t length, CRC32Algorithms algorithm);
UTILS_EXPORT std::uint64_t crc(const char *data, std::uint64_t length, CRC64Algorithms algorithm);

// The matching crc as upper-case hexadecimal digits without prefix or leading zeros ("0" for 0).
UTILS_EXPORT std::string crcHexString(const char *data, std::uint64_t length, CRC8Algorithms algorithm);
UTILS_EXPORT std::string crcHexString(const char *data, std::uint64_t length, CRC16Algorithms algorithm);
UTILS_EXPORT std::string crcHexString(const char *data, std::uint64_t length, CRC32Algorithms algorithm);
UTILS_EXPORT std::string crcHexString(const char *data, std::uint64_t length, CRC64Algorithms algorithm);

} // namespace utils::algorithm::crc
