#pragma once

// The process-wide error handler: a caller that meets a failure hands its code and the answers
// it accepts to the handler, which a client may replace; the answer decides whether the caller
// gives up or carries on. The shared instance exists from utils::load to utils::unload.

#include "utils_export.h"
#include "utils/functional/EnumFlags.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace utils {

struct InitParam;
UTILS_EXPORT SdkError load(InitParam param);
UTILS_EXPORT void unload();

enum class ErrorResponseType : std::uint8_t {
    Abort = 1,
    Ignore = 2,
};

class UTILS_EXPORT ErrorHandle
{
public:
    using Handler = std::function<ErrorResponseType(SdkError, EnumFlags<ErrorResponseType>)>;

    ErrorHandle();

    // The shared instance; empty, after an Error line, before load and after unload.
    static std::shared_ptr<ErrorHandle> instance();

    // An empty function puts the default handler (always Abort) back.
    void setErrorHandler(Handler handler);
    // The handler's answer, unchecked against the allowed set.
    ErrorResponseType raiseError(SdkError code, EnumFlags<ErrorResponseType> allowed) const;
    // The handler is called with the empty set; its answer is dropped.
    void raiseWarning(SdkError code) const;

private:
    friend struct ErrorHandleSwitch;
    friend SdkError utils::load(utils::InitParam param);
    friend void utils::unload();

    static SdkError load(InitParam param);
    static void unload();

    Handler m_handler;
};

} // namespace utils
