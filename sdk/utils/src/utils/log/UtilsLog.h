#pragma once

// The utility library's own log lines: module "Utils" and a message that begins with the
// writing source file's name and the statement's line.

#include "utils/log/Logger.h"

namespace utils {

inline constexpr const char *kUtilsLogModule = "Utils";

// The part of a source path after its last '/' or '\'.
constexpr const char *sourceFileName(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

} // namespace utils

// Makes the Logger of one line; more may be appended to it. The format is a string literal.
#define UTILS_LOG(level, format, ...)                                                                  \
    Logger((level), ::utils::kUtilsLogModule, "(%s:%d) " format, ::utils::sourceFileName(__FILE__),    \
           __LINE__ __VA_OPT__(, ) __VA_ARGS__)
