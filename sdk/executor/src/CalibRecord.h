#pragma once

// The correction record in a form that names neither library's types. The parameter library and
// the calibration library both declare a nine-point block of their own under one name, so no
// source file can see both; CalibFill.cpp moves values between the galvo settings and this record,
// CalibBridge.cpp between this record and the calibration library's. Both check at compile time
// that their nine-point block has the layout below.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calibrecord {

inline constexpr std::size_t kTableSize = 100;
inline constexpr std::size_t kNinePointBlockSize = 600;
inline constexpr std::size_t kNinePointPointsOffset = 0;
inline constexpr std::size_t kNinePointValuesOffset = 144;
inline constexpr std::size_t kNinePointTailOffset = 376;

using Table = std::array<double, kTableSize>;

struct Grid
{
    std::int32_t n = 0;
    std::int32_t tag = 0;
    std::vector<std::array<float, 4>> points;
};

struct Record
{
    double galvoSize = 0.0;
    double valSize = 0.0;
    std::int32_t nResolution = 0;
    std::int32_t nCenter = 0;
    double resolutionSq = 0.0;
    std::int32_t bXYFlip = 0;
    std::int32_t bXInvert = 0;
    std::int32_t bYInvert = 0;

    // The full fill's rows; without full the calibration library's defaults stay.
    bool full = false;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double rotateAngle = 0.0;
    double rotateCenterX = 0.0;
    double rotateCenterY = 0.0;
    double box[8] = {};
    std::int32_t bEquiScaleCor = 0;
    std::int32_t equiCorNum = 0;
    Table setValX{};
    Table setValY{};
    Table actualValX{};
    Table actualValY{};
    Table fsrX{};
    Table fsrY{};
    // How many values of each equal-step list were given (setValX, setValY, actualValX,
    // actualValY, fsrX, fsrY); the rest of each table keeps the library's default.
    std::size_t equiCounts[6] = {};
    std::int32_t bUseCorFile = 0;

    std::int32_t calXYFlip = 0;
    std::int32_t calXInvert = 0;
    std::int32_t calYInvert = 0;
    unsigned char cal[kNinePointBlockSize] = {};
    std::vector<Grid> grids;
    std::int32_t calEquiScale = 0;
    std::int32_t lineCount = 0;
    Table XT{};
    Table YT{};
    Table XA{};
    Table YA{};
    Table XR{};
    Table YR{};
};

// Calibration-library side (CalibBridge.cpp).
bool correct(const Record &rec, bool ninePoint, float x, float y, float &outX, float &outY);
bool loadUcf(const std::string &path, Record &rec);
bool saveUcf(const std::string &path, const Record &rec);
bool getBasePara(const std::string &path, double &galvoSize, double &valSize, int &lineCount);
bool getRecManParas(double *measured, double *current, double *result);
bool getEqualPnts(const std::string &path, int table, std::vector<std::array<float, 2>> &points);
bool setEqualPnts(const std::string &path, int table, const std::vector<std::array<float, 2>> &points);
bool getCalibPnts(const std::string &path, int table, int &count, std::vector<std::array<float, 4>> &points);
bool setCalibPnts(const std::string &path, int table, int count, const std::vector<std::array<float, 4>> &points);
// The square of the field centre that the calibration library's own default record holds.
double libraryResolutionSq();

} // namespace calibrecord
