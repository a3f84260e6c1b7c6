/*
 * Converts text between 4-byte and 2-byte units by copying the low two bytes of each unit. The
 * four-argument conversions fill a caller's buffer and return the bytes written; the two-argument
 * ones size the object's own buffer through makeRoom, call the former and return a pointer into
 * it. That pointer's contents last until the next such conversion, an assignment or the object's
 * end.
 */
#include "param/legacy/WcharAdapter.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kWinUnit = 2;     // UTF-16 code unit of the legacy streams
constexpr std::size_t kLinuxUnit = 4;   // wchar_t here
constexpr std::size_t kFailed = SIZE_MAX;

// Keeps count * 4 from wrapping; the limit for the wider unit covers the 2-byte products too.
bool tooMany(std::size_t count)
{
    return count > SIZE_MAX / kLinuxUnit;
}

} // namespace

WcharAdapter::WcharAdapter()
    : buffer(new char[kFirstCapacity]())
{
}

WcharAdapter::WcharAdapter(const WcharAdapter &other)
    : capacity(other.capacity)
    , buffer(new char[other.capacity])
{
    std::memcpy(buffer.get(), other.buffer.get(), capacity);
}

WcharAdapter &WcharAdapter::operator=(const WcharAdapter &other)
{
    if (this != &other) {
        // Allocated before anything is replaced, so a throwing new leaves this object as it was.
        std::unique_ptr<char[]> copy(new char[other.capacity]);
        std::memcpy(copy.get(), other.buffer.get(), other.capacity);
        buffer = std::move(copy);
        capacity = other.capacity;
    }
    return *this;
}

WcharAdapter::~WcharAdapter() = default;

std::size_t WcharAdapter::Linux2Win(const void *src, std::size_t count, void *dst, std::size_t dstLen)
{
    // tooMany has to come before the product in the length test. Failure is SIZE_MAX because 0 is
    // a valid result for a count of 0.
    if (src == nullptr || dst == nullptr || tooMany(count) || dstLen < kWinUnit * count) return kFailed;
    std::memset(dst, 0, dstLen);
    const auto *in = static_cast<const unsigned char *>(src);
    auto *out = static_cast<unsigned char *>(dst);
    // Bytes 0 and 1 of each little-endian unit: a character above U+FFFF loses its upper bits.
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * kWinUnit, in + i * kLinuxUnit, kWinUnit);
    return kWinUnit * count;
}

std::size_t WcharAdapter::Win2Linux(const void *src, std::size_t count, void *dst, std::size_t dstLen)
{
    if (src == nullptr || dst == nullptr || tooMany(count) || dstLen < kLinuxUnit * count) return kFailed;
    // Supplies the upper two bytes of each wide unit, which the loop never writes. Surrogate pairs
    // stay two separate units.
    std::memset(dst, 0, dstLen);
    const auto *in = static_cast<const unsigned char *>(src);
    auto *out = static_cast<unsigned char *>(dst);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * kLinuxUnit, in + i * kWinUnit, kWinUnit);
    return kLinuxUnit * count;
}

// Doubles until the request fits, for example 16 to 32 to 64 for 50 bytes; old contents are
// dropped, not carried over.
bool WcharAdapter::makeRoom(std::size_t needed)
{
    if (capacity < needed) {
        std::size_t grown = capacity;
        do {
            if (grown > SIZE_MAX / 2) return false;
            grown *= 2;
        } while (grown < needed);
        buffer.reset();
        buffer.reset(new char[grown]);
        capacity = grown;
    }
    std::memset(buffer.get(), 0, capacity);
    return true;
}

const char *WcharAdapter::Linux2Win(const void *src, std::size_t count)
{
    if (src == nullptr || tooMany(count) || !makeRoom(kWinUnit * count)) return nullptr;
    Linux2Win(src, count, buffer.get(), capacity);
    return buffer.get();
}

const char *WcharAdapter::Win2Linux(const void *src, std::size_t count)
{
    if (src == nullptr || tooMany(count) || !makeRoom(kLinuxUnit * count)) return nullptr;
    Win2Linux(src, count, buffer.get(), capacity);
    return buffer.get();
}
