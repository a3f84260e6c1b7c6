#pragma once
// Stand-in for the multimedia timer-period functions (timeBeginPeriod, timeEndPeriod).
// Linux has no process-global timer period to raise, so the loaded functions succeed
// and do nothing. Either pointer may be null ("missing"); callers skip the call then.

#include <cstdint>

// Returns 0 on success, like the functions it stands in for.
using TimerPeriodFunction = std::uint32_t (*)(std::uint32_t periodMs);

// Looks the two functions up; a missing one leaves its pointer null.
void loadTimerFunctions();
// Forgets both functions.
void unloadTimerFunctions();

TimerPeriodFunction timeBeginPeriodFunction();
TimerPeriodFunction timeEndPeriodFunction();

// Replaces the two functions (null for missing); lets tests watch the calls.
void setTimerFunctions(TimerPeriodFunction begin, TimerPeriodFunction end);
