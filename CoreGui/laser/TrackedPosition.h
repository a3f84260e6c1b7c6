#pragma once
// Updates of the machine position the tool state holds, for drivers whose controller does not
// report its position after a move: the driver tells the tool state where the move ended.
// Absolute replaces each given axis; relative adds each given axis to a known current value
// (an axis the state does not know stays unknown). Each answers whether the stored position
// changed, which is also when ToolState::updated was emitted. Any thread.

#include "core/ToolModel.h"

class QObject;

bool updateTrackedPositionXY(const AxisPosition &position, bool absolute,
                             QObject *sender = nullptr);
bool updateTrackedPositionX(float x, bool absolute, QObject *sender = nullptr);
bool updateTrackedPositionY(float y, bool absolute, QObject *sender = nullptr);
bool updateTrackedPositionZAxis(float z, bool absolute, QObject *sender = nullptr);
// The fourth axis (U, or A on a G-code controller).
bool updateTrackedPositionZ(float u, bool absolute, QObject *sender = nullptr);
