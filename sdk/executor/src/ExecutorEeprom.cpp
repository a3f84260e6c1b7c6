// EEPROM chunks and the user data of both board generations.

#include "EepromAccess.h"

#include "ExecutorLog.h"
#include "ImmediateExchange.h"

#include "executor/Executor.h"
#include "executor/GvcCmd.h"

#include "utils/algorithm/crc.h"
#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eeprom {
namespace {

constexpr std::uint16_t kChunk = 32;
constexpr int kMostBusyReplies = 101;
constexpr int kMostEmptyReplies = 101;
constexpr int kMostReadErrors = 4;
constexpr int kPreReadTries = 3;
constexpr std::uint32_t kChunkPauseMs = 18;
constexpr std::uint32_t kRetryPauseMs = 10;
constexpr std::uint16_t kHeaderSize = 32;
constexpr std::uint32_t kDescriptorOffset = 32;
constexpr std::uint32_t kDataOffset = 64;
constexpr std::uint32_t kP7ReadSplit = 4096;
constexpr std::uint32_t kMax16 = 0xFFFF;

struct Codes
{
    std::uint16_t write, preRead, read;
    int writeHeader;    // the write packet's bytes before the address
    int readDataOffset; // where a read reply's data starts
};

Codes codesOf(Generation gen)
{
    if (gen == Generation::P5)
        return {0x0183, 0x0181, 0x0182, 2, 4};
    return {0xAAD3, 0xAAD1, 0xAAD2, 4, 6};
}

void putBe16(unsigned char *at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}

void putBe32(unsigned char *at, std::uint32_t value)
{
    putBe16(at, value >> 16);
    putBe16(at + 2, value & 0xFFFF);
}

std::uint32_t be32(const unsigned char *at)
{
    return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
           (static_cast<std::uint32_t>(at[2]) << 8) | at[3];
}

void logError(const char *text)
{
    Logger(LogLevel::Error, kExecutorModule, "%s", text);
}

// Whether an address range of the user area fits the 16-bit addresses and the EEPROM's limit.
bool fitsUserArea(const UserArea &area, std::uint64_t address, std::uint64_t length)
{
    return address <= kMax16 && length <= kMax16 && address + length <= area.limit;
}

} // namespace

bool writeBytes(Transfer *transfer, Generation gen, std::uint32_t limit, std::uint16_t address,
                const unsigned char *data, std::uint16_t length)
{
    if (static_cast<std::uint32_t>(address) + length > limit) {
        logError("EEPROM write range too big");
        return false;
    }
    if (length == 0)
        return gen == Generation::P5;
    if (data == nullptr)
        return false;
    const Codes codes = codesOf(gen);
    // One packet for every chunk: a short last chunk leaves the earlier data behind it.
    GvcCmd cmd(codes.write, false);
    cmd.resize(static_cast<std::uint16_t>(codes.writeHeader + 4 + kChunk - GvcCmd::kShortHeaderLength), false);
    unsigned char *p = cmd.data();
    std::uint16_t offset = 0;
    int busy = 0;
    bool ok = true;
    while (offset < length) {
        const std::uint16_t chunk = std::min<std::uint16_t>(static_cast<std::uint16_t>(length - offset), kChunk);
        putBe16(p + codes.writeHeader, static_cast<std::uint16_t>(address + offset));
        p[codes.writeHeader + 2] = static_cast<unsigned char>(chunk - 1);
        std::memcpy(p + codes.writeHeader + 4, data + offset, chunk);
        ImmediateReply reply;
        const bool sent = gen == Generation::P5 ? exchangeImmediate(transfer, cmd, reply)
                                                 : answeredImmediate(transfer, cmd, reply);
        if (!sent) {
            logError("EEPROM write transfer fail");
            ok = false;
            break;
        }
        const bool isBusy = (reply.bytes[gen == Generation::P5 ? 2 : 4] & 1) != 0;
        if (isBusy) {
            if (++busy > kMostBusyReplies) {
                logError("EEPROM write fail too many count");
                ok = false;
                break;
            }
        } else {
            offset = static_cast<std::uint16_t>(offset + chunk);
        }
        utils::Thread::sleep(kChunkPauseMs);
    }
    Logger(LogLevel::Info, kExecutorModule, "EEPROM write fail count:%d", busy);
    return ok;
}

