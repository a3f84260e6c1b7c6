#pragma once
// When a connection's worker may try its link again. The first few attempts after a working
// link, or after a new target, follow each other quickly; after that at most one starts every
// kSlowIntervalMs, so a controller that is off or refuses is neither hammered nor fills the
// log. A value owned by the connection, so that it outlives the workers it serves; times are
// milliseconds on one monotonic clock that the caller reads.

#include <cstdint>

class ReconnectBackoff
{
public:
    // Failed attempts in a row that still follow each other at the quick interval.
    static constexpr int32_t kQuickAttempts = 3;
    static constexpr int32_t kSlowIntervalMs = 2000;
    // A link that dropped sooner than this after opening counts as one more failed attempt:
    // a peer that accepts and closes at once is retried as slowly as one that refuses.
    static constexpr int32_t kSteadyLinkMs = 2000;

    explicit ReconnectBackoff(int32_t quickIntervalMs);

    // The least time between the starts of two attempts once `failuresInARow` attempts have
    // failed.
    static int32_t intervalMs(int32_t failuresInARow, int32_t quickIntervalMs);

    // How long the next attempt must still wait at `nowMs`; 0 when it may start now.
    int32_t waitMs(int64_t nowMs) const;
    void attemptStarted(int64_t nowMs);
    void attemptFailed();
    void linkOpened(int64_t nowMs);
    void linkLost(int64_t nowMs);
    // The owner closed a link that was open: no failure of the link's.
    void linkClosed();
    // A new target: the next attempt starts at once and the quick ones come again.
    void reset();

    int32_t failuresInARow() const { return failures; }

private:
    int32_t quickIntervalMs;
    int32_t failures = 0;
    bool attempted = false;
    int64_t lastAttemptMs = 0;
    int64_t openedMs = 0;
};
