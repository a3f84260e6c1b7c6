// Protocol-5 extension-axis pulse moves: placeholders until the generation's command set lands.

#include "executor/Executor5.h"

void Executor5::sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float d, float e, std::uint16_t f)
{
    (void)axis;
    (void)a;
    (void)b;
    (void)pulses;
    (void)c;
    (void)d;
    (void)e;
    (void)f;
}

bool Executor5::sendAxisMovePulse(const ExtAxisParArray &axes, std::vector<int> pulses, std::vector<bool> directions)
{
    (void)axes;
    (void)pulses;
    (void)directions;
    return false;
}

bool Executor5::sendAxisMovePulse(const ExtAxisPar &axis, int pulses, bool direction)
{
    (void)axis;
    (void)pulses;
    (void)direction;
    return false;
}
