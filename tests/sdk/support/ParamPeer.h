#pragma once

// A shared library of its own that makes parameter records and hands them out, as the board
// driver and the flat interface do across their library boundaries; the tests check that the
// dynamic types and the records' operations are the same on both sides.

#include "param/pen/PenArray.h"

#define KF_PARAM_PEER_EXPORT __attribute__((visibility("default")))

struct MarkCtrlData;

namespace parampeer {

// A run control whose axisParam holds an MRPara with the given shift.
KF_PARAM_PEER_EXPORT MarkCtrlData *runWithShift(double dx, double dy);
// A run control whose axisParam holds an AxAngleCtrlData.
KF_PARAM_PEER_EXPORT MarkCtrlData *runWithAngleControl();
KF_PARAM_PEER_EXPORT void destroy(MarkCtrlData *run);
// A list of count pens made there, the last one renamed. By value: the list has no virtual
// destructor, so it is never deleted through a pointer.
KF_PARAM_PEER_EXPORT PenArray pens(int count, const char *lastName);

} // namespace parampeer
