#pragma once
// One external (stepper) axis of a galvo board, as the galvo drivers keep it in the device's
// settings under the "external0_" or "external1_" keys. A plain record the set-up dialogs
// copy whole.

#include <cstdint>

struct ExternalAxisConfig
{
    int32_t axis = 0;             // the board's axis number
    float stepsPerUnit = 5000.0f; // motor steps per unit of travel
    int32_t minSpeed = 500;
    int32_t maxSpeed = 3000;
    int32_t accelTimeMs = 100;
    int32_t returnSpeed = 3000; // the move back to the start
    int32_t homeSpeed = 500;
    int32_t homeTimeout = 10;
    bool isRotary = true;
    bool reverseDirection = false;
    bool doReturn = true; // back to the start position at the end
    bool doHome = false;  // home before use
};
