// Protocol-5 board state queries: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

bool Executor5::getDevHeartState(std::uint16_t &counter, bool &alive)
{
    (void)counter;
    (void)alive;
    return false;
}

bool Executor5::getDevState(DevBaseState &state, bool refresh)
{
    state = m_devState;
    return !refresh;
}

bool Executor5::getDevExtState(DevExtState &state, bool refresh)
{
    state = m_devExtState;
    return !refresh;
}

bool Executor5::getAxisStates(const std::vector<AxisSetting> &settings, std::vector<AxisState> &states, bool refresh)
{
    (void)settings;
    (void)states;
    (void)refresh;
    return false;
}

bool Executor5::waitForMoveFinish(std::uint8_t axis)
{
    return Executor::waitForMoveFinish(axis);
}
