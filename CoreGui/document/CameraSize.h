#pragma once
// The calibration size a camera record keeps in its device's Settings ("cameraSizeX",
// "cameraSizeY"), checked before it becomes a pair of ints.

class DeviceDefinition;
class QJsonValue;

// A side is taken only as a number from 0 (none stored) to this many pixels, more than any
// camera sensor has.
inline constexpr int kMaxCameraSide = 65535;

// The whole pixels (truncated) that `value` gives for one side, 0 when it is no number;
// false, `side` untouched, for a number out of range or not finite.
bool cameraSizeSide(const QJsonValue &value, int &side);

// Removes both sides from the device's Settings when either is out of range, with a warning in
// its readWarnings naming the device and the value.
void dropCameraSizeOutOfRange(DeviceDefinition &device);
