#pragma once

// The value forms of the codec for the library's own callers: the text, or an empty one when
// the conversion fails (the conversion has logged why).

#include "utils/string/codec.h"

namespace utils::codec {

inline std::string unicode2Utf8(const std::u16string &src)
{
    std::string out;
    return unicode2Utf8(src.data(), src.size(), out) == SdkError::Success ? out : std::string();
}

inline std::u16string utf82Unicode(const char *data, std::size_t len)
{
    std::u16string out;
    return utf82Unicode(data, len, out) == SdkError::Success ? out : std::u16string();
}

inline std::u16string utf82Unicode(const std::string &src)
{
    return utf82Unicode(src.data(), src.size());
}

inline std::u16string gbk2Unicode(const char *data, std::size_t len)
{
    std::u16string out;
    return gbk2Unicode(data, len, out) == SdkError::Success ? out : std::u16string();
}

inline std::string unicode2Gbk(const std::u16string &src)
{
    std::string out;
    return unicode2Gbk(src.data(), src.size(), out) == SdkError::Success ? out : std::string();
}

} // namespace utils::codec
