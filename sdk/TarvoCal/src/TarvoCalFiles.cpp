#include "TarvoCal/TarvoCal.h"
#include "TarvoCal/CalMath.h"
#include "TarvoCal/CorrectionFile.h"

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>

namespace {

constexpr int kNinePointSide = 3;
constexpr std::int32_t kNewGridEnabled = 1;

bool exists(const char *path)
{
    struct stat st = {};
    return ::stat(path, &st) == 0;
}

// The record a set operation starts from: the file's, or the defaults when there is no file
// yet. False when the file is there but does not read, so that a set operation never replaces
// a file whose other contents it could not keep.
bool startingRecord(const char *path, tagLenPar &rec)
{
    return tarvocal::readCorrectionFile(path, rec) || !exists(path);
}

bool writeBack(const char *path, tagLenPar &rec)
{
    tarvocal::recomputeCoefficients(rec);
    return tarvocal::writeCorrectionFile(path, rec);
}

} // namespace

bool TarvoCal::loadUcf(const char *path, tagLenPar &par)
{
    if (!path) {
        par.grids.clear();
        return false;
    }
    return tarvocal::readCorrectionFile(path, par);
}

bool TarvoCal::saveUcf(const char *path, tagLenPar &par)
{
    tarvocal::recomputeCoefficients(par);
    return path && tarvocal::writeCorrectionFile(path, par);
}

bool TarvoCal::getBasePara(const char *path, double &galvoSize, double &valSize, int &lineCount)
{
    if (!path) return true;
    std::int32_t count = lineCount;
    tarvocal::readBaseParameters(path, galvoSize, valSize, count);
    lineCount = count;
    return true;
}

bool TarvoCal::getCalibPnts(const char *path, int table, int &count, tagCalData *out)
{
    tagLenPar rec;
    if (path) tarvocal::readCorrectionFile(path, rec);
    const int asked = count;
    const tagCalData *points = rec.cal.PNT;
    int side = kNinePointSide;
    if (table >= 0) {
        if (std::size_t(table) >= rec.grids.size()) return false;
        const CalGrid &g = rec.grids[std::size_t(table)];
        side = g.n;
        points = g.points.data();
    }
    count = side;
    // Never more than the table's own points, whatever the caller asked for.
    const int k = std::clamp(asked, 0, side);
    std::copy(points, points + std::size_t(k) * std::size_t(k), out);
    return true;
}

bool TarvoCal::setCalibPnts(const char *path, int table, int count, tagCalData *pts)
{
    if (!path || !pts) return false;
    tagLenPar rec;
    if (!startingRecord(path, rec)) return false;
    const std::size_t points = count > 0 ? std::size_t(count) * std::size_t(count) : 0;
    if (table < 0 && count == kNinePointSide) {
        std::copy(pts, pts + points, rec.cal.PNT);
    } else if (table >= 0 && std::size_t(table) < rec.grids.size()) {
        CalGrid &g = rec.grids[std::size_t(table)];
        if (g.n == count) std::copy(pts, pts + points, g.points.begin());
    } else {
        // A grid the file form could not hold again is refused before anything is written.
        if (count < tarvocal::kMinGridSide || count > tarvocal::kMaxGridSide) return false;
        CalGrid g;
        g.n = count;
        g.enabled = kNewGridEnabled;
        g.points.assign(pts, pts + points);
        rec.grids.push_back(std::move(g));
    }
    return writeBack(path, rec);
}

bool TarvoCal::getEqualPnts(const char *path, int table, int &count, tagTdkPointF *out)
{
    tagLenPar rec;
    if (path) tarvocal::readCorrectionFile(path, rec);
    count = rec.lineCount;
    const double *targets = table == 0 ? rec.XT : rec.YT;
    const double *measured = table == 0 ? rec.XA : rec.YA;
    for (int i = 0; i < std::min(rec.lineCount, kEqualStepTableSize); ++i) {
        out[i].x = float(targets[i]);
        out[i].y = float(measured[i]);
    }
    return true;
}

bool TarvoCal::setEqualPnts(const char *path, int table, int count, tagTdkPointF *pts)
{
    if (!path || (!pts && count > 0)) return false;
    tagLenPar rec;
    if (!startingRecord(path, rec)) return false;
    double *targets = table == 0 ? rec.XT : rec.YT;
    double *measured = table == 0 ? rec.XA : rec.YA;
    for (int i = 0; i < std::min(count, kEqualStepTableSize); ++i) {
        targets[i] = pts[i].x;
        measured[i] = pts[i].y;
    }
    return writeBack(path, rec);
}
