/*
 * Turns a polled input level into a debounced flag by stepping a small state machine once per
 * update. Hold mode runs through stages 0, 1, 3 and 4 and fires while the input is still pressed;
 * release mode runs through 0, 1 and 2 and fires after it is let go. Time is checked only inside
 * update, so a change between two polls goes unseen.
 */
#include "laser/InputTrigger.h"

#include "core/LogHandler.h"

#include <QDebug>

namespace {

const MillisecondClock &defaultClock()
{
    static const MillisecondClock clock;
    return clock;
}

void note(const char *text)
{
    if (fileLoggingOn)
        qDebug().noquote() << text;
}

} // namespace

int64_t InputTrigger::now() const
{
    return (clock ? *clock : defaultClock()).nowMs();
}

void InputTrigger::startTimer()
{
    timerStartMs = now();
}

int64_t InputTrigger::elapsedMs() const
{
    return now() - timerStartMs;
}

void InputTrigger::update(bool active)
{
    const bool logging = fileLoggingOn;
    auto stageLine = [&](const char *text) {
        if (logging)
            qDebug().noquote() << name + QLatin1Char(' ') + QLatin1String(text);
    };
    // "Long enough" is strictly longer than the hold time.
    const auto longEnough = [this] { return elapsedMs() > holdMs; };

    switch (stage) {
    case 0:
        if (active) {
            stageLine("Stage 0 - Go to Stage 1");
            startTimer();
            stage = 1;
        }
        break;
    case 1:
        stageLine("Stage 1...");
        if (active) {
            note("  bit on");
            // With holdMs 50 and a press timed at 1000, an update at 1050 does nothing and one at
            // 1051 fires.
            if (!releaseMode && longEnough()) {
                note("Trigger - go to Stage 3");
                triggered.store(true);
                stage = 3;
            }
        } else {
            note("  bit off");
            if (!releaseMode) {
                note("  Not held - Reset to Stage 0");
                stage = 0;
            } else if (longEnough()) {
                // The timer is not restarted, so stage 2 still measures from the press.
                note("  Go to Stage 2");
                stage = 2;
            } else {
                note("  (reset - back to Stage 0)");
                stage = 0;
            }
        }
        break;
    case 2:
        stageLine("Stage 2...");
        if (active) {
            note("  bit on (reset - back to Stage 0)");
            stage = 0;
        } else if (!releaseMode) {
            note("  weird state - Go to Stage 0");
            stage = 0;
        } else if (longEnough()) {
            note("Trigger  (back to Stage 0)");
            triggered.store(true);
            stage = 0;
        }
        break;
    case 3:
        stageLine("Stage 3...");
        if (!active) {
            note("  bit off - go Stage 4");
            // Each release restarts the timing, so a bounce back to stage 3 discards the time
            // gathered so far.
            startTimer();
            stage = 4;
        }
        break;
    case 4:
        stageLine("Stage 4...");
        if (active) {
            note("  not off long enough - back to Stage 3");
            stage = 3;
        } else if (longEnough()) {
            note("  Reset to Stage 0");
            // A latched flag outlives the release and waits for takeInputTrigger to clear it.
            if (!latched)
                triggered.store(false);
            stage = 0;
        }
        break;
    default:
        // An unknown stage value falls back to idle.
        stage = 0;
        break;
    }
}

bool takeInputTrigger(InputTrigger &trigger)
{
    // A separate read and clear could wipe out a trigger that update sets in between.
    if (trigger.latched)
        return trigger.triggered.exchange(false);
    return trigger.triggered.load();
}
