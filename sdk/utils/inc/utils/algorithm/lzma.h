#pragma once

// Self-describing LZMA blocks for the parameter documents: the five LZMA property bytes, the
// uncompressed length as 8 little-endian bytes, the raw stream without an end marker, and five
// zero bytes. The strings are byte containers.

#include "utils_export.h"

#include <cstdint>
#include <string>

namespace utils::algorithm::lzma {

// The block of the bytes (dictionary 4096 bytes, lc 3, lp 0, pb 2, fast mode); empty on failure.
UTILS_EXPORT std::string compress(const unsigned char *data, std::uint64_t length);

// The bytes of a block; empty for anything that is not a whole block, and for a block of no
// bytes. Bytes after the stream are ignored. The length field is not trusted with memory: the
// output grows only as the stream produces bytes.
UTILS_EXPORT std::string decompress(const unsigned char *data, std::uint64_t length);

} // namespace utils::algorithm::lzma
