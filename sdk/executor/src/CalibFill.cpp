#include "CalibFill.h"

#include "ExecutorLog.h"

#include "param/galvo/GalvoParam.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(CalDataPt9) == calibrecord::kNinePointBlockSize);
static_assert(offsetof(CalDataPt9, points) == calibrecord::kNinePointPointsOffset);
static_assert(offsetof(CalDataPt9, values) == calibrecord::kNinePointValuesOffset);
static_assert(offsetof(CalDataPt9, reserved) == calibrecord::kNinePointTailOffset);
static_assert(GalvoCalPar::kLineTableSize == calibrecord::kTableSize);

namespace calibrecord {

namespace {

std::size_t copyList(const std::vector<double> &from, Table &to, const char *name)
{
    if (from.size() > kTableSize)
        Logger(LogLevel::Warning, kExecutorModule, "CalibFunc: %s holds %zu values, %zu used", name, from.size(),
               kTableSize);
    const std::size_t n = std::min(from.size(), kTableSize);
    std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n), to.begin());
    return n;
}

std::int32_t cutLineCount(std::int32_t count)
{
    if (count > static_cast<std::int32_t>(kTableSize)) {
        Logger(LogLevel::Warning, kExecutorModule, "CalibFunc: line count %d cut to %zu", count, kTableSize);
        return static_cast<std::int32_t>(kTableSize);
    }
    return count;
}

} // namespace

void fill(const GalvoParam &galvo, bool full, Record &rec)
{
    rec.galvoSize = galvo.galvoSize;
    rec.valSize = std::max(galvo.workSize.x, galvo.workSize.y);
    rec.nResolution = galvo.nResolution;
    rec.nCenter = galvo.nCenter;
    rec.resolutionSq = galvo.centerSquare;
    rec.bXYFlip = galvo.bXYFlip ? 1 : 0;
    rec.bXInvert = galvo.bXInvert ? 1 : 0;
    rec.bYInvert = galvo.bYInvert ? 1 : 0;

    rec.full = full;
    if (full) {
        rec.offsetX = galvo.offset.x;
        rec.offsetY = galvo.offset.y;
        rec.rotateAngle = static_cast<double>(galvo.rotateAngle);
        rec.rotateCenterX = galvo.rotateCenter.x;
        rec.rotateCenterY = galvo.rotateCenter.y;
        const GalvoBox &b = galvo.boxCorPar;
        const double box[8] = {b.bucketX, b.bucketY, b.prrlX, b.prrlY, b.trapeX, b.trapeY, b.scaleX, b.scaleY};
        std::copy(std::begin(box), std::end(box), rec.box);
        const GalvoEquiScale &e = galvo.equiCorPar;
        rec.bEquiScaleCor = e.bEquiScaleCor ? 1 : 0;
        rec.equiCorNum = e.equiCorNum;
        if (e.bEquiScaleCor) {
            rec.equiCounts[0] = copyList(e.setValX, rec.setValX, "setValX");
            rec.equiCounts[1] = copyList(e.setValY, rec.setValY, "setValY");
            rec.equiCounts[2] = copyList(e.actualValX, rec.actualValX, "actualValX");
            rec.equiCounts[3] = copyList(e.actualValY, rec.actualValY, "actualValY");
            rec.equiCounts[4] = copyList(e.fsrX, rec.fsrX, "fsrX");
            rec.equiCounts[5] = copyList(e.fsrY, rec.fsrY, "fsrY");
        }
        rec.bUseCorFile = galvo.bUseCorFile ? 1 : 0;
    }

    const GalvoCalPar &c = galvo.calPar;
    rec.calXYFlip = c.nXYFlip;
    rec.calXInvert = c.nXInvert;
    rec.calYInvert = c.nYInvert;
    std::memcpy(rec.cal, static_cast<const void *>(&c.calPt9), kNinePointBlockSize);
    rec.grids.clear();
    rec.grids.reserve(c.stacks.size());
    for (const StackData &s : c.stacks) {
        Grid g;
        g.n = s.nSize;
        g.tag = s.nTag;
        g.points.reserve(s.points.size());
        for (const CalData &p : s.points)
            g.points.push_back({p.x1, p.y1, p.x2, p.y2});
        rec.grids.push_back(std::move(g));
    }
    rec.calEquiScale = c.nGrid;
    rec.lineCount = cutLineCount(c.nLineCount);
    std::copy(std::begin(c.corSetX), std::end(c.corSetX), rec.XT.begin());
    std::copy(std::begin(c.corSetY), std::end(c.corSetY), rec.YT.begin());
    std::copy(std::begin(c.corActualX), std::end(c.corActualX), rec.XA.begin());
    std::copy(std::begin(c.corActualY), std::end(c.corActualY), rec.YA.begin());
    std::copy(std::begin(c.corRatioX), std::end(c.corRatioX), rec.XR.begin());
    std::copy(std::begin(c.corRatioY), std::end(c.corRatioY), rec.YR.begin());
}

void copyBack(const Record &rec, GalvoParam &galvo)
{
    galvo.galvoSize = rec.galvoSize;
    galvo.workSize.x = rec.valSize;
    galvo.workSize.y = rec.valSize;
    galvo.setResolution(rec.nResolution);
    galvo.bXYFlip = rec.bXYFlip != 0;
    galvo.bXInvert = rec.bXInvert != 0;
    galvo.bYInvert = rec.bYInvert != 0;

    GalvoCalPar &c = galvo.calPar;
    c.nXYFlip = rec.calXYFlip;
    c.nXInvert = rec.calXInvert;
    c.nYInvert = rec.calYInvert;
    std::memcpy(static_cast<void *>(&c.calPt9), rec.cal, kNinePointBlockSize);
    c.stacks.clear();
    for (const Grid &g : rec.grids) {
        StackData s;
        s.nSize = g.n;
        s.nTag = g.tag;
        s.points.clear();
        for (const auto &p : g.points) {
            CalData d;
            d.x1 = p[0];
            d.y1 = p[1];
            d.x2 = p[2];
            d.y2 = p[3];
            s.points.push_back(d);
        }
        c.stacks.push_back(std::move(s));
    }
    c.nGrid = rec.calEquiScale;
    c.nLineCount = cutLineCount(rec.lineCount);
    std::copy(rec.XT.begin(), rec.XT.end(), c.corSetX);
    std::copy(rec.YT.begin(), rec.YT.end(), c.corSetY);
    std::copy(rec.XA.begin(), rec.XA.end(), c.corActualX);
    std::copy(rec.YA.begin(), rec.YA.end(), c.corActualY);
    std::copy(rec.XR.begin(), rec.XR.end(), c.corRatioX);
    std::copy(rec.YR.begin(), rec.YR.end(), c.corRatioY);
}

} // namespace calibrecord
