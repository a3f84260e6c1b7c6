#pragma once
// Debounces one digital input of a galvo controller (foot switch, buttons, door switch) into
// trigger events. The galvo worker owns one per input and calls update on every status
// poll; the driver asks takeInputTrigger from any thread.

#include "core/MillisecondClock.h"

#include <QString>

#include <atomic>
#include <cstdint>

struct InputTrigger
{
    // Advances the machine with the input's current level (true = pressed, door open).
    // Worker thread only.
    void update(bool active);
    // Milliseconds since the press (or the release) that started the current timing.
    int64_t elapsedMs() const;

    // Not owned; null reads the process's default clock.
    const MillisecondClock *clock = nullptr;
    int64_t timerStartMs = 0;
    int32_t holdMs = 0;
    // 0 idle, 1 pressed (timing the press), 2 released after a long press (release mode),
    // 3 triggered and still held (hold mode), 4 released after a trigger (timing the release).
    uint8_t stage = 0;
    bool releaseMode = false; // fire on the release after a long press, not while held
    bool latched = false;     // the flag is an event the first query consumes, not a level
    // The one field both threads touch.
    std::atomic<bool> triggered{false};
    QString name;

private:
    void startTimer();
    int64_t now() const;
};

// The trigger flag; a latched flag that was set is cleared in the same atomic step.
bool takeInputTrigger(InputTrigger &trigger);
