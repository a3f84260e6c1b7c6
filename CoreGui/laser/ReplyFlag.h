#pragma once
// The handshake between a driver operation waiting for an answer and the worker that fetches
// it: the driver clears the flag and waits, the worker stores the answer and sets the flag.
// One per kind of answer, embedded in the worker.
//
// A driver that gave up waiting must not take that late answer for its next request's: it asks
// with a ticket and waits for that ticket's answer. Every request handed to the worker is
// answered by exactly one set(), in the order asked.

#include <QMutex>

#include <cstdint>

struct ReplyFlag
{
    void set();
    void clear();
    // Answers at once when set; otherwise tests every kPollMs until set or until at least
    // `timeoutMs` have passed, and answers the value then.
    bool wait(int32_t timeoutMs);

    // Clears the flag and numbers the request about to be handed over.
    uint64_t ask();
    // As wait(), but only the set() that answers `ticket` (or a later one) counts.
    bool waitFor(uint64_t ticket, int32_t timeoutMs);

    static constexpr int32_t kPollMs = 20;

    QMutex mutex;
    bool value = false;
    uint64_t asked = 0;
    uint64_t answered = 0;

private:
    bool read();
    bool answeredAt(uint64_t ticket);
};
