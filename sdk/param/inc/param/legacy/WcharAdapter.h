#pragma once

// Converts arrays of wide characters between the 4-byte units of this platform and the 2-byte
// UTF-16 units of the legacy streams, unit by unit: narrowing keeps the low 16 bits (no
// surrogate pairs are formed), widening pads with zeros. The one-argument forms write into
// the adapter's own buffer, valid until its next conversion.

#include "param_export.h"

#include <cstddef>
#include <memory>

class PARAM_EXPORT WcharAdapter
{
public:
    static constexpr std::size_t kFirstCapacity = 512;

    WcharAdapter();
    WcharAdapter(const WcharAdapter &other);
    WcharAdapter &operator=(const WcharAdapter &other);
    ~WcharAdapter();

    // count 4-byte units at src into 2-byte units at dst, after clearing dst over dstLen.
    // Answers the bytes written, or the largest size_t when src or dst is null or dstLen is
    // too small (dst then stays as it was).
    std::size_t Linux2Win(const void *src, std::size_t count, void *dst, std::size_t dstLen);
    // count 2-byte units into 4-byte units, the same way.
    std::size_t Win2Linux(const void *src, std::size_t count, void *dst, std::size_t dstLen);
    // The same into the adapter's buffer, grown by doubling when too small; null for a null src.
    const char *Linux2Win(const void *src, std::size_t count);
    const char *Win2Linux(const void *src, std::size_t count);

    std::size_t bufferCapacity() const { return capacity; }

private:
    bool makeRoom(std::size_t needed);

    std::size_t capacity = kFirstCapacity;
    std::unique_ptr<char[]> buffer;
};
