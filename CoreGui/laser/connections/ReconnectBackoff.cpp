/*
 * Works out the wait before the next attempt from the last start and the failures in a row.
 * Opening a link does not clear the count; holding it for kSteadyLinkMs, or closing it on purpose,
 * does.
 */
#include "laser/connections/ReconnectBackoff.h"

#include <algorithm>

ReconnectBackoff::ReconnectBackoff(int32_t quickIntervalMs_)
    : quickIntervalMs(std::max<int32_t>(0, quickIntervalMs_))
{
}

int32_t ReconnectBackoff::intervalMs(int32_t failuresInARow, int32_t quickIntervalMs)
{
    return failuresInARow < kQuickAttempts ? quickIntervalMs : kSlowIntervalMs;
}

int32_t ReconnectBackoff::waitMs(int64_t nowMs) const
{
    if (!attempted)
        return 0;
    const int64_t due = lastAttemptMs + intervalMs(failures, quickIntervalMs);
    // With three failures and a last start at 10000, the next is due at 12000: at 10400 the wait
    // is 1600, and from 12000 on it is 0.
    return int32_t(std::clamp<int64_t>(due - nowMs, 0, kSlowIntervalMs));
}

void ReconnectBackoff::attemptStarted(int64_t nowMs)
{
    attempted = true;
    lastAttemptMs = nowMs;
}

void ReconnectBackoff::attemptFailed()
{
    // Saturates well above the quick attempts; only "quick or slow" depends on it.
    failures = std::min(failures + 1, kQuickAttempts + 1);
}

void ReconnectBackoff::linkOpened(int64_t nowMs)
{
    openedMs = nowMs;
}

void ReconnectBackoff::linkLost(int64_t nowMs)
{
    if (nowMs - openedMs < kSteadyLinkMs) {
        attemptFailed();
        return;
    }
    failures = 0;
}

void ReconnectBackoff::linkClosed()
{
    failures = 0;
}

void ReconnectBackoff::reset()
{
    failures = 0;
    attempted = false;
    lastAttemptMs = 0;
    openedMs = 0;
}
