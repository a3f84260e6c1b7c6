#pragma once
// Where and how a planned job runs: filled by the main window from the document, preferences
// and device, read by the drivers along with the plan. A plain value.

#include <cstdint>

struct JobSetup
{
    // startFrom values.
    enum : int32_t {
        StartFromCurrentPosition = 0,
        StartFromUserOrigin = 1,
        StartFromAbsoluteCoords = 2,
        StartFromControllerSetting = 3,
    };

    static constexpr int32_t kDefaultRotaryAxis = 1;
    static constexpr float kDefaultRotarySteps = 360.0f; // steps per rotation
    static constexpr float kDefaultRotaryDiameter = 100.0f; // mm

    float originX = 0.0f; // mm, the start point passed to the build
    float originY = 0.0f;
    int32_t startFrom = StartFromCurrentPosition;
    int32_t alignH = 0;
    int32_t alignV = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    float zStart = 0.0f; // mm
    bool rotaryEnabled = false;
    int32_t rotaryAxis = kDefaultRotaryAxis;
    float rotarySteps = kDefaultRotarySteps;
    float rotaryDiameter = kDefaultRotaryDiameter;
    bool feederEnable = false;
    bool feedFirst = false;
    bool feedPause = false;
    float feedDistance = 0.0f; // mm per repeat; 0 disables feeding
    float feedDelay = 0.0f;
    int32_t feedRepeatCount = 0;
    bool resumeJob = false;
    int32_t resumeShape = 0;   // index in CutBuilder::output; output before it is skipped
    int32_t resumePass = 0;    // pass within that shape
    int32_t resumeElement = 0; // primitive within that pass
    // The start point chosen in the job preview, which the job runs from instead of the one
    // its start-from mode gives (device units, as the preview reports it).
    bool hasStartOverride = false;
    int32_t startOverride[3] = {0, 0, 0};
};