bool readBytes(Transfer *transfer, Generation gen, std::uint32_t limit, std::uint16_t address, unsigned char *data,
               std::uint16_t length)
{
    if (static_cast<std::uint32_t>(address) + length > limit) {
        logError("EEPROM read range too max");
        return false;
    }
    if (length == 0 || data == nullptr)
        return false;
    const Codes codes = codesOf(gen);
    const int at = gen == Generation::P5 ? 2 : 4;
    GvcCmd pre(codes.preRead, true);
    putBe16(pre.data() + at, address);
    putBe16(pre.data() + at + 2, static_cast<std::uint16_t>(length - 1));
    bool accepted = false;
    for (int attempt = 0; attempt < kPreReadTries && !accepted; ++attempt) {
        if (attempt > 0)
            utils::Thread::sleep(kRetryPauseMs);
        ImmediateReply reply;
        if (!exchangeImmediate(transfer, pre, reply)) {
            logError("EEPROM pre read transfer fail");
            return false;
        }
        accepted = gen == Generation::P5 ? (reply.bytes[2] & 1) == 0
                                         : reply.bytes[2] == 0 && (reply.bytes[4] & 1) == 0;
    }
    if (!accepted) {
        logError("EEPROM pre read fail");
        return false;
    }
    utils::Thread::sleep(kChunkPauseMs);
    GvcCmd read(codes.read, true);
    std::uint32_t received = 0;
    int errors = 0;
    int empties = 0;
    while (received < length) {
        ImmediateReply reply;
        const bool answered = gen == Generation::P5 ? exchangeImmediate(transfer, read, reply)
                                                     : answeredImmediate(transfer, read, reply);
        if (!answered) {
            if (++errors > kMostReadErrors) {
                logError("EEPROM read transfer err too many");
                return false;
            }
            utils::Thread::sleep(kChunkPauseMs);
            continue;
        }
        const std::uint32_t count = reply.bytes[gen == Generation::P5 ? 2 : 4];
        if (count == 0) {
            if (++empties > kMostEmptyReplies) {
                logError("EEPROM read fail too many");
                return false;
            }
            utils::Thread::sleep(kRetryPauseMs);
            continue;
        }
        if (count + static_cast<std::uint32_t>(codes.readDataOffset) > static_cast<std::uint32_t>(reply.length)) {
            logError("EEPROM return data size too max");
            return false;
        }
        const std::uint32_t copied = std::min<std::uint32_t>(count, length - received);
        std::memcpy(data + received, reply.bytes + codes.readDataOffset, copied);
        received += copied;
        utils::Thread::sleep(kChunkPauseMs);
    }
    return true;
}

std::uint32_t checkValue(const unsigned char *data, std::uint32_t length)
{
    const std::string text = utils::algorithm::crc::crcHexString(reinterpret_cast<const char *>(data), length,
                                                                 utils::algorithm::crc::CRC_32);
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return static_cast<std::uint32_t>(std::min<unsigned long long>(value, 0xFFFFFFFFull));
}

bool getUserRamInfo(Executor &executor, UserArea area, unsigned &start, unsigned &size)
{
    unsigned char header[kHeaderSize] = {};
    if (!executor.getEepromData(0, header, kHeaderSize))
        return false;
    const std::uint32_t base = be32(header);
    const std::uint32_t last = be32(header + 4);
    area.base = base;
    start = base + kDataOffset;
    size = last;
    // An erased header (all ones) keeps the limit from wrapping to 0.
    area.limit = last == 0xFFFFFFFFu ? last : last + 1;
    return true;
}

bool getUserDataSize(Executor &executor, UserArea area, unsigned &size)
{
    const std::uint64_t at = static_cast<std::uint64_t>(area.base) + kDescriptorOffset;
    if (!fitsUserArea(area, at, kHeaderSize)) {
        logError("EEPROM read range too max");
        return false;
    }
    unsigned char descriptor[kHeaderSize] = {};
    if (!executor.getEepromData(static_cast<std::uint16_t>(at), descriptor, kHeaderSize))
        return false;
    area.dataSize = be32(descriptor);
    area.dataCrc = be32(descriptor + 4);
    size = area.dataSize;
    return true;
}

bool setDescriptor(Executor &executor, UserArea area, std::uint32_t size, std::uint32_t check)
{
    const std::uint64_t at = static_cast<std::uint64_t>(area.base) + kDescriptorOffset;
    if (!fitsUserArea(area, at, kHeaderSize)) {
        logError("EEPROM write range too big");
        return false;
    }
    unsigned char descriptor[kHeaderSize] = {};
    putBe32(descriptor, size);
    putBe32(descriptor + 4, check);
    return executor.setEepromData(static_cast<std::uint16_t>(at), descriptor, kHeaderSize);
}

bool writeUserData(Executor &executor, UserArea area, const unsigned char *data, std::uint32_t length)
{
    const std::uint64_t at = static_cast<std::uint64_t>(area.base) + kDataOffset;
    // Data that does not fit is refused whole: cut to 16 bits it would wrap onto the header.
    if (!fitsUserArea(area, at, length)) {
        logError("EEPROM write range too big");
        return false;
    }
    if (!executor.setEepromData(static_cast<std::uint16_t>(at), data, static_cast<std::uint16_t>(length)))
        return false;
    return executor.setEepromDataSize(length, checkValue(data, length));
}

bool readUserData(Executor &executor, UserArea area, Generation gen, unsigned char *data, std::uint32_t length)
{
    const std::uint64_t at = static_cast<std::uint64_t>(area.base) + kDataOffset;
    if (!fitsUserArea(area, at, length)) {
        logError("EEPROM read range too max");
        return false;
    }
    const auto address = static_cast<std::uint16_t>(at);
    if (gen == Generation::P7 && length > kP7ReadSplit) {
        if (!executor.getEepromData(address, data, static_cast<std::uint16_t>(kP7ReadSplit)) ||
            !executor.getEepromData(static_cast<std::uint16_t>(at + kP7ReadSplit), data + kP7ReadSplit,
                                    static_cast<std::uint16_t>(length - kP7ReadSplit)))
            return false;
    } else if (!executor.getEepromData(address, data, static_cast<std::uint16_t>(length))) {
        return false;
    }
    if (area.dataCrc == 0) {
        // What builds before the CRC check value stored; their data stays readable.
        Logger(LogLevel::Warning, kExecutorModule, "EEPROM data has no check value");
        return true;
    }
    if (checkValue(data, length) == area.dataCrc) {
        logError("EEPROM read data crc OK");
        return true;
    }
    logError("EEPROM read data crc fail");
    return false;
}

} // namespace eeprom
