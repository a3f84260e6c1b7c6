// Protocol-7 board state queries: placeholders until the generation's command set lands.

#include "executor/Executor7.h"

bool Executor7::getDevHeartState(std::uint16_t &counter, bool &alive)
{
    (void)counter;
    (void)alive;
    return false;
}

bool Executor7::getDevState(DevBaseState &state, bool refresh)
{
    state = m_devState;
    return !refresh;
}

bool Executor7::getDevExtState(DevExtState &state, bool refresh)
{
    state = m_devExtState;
    return !refresh;
}

bool Executor7::getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states, bool refresh)
{
    (void)settings;
    (void)states;
    (void)refresh;
    return false;
}
