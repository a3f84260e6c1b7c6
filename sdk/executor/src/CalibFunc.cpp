#include "executor/CalibFunc.h"

#include "CalibFill.h"
#include "CalibRecord.h"

#include "param/ext/MRPara.h"
#include "param/galvo/GalvoCalPar.h"
#include "param/galvo/GalvoParam.h"
#include "param/mark/RedlightParam.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Rotations below this many degrees are no rotation at all.
constexpr float kFieldRotationFloor = 0.0001f;
constexpr double kRotaryRotationFloor = 0.0001;
constexpr float kDegToRadF = 0.017453292f;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRecManMin = 0.8;
constexpr double kRecManMax = 1.2;
constexpr int kRecManScaleFirst = 2;
constexpr int kRecManResults = 8;

struct Signs
{
    bool negX = false;
    bool negY = false;
};

// Without the exchange flag the inversion flags negate their own axis, with it the other one; the
// coordinates themselves are not exchanged.
Signs signsOf(bool flip, bool invertX, bool invertY)
{
    return flip ? Signs{invertY, invertX} : Signs{invertX, invertY};
}

// An integer board coordinate from a finite value; saturates instead of overflowing.
std::int32_t toInt(double v)
{
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

double roundHalfAway(double v)
{
    return v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

void rotate(double &x, double &y, double c, double s, double omc, double cx, double cy)
{
    const double nx = x * c - y * s + cx * omc + cy * s;
    const double ny = y * c + x * s + cy * omc - cx * s;
    x = nx;
    y = ny;
}

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

int CalibFunc::LP2DPEX(MarkType markType, MmPoint point, DevPoint &out, const GalvoParam &galvo,
                       const RedlightParam &red, bool redLight, const MRPara *mr)
{
    double x = point.x + galvo.offset.x;
    double y = point.y + galvo.offset.y;
    if (std::fabs(galvo.rotateAngle) > kFieldRotationFloor) {
        const float a = galvo.rotateAngle * kDegToRadF;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float omc = 1.0f - c;
        rotate(x, y, c, s, omc, galvo.rotateCenter.x, galvo.rotateCenter.y);
    }
    if (mr) {
        x += mr->fDx;
        y += mr->fDy;
        if (std::fabs(mr->fRa) >= kRotaryRotationFloor) {
            const double a = mr->fRa * kDegToRad;
            const double c = std::cos(a);
            rotate(x, y, c, std::sin(a), 1.0 - c, mr->fCx, mr->fCy);
        }
    }
    // Nothing but a finite point may become a galvo position.
    if (!finite(x, y))
        return 0;

    DevPoint dev;
    bool ok = false;
    if (markType == kMarkTypePlain) {
        ok = logicPtToDevPt(MmPoint{x, y}, dev, galvo);
    } else if (markType >= kMarkTypeFlyFirst && markType <= kMarkTypeFlyLast) {
        ok = logicPtToDevPtFly(markType, MmPoint{x, y}, dev, galvo, red, redLight);
    } else {
        ok = calibPoint(galvo, MmPoint{x, y}, dev);
        if (ok && redLight) {
            const double c = galvo.nCenter;
            const double k = galvo.unitPerMm;
            const double ry = (dev.y - c) * red.scale.y + c;
            const double rx = (dev.x - c) * red.scale.x + c;
            if (!finite(rx, ry))
                return 0;
            dev.y = toInt(ry);
            dev.x = toInt(rx);
            const bool invX = galvo.bUseCorFile ? galvo.calPar.nXInvert != 0 : galvo.bXInvert;
            const bool invY = galvo.bUseCorFile ? galvo.calPar.nYInvert != 0 : galvo.bYInvert;
            const double dx = red.offset.x * k;
            const double dy = red.offset.y * k;
            if (!finite(dx, dy))
                return 0;
            dev.x = toInt(dev.x + (invX ? -dx : dx));
            dev.y = toInt(dev.y + (invY ? -dy : dy));
        }
    }
    if (!ok)
        return 0;
    dev.x = std::clamp(dev.x, 0, galvo.nResolution);
    dev.y = std::clamp(dev.y, 0, galvo.nResolution);
    out = dev;
    return 1;
}

bool CalibFunc::logicPtToDevPt(MmPoint point, DevPoint &out, const GalvoParam &galvo)
{
    const GalvoCalPar &cal = galvo.calPar;
    const Signs sign = signsOf(cal.nXYFlip != 0, cal.nXInvert != 0, cal.nYInvert != 0);
    const double x = sign.negX ? -point.x : point.x;
    const double y = sign.negY ? -point.y : point.y;
    const double vx = roundHalfAway(x * galvo.unitPerMm) + galvo.nCenter;
    const double vy = roundHalfAway(y * galvo.unitPerMm) + galvo.nCenter;
    if (!finite(vx, vy))
        return false;
    out.x = toInt(vx);
    out.y = toInt(vy);
    return true;
}

bool CalibFunc::logicPtToDevPtFly(MarkType, MmPoint point, DevPoint &out, const GalvoParam &galvo,
                                  const RedlightParam &red, bool redLight)
{
    double x = point.x;
    double y = point.y;
    if (redLight) {
        x = red.scale.x * x + red.offset.x;
        y = red.scale.y * y + red.offset.y;
    }
    const double vx = roundHalfAway(x * galvo.unitPerMm) + galvo.nCenter;
    const double vy = roundHalfAway(y * galvo.unitPerMm) + galvo.nCenter;
    if (!finite(vx, vy))
        return false;
    out.x = toInt(vx);
    out.y = toInt(vy);
    return true;
}

bool CalibFunc::calibPoint(const GalvoParam &galvo, MmPoint point, DevPoint &out)
{
    const bool ninePoint = galvo.bUseCorFile;
    const Signs sign = ninePoint ? signsOf(galvo.calPar.nXYFlip != 0, galvo.calPar.nXInvert != 0,
                                           galvo.calPar.nYInvert != 0)
                                 : signsOf(galvo.bXYFlip, galvo.bXInvert, galvo.bYInvert);
    const double x = sign.negX ? -point.x : point.x;
    const double y = sign.negY ? -point.y : point.y;
    auto rec = std::make_unique<calibrecord::Record>();
    calibrecord::fill(galvo, true, *rec);
    float ox = 0.0f;
    float oy = 0.0f;
    if (!calibrecord::correct(*rec, ninePoint, static_cast<float>(x), static_cast<float>(y), ox, oy))
        return false;
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return false;
    out.x = toInt(std::round(ox));
    out.y = toInt(std::round(oy));
    return true;
}

bool CalibFunc::loadUcf(const std::string &path, GalvoParam &galvo)
{
    auto rec = std::make_unique<calibrecord::Record>();
    calibrecord::fill(galvo, false, *rec);
    if (!calibrecord::loadUcf(path, *rec))
        return false;
    calibrecord::copyBack(*rec, galvo);
    return true;
}

bool CalibFunc::saveUcf(const std::string &path, GalvoParam &galvo)
{
    auto rec = std::make_unique<calibrecord::Record>();
    calibrecord::fill(galvo, false, *rec);
    return calibrecord::saveUcf(path, *rec);
}

bool CalibFunc::getBasePara(const std::string &path, double &galvoSize, double &valSize, int &lineCount)
{
    return calibrecord::getBasePara(path, galvoSize, valSize, lineCount);
}

bool CalibFunc::getRecManParas(const Lvs &lvs, double value, const CalPar &cur, CalPar &out)
{
    double measured[9];
    std::copy(lvs.begin(), lvs.end(), measured);
    double current[9];
    std::copy(cur.begin(), cur.end(), current);
    current[8] = value;
    double result[kRecManResults] = {};
    if (!calibrecord::getRecManParas(measured, current, result))
        return false;
    for (int i = 0; i < kRecManResults; ++i) {
        const double r = result[i];
        const bool inRange = i < kRecManScaleFirst ? r > 0.0 : (r > kRecManMin && r < kRecManMax);
        if (!inRange)
            return false;
    }
    std::copy(std::begin(result), std::end(result), out.begin());
    return true;
}

bool CalibFunc::getEqualPnts(const std::string &path, int table, std::vector<MmPoint> &points)
{
    std::vector<std::array<float, 2>> got;
    if (!calibrecord::getEqualPnts(path, table, got))
        return false;
    for (const auto &p : got)
        points.push_back(MmPoint{p[0], p[1]});
    return true;
}

bool CalibFunc::setEqualPnts(const std::string &path, int table, const std::vector<MmPoint> &points)
{
    std::vector<std::array<float, 2>> given;
    given.reserve(points.size());
    for (const MmPoint &p : points)
        given.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    return calibrecord::setEqualPnts(path, table, given);
}

bool CalibFunc::getCalibPnts(const std::string &path, int table, int &count, std::vector<CalData> &points)
{
    std::vector<std::array<float, 4>> got;
    if (!calibrecord::getCalibPnts(path, table, count, got))
        return false;
    for (const auto &p : got) {
        CalData d;
        d.x1 = p[0];
        d.y1 = p[1];
        d.x2 = p[2];
        d.y2 = p[3];
        points.push_back(d);
    }
    return true;
}

bool CalibFunc::setCalibPnts(const std::string &path, int table, int count, const std::vector<CalData> &points)
{
    std::vector<std::array<float, 4>> given;
    given.reserve(points.size());
    for (const CalData &p : points)
        given.push_back({p.x1, p.y1, p.x2, p.y2});
    return calibrecord::setCalibPnts(path, table, count, given);
}
