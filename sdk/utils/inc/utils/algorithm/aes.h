#pragma once

// AES (ECB, CBC and CFB with 128-bit segments) for the parameter documents. These functions
// obfuscate documents, they do not protect them: CBC and CFB start from one fixed
// initialisation vector, so equal plaintexts give equal ciphertexts; a short key is padded
// with zero bytes; nothing authenticates the result, and a wrong key decrypts to noise.

#include "utils_export.h"

#include <cstdint>
#include <vector>

namespace utils::algorithm::aes {

// The value modulo 3 selects the key size (16, 24, 32 bytes), the value divided by 3 the mode.
enum AESAlgorithm : std::uint32_t {
    AES_128_ECB = 0,
    AES_192_ECB = 1,
    AES_256_ECB = 2,
    AES_128_CBC = 3,
    AES_192_CBC = 4,
    AES_256_CBC = 5,
    AES_128_CFB = 6,
    AES_192_CFB = 7,
    AES_256_CFB = 8,
};

// PKCS#7-padded ciphertext, always a whole number of blocks and at least one; empty for an
// algorithm value above 8. Key bytes past keyLength read as 0; a longer key is cut.
UTILS_EXPORT std::vector<unsigned char> encrypt(AESAlgorithm algorithm, const unsigned char *data,
                                                std::uint64_t length, const unsigned char *key,
                                                std::uint64_t keyLength);

// The plaintext with a matching padding tail removed; empty (and an Error line) for a length
// that is not a multiple of 16, empty for an algorithm above 8 or no data.
UTILS_EXPORT std::vector<unsigned char> decrypt(AESAlgorithm algorithm, const unsigned char *data,
                                                std::uint64_t length, const unsigned char *key,
                                                std::uint64_t keyLength);

} // namespace utils::algorithm::aes
