#pragma once

// Starting and stopping the utility library's process-wide services: the log service, the
// error handler, the system details, the single-instance name, the code-page table, WinSock,
// GDI+, the precise sleep and the task scheduler, in that order; unload stops them in reverse.

#include "utils_export.h"
#include "utils/InitParam.h"
#include "utils/functional/SdkError.h"

#include <string>

namespace utils {

// The code of the first step that fails, or 0. A failed step leaves the steps before it up.
UTILS_EXPORT SdkError load(InitParam param);
// From here on no line is written; load may run again.
UTILS_EXPORT void unload();

namespace debug {

// The calling thread's call stack, one frame a line.
UTILS_EXPORT std::string getStacktrace();

} // namespace debug

} // namespace utils
