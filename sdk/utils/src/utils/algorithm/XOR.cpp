#include "utils/algorithm/XOR.h"

namespace utils::algorithm::XOR {

char *encode(char *data, std::uint64_t length, const char *key, std::uint64_t keyLength)
{
    // An empty key has no byte to combine with: the data stays as it is.
    if (data == nullptr || key == nullptr || keyLength == 0)
        return data;
    std::uint64_t k = 0;
    for (std::uint64_t i = 0; i < length; ++i) {
        data[i] = static_cast<char>(data[i] ^ key[k]);
        if (++k == keyLength)
            k = 0;
    }
    return data;
}

std::string &encode(std::string &text, const char *key, std::uint64_t keyLength)
{
    encode(text.data(), text.size(), key, keyLength);
    return text;
}

std::string encode(const std::string &text, const char *key, std::uint64_t keyLength)
{
    std::string copy = text;
    encode(copy, key, keyLength);
    return copy;
}

std::string encode(const char *data, std::uint64_t length, const char *key, std::uint64_t keyLength)
{
    if (data == nullptr || length == 0)
        return {};
    std::string copy(data, length);
    encode(copy, key, keyLength);
    return copy;
}

char *decode(char *data, std::uint64_t length, const char *key, std::uint64_t keyLength)
{
    return encode(data, length, key, keyLength);
}

std::string &decode(std::string &text, const char *key, std::uint64_t keyLength)
{
    return encode(text, key, keyLength);
}

std::string decode(const std::string &text, const char *key, std::uint64_t keyLength)
{
    return encode(text, key, keyLength);
}

std::string decode(const char *data, std::uint64_t length, const char *key, std::uint64_t keyLength)
{
    return encode(data, length, key, keyLength);
}

} // namespace utils::algorithm::XOR
