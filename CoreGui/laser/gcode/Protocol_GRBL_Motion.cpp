// Zeroing an axis of the work coordinates on the GRBL family: "G10 L20 P1" sets G54 so that
// the head's position becomes 0 on that axis.

#include "laser/gcode/Protocol_GRBL.h"

namespace {

constexpr int kLastZeroAxis = 2; // X, Y and Z
constexpr int kSmallJob = 1;     // SendJob flag of a small job

} // namespace

bool Protocol_GRBL::ZeroAxis(int axis)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (axis < 0 || axis > kLastZeroAxis)
        return false;
    // The user's X is the controller's Y when the output axes are swapped.
    if (swapXY && axis < 2)
        axis = 1 - axis;
    QByteArray t("G10 L20 P1 ");
    t.append(static_cast<char>('X' + axis)).append('0');
    return SendJob(t, QString(), kSmallJob) == kJobSent;
}
