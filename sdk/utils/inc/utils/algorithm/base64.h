#pragma once

// RFC 4648 base64 without line breaks. Decoding stops, without error, at the first "=" or the
// first character outside the alphabet. The strings are byte containers.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

namespace utils::algorithm::base64 {

// 4 * ceil(n / 3).
UTILS_EXPORT std::uint64_t encodeResultLen(std::uint64_t n);
// 3n / 4 less one per trailing "=" (at most two); 0 when n is 0 or not a multiple of 4.
UTILS_EXPORT std::uint64_t decodeResultLen(const char *text, std::uint64_t n);

UTILS_EXPORT std::string encode(const unsigned char *data, std::uint64_t length);
UTILS_EXPORT std::string encode(const char *data, std::uint64_t length);
UTILS_EXPORT std::string encode(const std::string &bytes);

// With out null, a size probe: outLength becomes the needed size, and the answer is
// ParseFailed when that is 0. With a buffer smaller than needed: OutOfMemory, outLength set to
// the needed size. Otherwise decodes into out, writing at most outLength bytes.
UTILS_EXPORT SdkError decode(const char *text, std::uint64_t n, void *out, std::uint64_t &outLength);
// decodeResultLen bytes, those past an early stop left 0; empty on failure.
UTILS_EXPORT std::string decode(const char *text, std::uint64_t n);
UTILS_EXPORT std::string decode(const std::string &text);

} // namespace utils::algorithm::base64
