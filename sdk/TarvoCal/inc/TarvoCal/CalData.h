#pragma once

// The correction record the field calibration works on, and its parts. The caller owns every
// record; the calibration itself keeps none. The fields from calXYFlip to the end have the
// layout of the parameter library's galvo calibration record, so the executor can copy one into
// the other (it checks that the two agree).

#include "TarvoCal_export.h"

#include <cstdint>
#include <vector>

struct tagTdkPointF
{
    float x = 0.0f;
    float y = 0.0f;
};

// One calibration point: where it was commanded and where the mark was measured, mm.
struct tagCalData
{
    float x = 0.0f;
    float y = 0.0f;
    float realX = 0.0f;
    float realY = 0.0f;
};

// A grid of n x n measured points, row by row from the top row (largest nominal y), each row
// from the left.
struct CalGrid
{
    std::int32_t n = 0;
    std::int32_t enabled = 0;   // kept and stored; the correction does not consult it
    std::vector<tagCalData> points;
};

// The nine-point parameter block; the correction file stores it as one 600-byte image.
struct CalDataPt9
{
    tagCalData PNT[9] = {};   // 3 x 3: 0 top left ... 8 bottom right
    double xCoef[5] = {0.0, 0.0, 1.0, 0.0, 0.0};
    double yCoef[5] = {0.0, 0.0, 1.0, 0.0, 0.0};
    double AxisXL = 50.0;
    double AxisXR = 50.0;
    double AxisYT = 50.0;
    double AxisYB = 50.0;
    double OX = 0.0;
    double OY = 0.0;
    double SXL = 1.0;
    double SXR = 1.0;
    double SX = 1.0;
    double SYT = 1.0;
    double SYB = 1.0;
    double SY = 1.0;
    double TXL = 0.0;
    double TXR = 0.0;
    double TYT = 0.0;
    double TYB = 0.0;
    double PLX = 0.0;
    double PLY = 0.0;
    double Y2XAngle = 1.5707963267948966;
    double k[20] = {};
    double s[8] = {};
};
static_assert(sizeof(CalDataPt9) == 600, "the nine-point block is stored as a 600-byte image");

constexpr int kEqualStepTableSize = 100;

// The correction record: sizes, the box method's factors and tables, and the nine-point block
// with its grids and tables. A copy owns its own grid list.
struct TARVOCAL_EXPORT tagLenPar
{
    float fReserved = 10000.0f;
    double galvoSize = 100.0;
    double valSize = 80.0;
    std::int32_t nResolution = 65535;
    std::int32_t nCenter = 32768;
    double resolutionSq = 65535.0 * 65535.0;
    std::int32_t bXYFlip = 0;
    std::int32_t bXInvert = 0;
    std::int32_t bYInvert = 0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double rotateAngle = 0.0;
    double rotateCenterX = 0.0;
    double rotateCenterY = 0.0;
    double bucketX = 1.0;
    double bucketY = 1.0;
    double prrlX = 1.0;
    double prrlY = 1.0;
    double trapeX = 1.0;
    double trapeY = 1.0;
    double scaleX = 100.0;
    double scaleY = 100.0;
    std::int32_t bEquiScaleCor = 0;
    std::int32_t equiCorNum = 21;
    double setValX[kEqualStepTableSize];
    double setValY[kEqualStepTableSize];
    double actualValX[kEqualStepTableSize];
    double actualValY[kEqualStepTableSize];
    double fsrX[kEqualStepTableSize];
    double fsrY[kEqualStepTableSize];
    float sftX = 0.0f;
    float sftY = 0.0f;
    float sftScaleX = 1.0f;
    float sftScaleY = 1.0f;
    std::int32_t bUseCorFile = 0;
    char reserved[260];
    std::int32_t calXYFlip = 0;
    std::int32_t calXInvert = 0;
    std::int32_t calYInvert = 0;
    CalDataPt9 cal;
    std::vector<CalGrid> grids;
    std::int32_t calEquiScale = 0;
    std::int32_t lineCount = 21;
    double XT[kEqualStepTableSize];
    double YT[kEqualStepTableSize];
    double XA[kEqualStepTableSize];
    double YA[kEqualStepTableSize];
    double XR[kEqualStepTableSize];
    double YR[kEqualStepTableSize];

    tagLenPar();
};
