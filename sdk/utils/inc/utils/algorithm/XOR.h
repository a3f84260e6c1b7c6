#pragma once

// Repeating-key XOR: byte i is XORed with key byte i mod keyLength. Applying the same key
// twice restores the data, so decode is the same operation as encode. An empty key leaves
// the data unchanged.

#include "utils_export.h"

#include <cstdint>
#include <string>

namespace utils::algorithm::XOR {

// In place; returns data.
UTILS_EXPORT char *encode(char *data, std::uint64_t length, const char *key, std::uint64_t keyLength);
// In place; returns text.
UTILS_EXPORT std::string &encode(std::string &text, const char *key, std::uint64_t keyLength);
UTILS_EXPORT std::string encode(const std::string &text, const char *key, std::uint64_t keyLength);
UTILS_EXPORT std::string encode(const char *data, std::uint64_t length, const char *key, std::uint64_t keyLength);

UTILS_EXPORT char *decode(char *data, std::uint64_t length, const char *key, std::uint64_t keyLength);
UTILS_EXPORT std::string &decode(std::string &text, const char *key, std::uint64_t keyLength);
UTILS_EXPORT std::string decode(const std::string &text, const char *key, std::uint64_t keyLength);
UTILS_EXPORT std::string decode(const char *data, std::uint64_t length, const char *key, std::uint64_t keyLength);

} // namespace utils::algorithm::XOR
