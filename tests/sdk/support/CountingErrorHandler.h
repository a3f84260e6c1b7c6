#pragma once

// The process-wide error handler for one test: started as utils::load would start it, given a
// fixed answer, and counting the codes it is asked about. Stopped again on destruction, so a
// test without one sees the library before start-up.

#include "utils/ErrorHandle.h"
#include "utils/InitParam.h"

#include <vector>

namespace utils {

// The private start and stop of the shared instance, as utils::load and unload reach them.
struct ErrorHandleSwitch
{
    static SdkError load() { return ErrorHandle::load(InitParam()); }
    static void unload() { ErrorHandle::unload(); }
};

} // namespace utils

namespace sdktest {

class CountingErrorHandler
{
public:
    explicit CountingErrorHandler(utils::ErrorResponseType answer)
    {
        utils::ErrorHandleSwitch::load();
        utils::ErrorHandle::instance()->setErrorHandler(
            [this, answer](SdkError code, EnumFlags<utils::ErrorResponseType> allowed) {
                codes.push_back(code);
                allowedSets.push_back(allowed.toByte());
                return answer;
            });
    }
    ~CountingErrorHandler() { utils::ErrorHandleSwitch::unload(); }
    CountingErrorHandler(const CountingErrorHandler &) = delete;
    CountingErrorHandler &operator=(const CountingErrorHandler &) = delete;

    int calls() const { return static_cast<int>(codes.size()); }

    std::vector<SdkError> codes;
    std::vector<unsigned> allowedSets;
};

} // namespace sdktest
