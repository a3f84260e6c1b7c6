#pragma once

// RFC 1321 MD5 digests as 32 upper-case hexadecimal digits.

#include "utils_export.h"

#include <cstdint>
#include <string>

namespace utils::algorithm::md5 {

// The digest text of the bytes; the empty string (not the empty message's digest) for no bytes.
UTILS_EXPORT std::string md5String(const char *data, std::uint64_t length);
UTILS_EXPORT std::string md5String(const std::string &data);
// The digest text of a file's contents, read through a mapping; the empty string for a null
// path and for a file that is missing, unreadable or empty.
UTILS_EXPORT std::string md5File(const char *path);

} // namespace utils::algorithm::md5
