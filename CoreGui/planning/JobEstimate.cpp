/*
 * Turns a plan into what the simulator walks: limits first, then the path shapes, the start and
 * the closing move.
 */
#include "planning/JobEstimate.h"

#include "document/shapes/Shape.h"
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"
#include "planning/MotionSimulator.h"

#include <QPointF>

void setUpJobSimulator(MotionSimulator &sim, const CutBuilder *plan, const DeviceDefinition *device,
                       Protocol *protocol, Point2 start)
{
    sim.loadSettings(device);
    MotionSimSettings controller;
    // Must follow the load, which discards limits an earlier controller lowered.
    if (protocol && protocol->ControllerMotionLimits(controller))
        sim.applyControllerLimits(controller);
    // Emptied before the null-plan return, so a reused simulator keeps nothing of its last job.
    sim.items.clear();
    sim.startPoint = start;
    sim.hasFinishPoint = false;
    if (!plan)
        return;
    for (Shape *shape : plan->output)
        if (shape && shape->kind() == ShapeKind::Path)
            sim.items.push_back({shape, shape->cutSetting});
    QPointF finish;
    sim.hasFinishPoint = protocol && protocol->JobFinishPoint(plan->startFrom, QPointF(start.x, start.y), finish);
    sim.finishPoint = sim.hasFinishPoint ? Point2(float(finish.x()), float(finish.y())) : Point2();
}
