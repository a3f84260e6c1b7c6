#pragma once

// The calling thread's request to keep the system awake, in the flags of Windows'
// SetThreadExecutionState. Nothing here asks the system to stay awake: each thread keeps its
// state, and setting one answers the state before it, so nested requests unwind in reverse.

#include "utils_export.h"

#include <cstdint>

namespace utils::platform {

inline constexpr std::uint32_t kExecutionContinuous = 0x80000000U;
inline constexpr std::uint32_t kExecutionSystemRequired = 0x00000001U;
inline constexpr std::uint32_t kExecutionAwayModeRequired = 0x00000040U;

// Answers the state that was in force.
UTILS_EXPORT std::uint32_t setThreadExecutionState(std::uint32_t state);
UTILS_EXPORT std::uint32_t threadExecutionState();

} // namespace utils::platform
