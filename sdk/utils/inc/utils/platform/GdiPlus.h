#pragma once

// GDI+ has no counterpart here: start-up succeeds with a token that shut-down takes back.

#include "utils_export.h"

#include <cstdint>

namespace utils::platform {

// 0 on success.
UTILS_EXPORT int gdiplusStartup(std::uintptr_t &token);
UTILS_EXPORT void gdiplusShutdown(std::uintptr_t token);

} // namespace utils::platform
