/*
 * Passes each request through an atomic function pointer that never holds null, so it can be
 * replaced while other threads make requests.
 */
#include "platform/StayAwake.h"

#include <atomic>

namespace {

bool acceptRequest(std::uint32_t)
{
    return true;
}

std::atomic<ExecutionStateFunction> requestFunction{acceptRequest};

} // namespace

bool requestExecutionState(std::uint32_t flags)
{
    return requestFunction.load()(flags);
}

void setExecutionStateFunction(ExecutionStateFunction function)
{
    requestFunction.store(function ? function : acceptRequest);
}
