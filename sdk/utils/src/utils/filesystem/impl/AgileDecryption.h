#pragma once

// Opens a password-protected Office Open XML package: the compound file holds the
// EncryptionInfo and EncryptedPackage streams, and ECMA-376 agile encryption (password key
// encryptor, AES in CBC mode) gives back the plain .zip bytes. Any other kind of encryption,
// a wrong password or a damaged file throws std::runtime_error with the reason.

#include <string>

namespace utils {

std::string decryptAgilePackage(const std::string &file, const std::string &password);

} // namespace utils
