#pragma once
// The handshake between a driver operation waiting for an answer and the worker that fetches
// it: the driver clears the flag and waits, the worker stores the answer and sets the flag.
// One per kind of answer, embedded in the worker.

#include <QMutex>

#include <cstdint>

struct ReplyFlag
{
    void set();
    void clear();
    // Answers at once when set; otherwise tests every kPollMs until set or until at least
    // `timeoutMs` have passed, and answers the value then.
    bool wait(int32_t timeoutMs);

    static constexpr int32_t kPollMs = 20;

    QMutex mutex;
    bool value = false;

private:
    bool read();
};
