#pragma once

// The check every output format of the library passes before it is used.

namespace utils {

// Whether every conversion of an output format is one the C standard defines, with a length
// modifier that fits it; %n, positional arguments and the C library's extensions are not.
bool isValidPrintFormat(const char *format);

} // namespace utils
