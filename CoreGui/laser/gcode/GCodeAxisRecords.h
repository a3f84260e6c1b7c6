#pragma once
// The positions a G-code controller last reported, as its status parser stored them: raw
// controller values (millimetres, before the output mapping), four axes each.

struct GCodeAxisRecord
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // X, Y, Z and the fourth axis
};

struct GCodeWorkOffsetRecords
{
    GCodeAxisRecord workOffset;
    GCodeAxisRecord machinePosition;
    GCodeAxisRecord workPosition;
    float toolLengthOffset = 0.0f;
};
