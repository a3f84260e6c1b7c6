#include "utils/platform/PowerRequest.h"

namespace utils::platform {

namespace {

// A thread starts with the continuous state and no request.
thread_local std::uint32_t t_state = kExecutionContinuous;

} // namespace

std::uint32_t setThreadExecutionState(std::uint32_t state)
{
    const std::uint32_t previous = t_state;
    t_state = state;
    return previous;
}

std::uint32_t threadExecutionState()
{
    return t_state;
}

} // namespace utils::platform
