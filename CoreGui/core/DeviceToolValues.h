#pragma once
// The tool values a device definition keeps for the machine-control panels: jog distances
// and speeds, the tool power and the two jog switches. The device definition derives from
// it, so the tool settings copy them in and out without knowing the rest of the device.

struct DeviceToolValues
{
    float MoveJogSpeed = 100.0f;
    float MoveJogZSpeed = 10.0f;
    float MoveJogDistance = 10.0f;
    float MoveJogZDistance = 10.0f;
    float ToolPower = 0.0f;
    bool MoveJogFromOrigin = true;
    bool JogContinuous = false;
};
