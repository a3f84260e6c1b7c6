#include "laser/TrackedPosition.h"

#include "core/AppGlobals.h"

#include <QObject>

namespace {

AxisPosition only(OptionalFloat AxisPosition::*axis, float value)
{
    AxisPosition p;
    (p.*axis).value = value;
    (p.*axis).valid = true;
    return p;
}

} // namespace

bool updateTrackedPositionXY(const AxisPosition &position, bool absolute, QObject *sender)
{
    ToolState *state = appGlobals.toolModel.state();
    AxisPosition machine = state->positionOf(PositionSpace::Machine);
    AxisPosition work = state->positionOf(PositionSpace::Work);
    // An absent axis of the record leaves the stored value; a relative axis needs both values.
    const AxisPosition record = absolute ? position : AxisPosition::sum(machine, position);
    // Stored as machine and work position alike: these controllers report one position.
    state->setPosition(record, sender);
    const bool machineChanged =
        AxisPosition::assignChanged(machine, state->positionOf(PositionSpace::Machine));
    const bool workChanged = AxisPosition::assignChanged(work, state->positionOf(PositionSpace::Work));
    return machineChanged || workChanged;
}

bool updateTrackedPositionX(float x, bool absolute, QObject *sender)
{
    return updateTrackedPositionXY(only(&AxisPosition::x, x), absolute, sender);
}

bool updateTrackedPositionY(float y, bool absolute, QObject *sender)
{
    return updateTrackedPositionXY(only(&AxisPosition::y, y), absolute, sender);
}

bool updateTrackedPositionZAxis(float z, bool absolute, QObject *sender)
{
    return updateTrackedPositionXY(only(&AxisPosition::z, z), absolute, sender);
}

bool updateTrackedPositionZ(float u, bool absolute, QObject *sender)
{
    return updateTrackedPositionXY(only(&AxisPosition::u, u), absolute, sender);
}
