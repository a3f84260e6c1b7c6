#pragma once

// Reading the board's replies to its state queries: each function takes the zeroed 256-byte
// reply buffer of one exchange (bytes 0-1 echo the command code) and writes what it carries
// into the executor's records. Values are big-endian unless a function says otherwise.

#include "executor/DevState.h"

#include <cstdint>

struct AxisSetting;

namespace boardreply {

constexpr int kReplySize = 256;
// The axes a state record holds, and the pulse count of an axis standing at its origin.
constexpr int kAxes = 4;
constexpr std::int32_t kAxisOrigin = 0x40000000;

std::uint16_t be16(const unsigned char *at);
std::uint32_t be24(const unsigned char *at);
std::uint32_t be32(const unsigned char *at);
std::uint16_t le16(const unsigned char *at);
void putLe16(unsigned char *at, std::uint16_t value);
void putLe32(unsigned char *at, std::uint32_t value);
void putBe32(unsigned char *at, std::uint32_t value);

// Protocol 7 (0xAA05). A board of code 0x1700 sends its output bits least significant byte
// first.
void decodeBaseState7(const unsigned char *reply, std::uint16_t boardCode, DevBaseState &state);
// Protocol 5 (0x0101): also the two axis status values of the extended state, and the board's
// 16-bit mark counter folded into markCount across its wraps through lastCounter.
void decodeBaseState5(const unsigned char *reply, DevBaseState &state, DevExtState &ext,
                      std::uint32_t &lastCounter);
void decodeExtState7(const unsigned char *reply, DevExtState &ext);
void decodeExtState5(const unsigned char *reply, DevExtState &ext);

// Protocol 7 (0xAA01): the counter the board answers with, least significant byte first.
std::uint16_t heartCounter7(const unsigned char *reply);

// One axis from the protocol-7 extended state; axisId must lie in 0..3.
AxisState axisState7(const AxisSetting &setting, const DevExtState &ext, bool withPositions);
// One axis of a protocol-5 group reply (0x1667 axes 0-1, 0x1668 axes 2-3): second picks the
// group's second row; revRot the sense of the axis's settings.
AxisState axisState5(std::int32_t axisId, bool second, bool revRot, const unsigned char *reply,
                     bool withPositions);

} // namespace boardreply
