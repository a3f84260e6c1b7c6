/*
 * Both pointers start null, so callers get functions only after loading or setting them, and null
 * again after unloading. Each pointer is atomic by itself, while the pair is stored in two steps.
 */
#include "platform/TimerResolution.h"

#include <atomic>

namespace {

std::uint32_t noTimerPeriod(std::uint32_t)
{
    return 0;
}

std::atomic<TimerPeriodFunction> beginFunction{nullptr};
std::atomic<TimerPeriodFunction> endFunction{nullptr};

} // namespace

void loadTimerFunctions()
{
    setTimerFunctions(noTimerPeriod, noTimerPeriod);
}

void unloadTimerFunctions()
{
    setTimerFunctions(nullptr, nullptr);
}

TimerPeriodFunction timeBeginPeriodFunction()
{
    return beginFunction.load();
}

TimerPeriodFunction timeEndPeriodFunction()
{
    return endFunction.load();
}

void setTimerFunctions(TimerPeriodFunction begin, TimerPeriodFunction end)
{
    beginFunction.store(begin);
    endFunction.store(end);
}
