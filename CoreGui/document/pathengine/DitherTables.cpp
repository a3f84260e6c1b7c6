#include "document/pathengine/DitherTables.h"

#include <cmath>
#include <mutex>

float dotLevel[kDotLevelCount] = {};

namespace {

// The matrices' source values 0..63, row by row.
constexpr uint8_t kBayerSource[DitherTables::kMatrixSize] = {
    0,  48, 12, 60, 3,  51, 15, 63, //
    32, 16, 44, 28, 35, 19, 47, 31, //
    8,  56, 4,  52, 11, 59, 7,  55, //
    40, 24, 36, 20, 43, 27, 39, 23, //
    2,  50, 14, 62, 1,  49, 13, 61, //
    34, 18, 46, 30, 33, 17, 45, 29, //
    10, 58, 6,  54, 9,  57, 5,  53, //
    42, 26, 38, 22, 41, 25, 37, 21,
};

constexpr uint8_t kClusterSource[DitherTables::kMatrixSize] = {
    24, 10, 12, 26, 35, 47, 49, 37, //
    8,  0,  2,  14, 45, 59, 61, 51, //
    22, 6,  4,  16, 43, 57, 63, 53, //
    30, 20, 18, 28, 33, 41, 55, 39, //
    34, 46, 48, 36, 25, 11, 13, 27, //
    44, 58, 60, 50, 9,  1,  3,  15, //
    42, 56, 62, 52, 23, 7,  5,  17, //
    32, 40, 54, 38, 31, 21, 19, 29,
};

// Slightly above the top tone, so that grey 255 truncates to 2047 and not to 2046.
constexpr float kGammaScale = 2047.1f;
constexpr float kSourceMax = 63.0f;
constexpr float kMatrixSpan = 2046.0f;
constexpr float kMatrixOffset = 1023.0f;
constexpr float kDotLevelMax = 127.0f;

int16_t matrixEntry(uint8_t source)
{
    return int16_t(float(source) * kMatrixSpan / kSourceMax - kMatrixOffset);
}

// Every init would write the same values; filling the table once keeps a second conversion
// job from writing it while a halftone worker of the first one reads it.
void fillDotLevel()
{
    const float sqrt2 = std::sqrt(2.0f);
    const float pi = float(M_PI);
    for (int i = 0; i < kDotLevelCount; ++i) {
        const float r = float(i) / float(kDotLevelCount - 1) * sqrt2;
        float area = pi * r * r;
        if (r > 1.0f) {
            // Take off the four caps of the disc that stick out of the cell.
            const float phi = std::acos(1.0f / r);
            area = area - (2.0f * phi - std::sin(2.0f * phi)) * 0.5f * r * r * 4.0f;
        }
        const float coverage = area * 0.25f;
        dotLevel[i] = float(int(coverage * kDotLevelMax));
    }
}

} // namespace

DitherTables &DitherTables::init(float g)
{
    for (int v = 0; v < 256; ++v)
        gamma[v] = int16_t(std::pow(float(v) / 255.0f, g) * kGammaScale);
    for (int i = 0; i < kMatrixSize; ++i) {
        bayer[i] = matrixEntry(kBayerSource[i]);
        cluster[i] = matrixEntry(kClusterSource[i]);
    }
    static std::once_flag dotLevelFilled;
    std::call_once(dotLevelFilled, fillDotLevel);
    ready = true;
    return *this;
}
