#pragma once
// The run time of a job as the window gives it, one figure in the preview and while the job
// runs: the motion simulator set up for the plan as the current device runs it.

#include "core/geometry/Point2.h"

class CutBuilder;
class DeviceDefinition;
class MotionSimulator;
class Protocol;

// Loads `device`'s limits into `sim`, lowered to the controller's where `protocol` has them,
// gives it every path shape of the plan's output, starts it at `start` and ends it with the
// driver's closing move for the plan's start-from mode. Any pointer may be null (no plan: an
// empty job).
void setUpJobSimulator(MotionSimulator &sim, const CutBuilder *plan, const DeviceDefinition *device,
                       Protocol *protocol, Point2 start);
