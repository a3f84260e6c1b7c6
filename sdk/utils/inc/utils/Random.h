#pragma once

// Uniform random numbers between two bounds, both included, from one process-wide 32-bit
// Mersenne Twister. The generator is seeded once from the system's random device when the
// library loads; draws from several threads take turns on it. min must not exceed max.

#include "utils_export.h"

#include <cstdint>

namespace utils::random {

UTILS_EXPORT std::int16_t rand(std::int16_t min, std::int16_t max);
UTILS_EXPORT std::uint16_t rand(std::uint16_t min, std::uint16_t max);
UTILS_EXPORT std::int32_t rand(std::int32_t min, std::int32_t max);
UTILS_EXPORT std::uint32_t rand(std::uint32_t min, std::uint32_t max);
UTILS_EXPORT std::int64_t rand(std::int64_t min, std::int64_t max);
UTILS_EXPORT std::uint64_t rand(std::uint64_t min, std::uint64_t max);
UTILS_EXPORT float rand(float min, float max);
UTILS_EXPORT double rand(double min, double max);

namespace testing {
// Restarts the generator from a known seed, so tests can compare its words with a reference.
UTILS_EXPORT void reseed(std::uint32_t seed);
} // namespace testing

} // namespace utils::random
