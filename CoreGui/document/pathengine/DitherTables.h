#pragma once
// The tables the bitonal image conversions share: the tone of each grey level and the two
// 8 x 8 threshold matrices. Each conversion job builds its own record on the stack and calls
// init before converting; the record is small and cheap to rebuild.

#include <cstdint>

struct DitherTables
{
    static constexpr int kToneMax = 2047; // tones run 0..kToneMax
    static constexpr int kMatrixSide = 8;
    static constexpr int kMatrixSize = kMatrixSide * kMatrixSide;

    bool ready = false;
    int16_t gamma[256] = {};               // tone of each grey level
    int16_t bayer[kMatrixSize] = {};       // ordered matrix, row-major, -1023..1023
    int16_t cluster[kMatrixSize] = {};     // clustered-dot matrix, row-major, -1023..1023

    // Fills the record for the tone curve v^g (every caller passes 1) and makes sure dotLevel
    // is filled; returns the record.
    DitherTables &init(float g);
};

inline constexpr int kDotLevelCount = 1024;

// The dot profile of the halftone screen: for i = 0..1023, the share (0..127, whole numbers)
// of a unit cell that a centred disc of radius i / 1023 * sqrt(2) half-cells covers. Filled by
// the first DitherTables::init; read it only after an init has returned.
extern float dotLevel[kDotLevelCount];
