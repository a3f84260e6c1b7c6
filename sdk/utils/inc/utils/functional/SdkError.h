#pragma once

// The one result code of every SDK operation that can fail. No exception crosses an SDK
// library's boundary: each operation answers one of these values, and the flat interface hands
// them on as plain integers.
//
// 0 is success and 1 a failed system or library call (its cause stays in the object's last
// system error). Every other value carries a group in bits 16-31, the kind of failure, and a
// number within the group in bits 0-15.

#include <cstdint>

enum class SdkError : std::uint32_t {
    Success = 0,
    Failed = 1,

    // 0x0010: a platform service could not be started
    StartupFailed = 0x100000,
    StartupUnavailable = 0x100001,

    // 0x0020: a wait or transfer ended without its result
    Timeout = 0x200001,
    Aborted = 0x200002,

    // 0x0021: an argument was rejected
    InvalidArgument = 0x210001,
    InvalidValue = 0x210004,

    // 0x0022: range, memory and input/output failures
    OutOfRange = 0x220000,
    OutOfMemory = 0x220001,
    WriteFailed = 0x220003,
    ReadFailed = 0x220004,
    Busy = 0x220007,

    // 0x0023: not ready, not present or not supported
    NotInitialized = 0x230000,
    NotStarted = 0x230001,
    NotSupported = 0x230002,
    NotFound = 0x230003,
    NotOpen = 0x230004,
    LoadFailed = 0x230005,
    NotRegistered = 0x230006,
    ConnectionClosed = 0x230008,

    // 0x0024: already in the state or holding the key asked for
    AlreadyExists = 0x240000,
    Duplicate = 0x240001,
    AlreadyRegistered = 0x240007,
    AlreadyStarted = 0x240008,

    // 0x0026: the object's type or mode does not allow the operation
    WrongMode = 0x260000,
    TypeMismatch = 0x260001,

    // 0x0027: something could not be opened or parsed
    OpenFailed = 0x270000,
    ParseFailed = 0x270001,

    // 0x0028: the data stream has nothing (more) to give
    EndOfData = 0x280001,
    TryAgain = 0x280002,

    // 0x0030: the board link
    NotConnected = 0x300002,
};

namespace utils {

constexpr unsigned kSdkErrorGroupShift = 16;
constexpr std::uint32_t kSdkErrorNumberMask = 0xFFFFu;

// The kind of failure: bits 16-31 of the code (0 for Success and Failed).
constexpr std::uint16_t errorGroup(SdkError code)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) >> kSdkErrorGroupShift);
}

// The number of the code within its group: bits 0-15.
constexpr std::uint16_t errorNumber(SdkError code)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) & kSdkErrorNumberMask);
}

constexpr bool succeeded(SdkError code)
{
    return code == SdkError::Success;
}

} // namespace utils
