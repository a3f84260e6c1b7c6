#pragma once

// The data of a field-correction file as the field-calibration library and the board driver share
// it: both copy this record whole, so its layout is binding. It is never stored as JSON.

#include "param_export.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// One grid node: two points, x then y each.
struct PARAM_EXPORT CalData
{
    CalData();
    CalData(const CalData &other);
    CalData &operator=(const CalData &other);
    CalData &operator=(CalData &&other) noexcept;

    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};
static_assert(sizeof(CalData) == 16);

// The 600-byte parameter block that a correction file holds verbatim at its offset 256. Its values
// belong to the field-calibration library; here it is only given its defaults and carried.
struct PARAM_EXPORT CalDataPt9
{
    CalDataPt9();
    CalDataPt9(const CalDataPt9 &other);
    CalDataPt9 &operator=(const CalDataPt9 &other);
    CalDataPt9 &operator=(CalDataPt9 &&other) noexcept;

    float points[9][4] = {};
    double values[29] = {};
    std::uint8_t reserved[224] = {};
};
static_assert(std::endian::native == std::endian::little, "the correction block is stored little-endian");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559);
static_assert(sizeof(CalDataPt9) == 600);
static_assert(offsetof(CalDataPt9, points) == 0);
static_assert(offsetof(CalDataPt9, values) == 144);
static_assert(offsetof(CalDataPt9, reserved) == 376);

// One correction grid of nSize x nSize nodes.
struct PARAM_EXPORT StackData
{
    StackData();
    StackData(const StackData &other);
    StackData(StackData &&other) noexcept;
    StackData &operator=(const StackData &other);
    StackData &operator=(StackData &&other) noexcept;
    ~StackData();

    std::int32_t nSize = 5;
    std::int32_t nTag = 1;
    std::vector<CalData> points;
};

struct PARAM_EXPORT GalvoCalPar
{
    static constexpr std::size_t kLineTableSize = 100;

    GalvoCalPar();
    GalvoCalPar(const GalvoCalPar &other);
    GalvoCalPar(GalvoCalPar &&other) noexcept;
    GalvoCalPar &operator=(const GalvoCalPar &other);
    GalvoCalPar &operator=(GalvoCalPar &&other) noexcept;
    ~GalvoCalPar();

    std::int32_t nXYFlip = 0;
    std::int32_t nXInvert = 0;
    std::int32_t nYInvert = 0;
    CalDataPt9 calPt9;
    std::vector<StackData> stacks;
    std::int32_t nGrid = 0;
    std::int32_t nLineCount = 21;
    // Zeroed until a correction file fills them: copies and the file writer take them whole.
    double corSetX[kLineTableSize] = {};
    double corSetY[kLineTableSize] = {};
    double corActualX[kLineTableSize] = {};
    double corActualY[kLineTableSize] = {};
    double corRatioX[kLineTableSize] = {};
    double corRatioY[kLineTableSize] = {};
};
