#pragma once
// The motion limits the run-time estimate models a machine with, stored per device under the
// "Sim_" keys. A plain record: the simulator, the device dialogs and the drivers each hold a copy.

#include <cstdint>

class DeviceDefinition;

struct MotionSimSettings
{
    // Fields in their stored order; the Z entries have no key (a driver may fill them).
    float maxSpeedX = 500.0f;
    float maxSpeedY = 400.0f;
    float maxSpeedZ = 100.0f;
    float maxAccelX = 3000.0f;
    float maxAccelY = 3000.0f;
    float maxAccelZ = 1000.0f;
    float scanAccelX = 3000.0f;
    float scanAccelY = 3000.0f;
    float scanAccelZ = 1000.0f;
    float cornerTolerance = 0.01f;
    float minCornerSpeed = 1.0f;
    float rapidSpeed = 400.0f;
    bool fastWhiteScan = false;
    float fastWhiteScanSpeed = 400.0f;
    float speedFactor = 1.0f;
    float globalFactor = 1.0f;

    // GRBL's own motion rules (junctions from the axis limits along the corner, a planner of
    // `plannerBlocks` moves, dwells, stops at state changes) and the overcut its job cuts
    // after a closed shape; off, the generic look-ahead model.
    bool grblMotion = false;
    // Moves the planner holds at once: the generic ring keeps one of its 64 entries free.
    int32_t plannerBlocks = 63;
    // Steps per mm of X and Y as a GRBL controller reported them ($100, $101): its planner
    // runs each move to its target rounded to whole steps. 0: not known. Never stored: they
    // come from the controller itself.
    float stepsPerMmX = 0.0f;
    float stepsPerMmY = 0.0f;

    // All sixteen fields to the values of a gantry machine.
    void setGantryDefaults();
    // The speeds, accelerations, rapid speed and fast white scan of a galvo; the corner
    // limits, the white scan speed and the factors are left as they are.
    void setGalvoDefaults();

    // Reads the 13 keys, and the two of GRBL's motion rules ("Sim_GrblMotion",
    // "Sim_PlannerBlocks") where a driver stored them; a missing key leaves its field unchanged. A speed, acceleration or
    // factor that is not a positive finite number is ignored the same way (it would make the
    // times infinite) and logged; the corner limits and the white scan speed may be 0.
    // A null device changes nothing.
    void readDeviceKeys(const DeviceDefinition *device);
    // Writes the 13 keys, and GRBL's two when its rules are on or the device already has them
    // (a device that never had them keeps exactly the generic keys). A null device changes
    // nothing.
    void save(DeviceDefinition *device) const;
};
