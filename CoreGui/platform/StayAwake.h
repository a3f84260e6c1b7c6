#pragma once
// Stand-in for the thread execution-state request that keeps the system from sleeping.
// On Linux the request is accepted and does nothing; a desktop session that wants it
// honoured would take a logind "sleep" inhibitor here.

#include <cstdint>

namespace ExecutionState {
inline constexpr std::uint32_t Continuous = 0x80000000u;
inline constexpr std::uint32_t SystemRequired = 0x00000001u;
inline constexpr std::uint32_t AwayModeRequired = 0x00000040u;
} // namespace ExecutionState

// Returns false when the system refuses the request.
using ExecutionStateFunction = bool (*)(std::uint32_t flags);

bool requestExecutionState(std::uint32_t flags);

// Replaces the request function (null restores the default); lets tests refuse requests.
void setExecutionStateFunction(ExecutionStateFunction function);
