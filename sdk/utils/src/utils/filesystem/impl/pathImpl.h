#pragma once

// The record behind utils::path, and the strict text crossings the file code shares: narrow
// text must be valid UTF-8 and wide text valid UTF-16, or the crossing fails.

#include <boost/filesystem/path.hpp>

#include <string>

namespace utils {

struct pathImpl
{
    std::u16string text;
};

namespace fsimpl {

// False when the bytes are not valid UTF-8; out is then untouched.
bool utf8ToUtf16Strict(const char *data, std::size_t len, std::u16string &out);
// False when the units hold a lone surrogate; out is then untouched.
bool utf16ToUtf8Strict(const char16_t *data, std::size_t len, std::string &out);

// The empty text when the crossing fails.
std::u16string fromUtf8(const std::string &text);
std::string toUtf8(const std::u16string &text);

// The name the file system is given: UTF-8 with every '\' turned into '/'.
boost::filesystem::path systemPath(const std::u16string &text);

} // namespace fsimpl
} // namespace utils
