#pragma once

// Millimetres to board units: the field offset and rotation, the rotary-marking shift, the
// red-light geometry and the field correction of the calibration library. Also thin wrappers
// around that library's correction-file operations. Static functions only; no state, so any
// thread may convert at any time.

#include "executor/ExecutorTypes.h"
#include "executor_export.h"

#include "param/shape/Point2dConcept.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GalvoParam;
struct RedlightParam;
struct MRPara;
struct CalData;

class EXECUTOR_EXPORT CalibFunc
{
public:
    using Lvs = std::array<double, 9>;
    using CalPar = std::array<double, 8>;
    using MmPoint = Point2dConcept<double>;

    CalibFunc() = default;
    CalibFunc(const CalibFunc &) = default;
    CalibFunc &operator=(const CalibFunc &) { return *this; }

    // 1 on success, 0 on failure: a point that is not finite, or a failed correction, leaves
    // out unchanged.
    static int LP2DPEX(MarkType markType, MmPoint point, DevPoint &out, const GalvoParam &galvo,
                       const RedlightParam &red, bool redLight, const MRPara *mr);

    static bool loadUcf(const std::string &path, GalvoParam &galvo);
    static bool saveUcf(const std::string &path, GalvoParam &galvo);
    static bool getBasePara(const std::string &path, double &galvoSize, double &valSize, int &lineCount);
    // Accepts the results only when 0 and 1 are positive and 2 to 7 lie strictly within 0.8..1.2.
    static bool getRecManParas(const Lvs &lvs, double value, const CalPar &cur, CalPar &out);
    static bool getEqualPnts(const std::string &path, int table, std::vector<MmPoint> &points);
    static bool setEqualPnts(const std::string &path, int table, const std::vector<MmPoint> &points);
    static bool getCalibPnts(const std::string &path, int table, int &count, std::vector<CalData> &points);
    static bool setCalibPnts(const std::string &path, int table, int count, const std::vector<CalData> &points);

protected:
    static bool logicPtToDevPt(MmPoint point, DevPoint &out, const GalvoParam &galvo);
    static bool logicPtToDevPtFly(MarkType markType, MmPoint point, DevPoint &out, const GalvoParam &galvo,
                                  const RedlightParam &red, bool redLight);
    static bool calibPoint(const GalvoParam &galvo, MmPoint point, DevPoint &out);
};
