// The calibration library's side of the neutral correction record. One TarvoCal object serves
// the whole library; it keeps no state, so calls from several threads do not meet.

#include "CalibRecord.h"

#include <TarvoCal/TarvoCal.h>

#include <algorithm>
#include <cstring>
#include <memory>

// The nine-point block is copied as raw bytes in both directions, so its size and member offsets
// must match the neutral record. A library header with another layout then stops the build instead
// of shifting values silently.
static_assert(sizeof(CalDataPt9) == calibrecord::kNinePointBlockSize);
static_assert(offsetof(CalDataPt9, PNT) == calibrecord::kNinePointPointsOffset);
static_assert(offsetof(CalDataPt9, xCoef) == calibrecord::kNinePointValuesOffset);
static_assert(offsetof(CalDataPt9, k) == calibrecord::kNinePointTailOffset);
// The full-table copies move kTableSize values to or from the library's arrays, so both sizes have
// to stay equal.
static_assert(kEqualStepTableSize == static_cast<int>(calibrecord::kTableSize));
// Points are built from four values in braces. A further member would be zeroed without an error
// there, so this check catches it.
static_assert(sizeof(tagCalData) == 4 * sizeof(float));

namespace calibrecord {

namespace {

TarvoCal g_tarvoCal;

constexpr int kEqualPointsAsked = 1000;

// Writes only the first n entries and cuts n to the table size. With n = 3 the target's entries
// from index 3 on keep what they held.
void copyTable(const Table &from, std::size_t n, double *to)
{
    std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(n, kTableSize)), to);
}

void copyTable(const Table &from, double *to)
{
    copyTable(from, kTableSize, to);
}

void copyTable(const double *from, Table &to)
{
    std::copy(from, from + kTableSize, to.begin());
}

// The record the calibration library works on, built per call (about 10 KB).
std::unique_ptr<tagLenPar> toLenPar(const Record &rec)
{
    auto par = std::make_unique<tagLenPar>();
    par->galvoSize = rec.galvoSize;
    par->valSize = rec.valSize;
    par->nResolution = rec.nResolution;
    par->nCenter = rec.nCenter;
    par->resolutionSq = rec.resolutionSq;
    par->bXYFlip = rec.bXYFlip;
    par->bXInvert = rec.bXInvert;
    par->bYInvert = rec.bYInvert;
    // When full is not set, this whole group keeps the values that constructing tagLenPar gives
    // it, and whatever rec holds in these fields is ignored.
    if (rec.full) {
        par->offsetX = rec.offsetX;
        par->offsetY = rec.offsetY;
        par->rotateAngle = rec.rotateAngle;
        par->rotateCenterX = rec.rotateCenterX;
        par->rotateCenterY = rec.rotateCenterY;
        // The eight box values are known by position alone, X before Y in each pair, so code that
        // fills rec.box must keep this order.
        par->bucketX = rec.box[0];
        par->bucketY = rec.box[1];
        par->prrlX = rec.box[2];
        par->prrlY = rec.box[3];
        par->trapeX = rec.box[4];
        par->trapeY = rec.box[5];
        par->scaleX = rec.box[6];
        par->scaleY = rec.box[7];
        par->bEquiScaleCor = rec.bEquiScaleCor;
        par->equiCorNum = rec.equiCorNum;
        // Each table has its own count in equiCounts, in the order of these calls. Without the
        // flag the tables are not passed on, though equiCorNum above still is.
        if (rec.bEquiScaleCor) {
            copyTable(rec.setValX, rec.equiCounts[0], par->setValX);
            copyTable(rec.setValY, rec.equiCounts[1], par->setValY);
            copyTable(rec.actualValX, rec.equiCounts[2], par->actualValX);
            copyTable(rec.actualValY, rec.equiCounts[3], par->actualValY);
            copyTable(rec.fsrX, rec.equiCounts[4], par->fsrX);
            copyTable(rec.fsrY, rec.equiCounts[5], par->fsrY);
        }
        par->bUseCorFile = rec.bUseCorFile;
    }
    par->calXYFlip = rec.calXYFlip;
    par->calXInvert = rec.calXInvert;
    par->calYInvert = rec.calYInvert;
    // This byte copy relies on the layout checks at the top; fromLenPar makes the mirror copy.
    std::memcpy(static_cast<void *>(&par->cal), rec.cal, kNinePointBlockSize);
    par->grids.clear();
    for (const Grid &g : rec.grids) {
        CalGrid grid;
        grid.n = g.n;
        // The library's enabled and the record's tag are one value under two names, and fromLenPar
        // maps it back.
        grid.enabled = g.tag;
        for (const auto &p : g.points)
            grid.points.push_back(tagCalData{p[0], p[1], p[2], p[3]});
        par->grids.push_back(std::move(grid));
    }
    par->calEquiScale = rec.calEquiScale;
    par->lineCount = rec.lineCount;
    copyTable(rec.XT, par->XT);
    copyTable(rec.YT, par->YT);
    copyTable(rec.XA, par->XA);
    copyTable(rec.YA, par->YA);
    copyTable(rec.XR, par->XR);
    copyTable(rec.YR, par->YR);
    return par;
}

// Takes back less than toLenPar hands over: the offsets, rotation, box values, equal-scale
// correction tables and bUseCorFile in rec keep their old values. A field added to the exchange in
// both directions needs a line in each function.
void fromLenPar(const tagLenPar &par, Record &rec)
{
    rec.galvoSize = par.galvoSize;
    rec.valSize = par.valSize;
    rec.nResolution = par.nResolution;
    rec.nCenter = par.nCenter;
    rec.resolutionSq = par.resolutionSq;
    rec.bXYFlip = par.bXYFlip;
    rec.bXInvert = par.bXInvert;
    rec.bYInvert = par.bYInvert;
    rec.calXYFlip = par.calXYFlip;
    rec.calXInvert = par.calXInvert;
    rec.calYInvert = par.calYInvert;
    std::memcpy(rec.cal, static_cast<const void *>(&par.cal), kNinePointBlockSize);
    // Emptied first because the loop appends; otherwise a record used twice would hold the old
    // grids as well.
    rec.grids.clear();
    for (const CalGrid &g : par.grids) {
        Grid grid;
        grid.n = g.n;
        grid.tag = g.enabled;
        for (const tagCalData &p : g.points)
            grid.points.push_back({p.x, p.y, p.realX, p.realY});
        rec.grids.push_back(std::move(grid));
    }
    rec.calEquiScale = par.calEquiScale;
    rec.lineCount = par.lineCount;
    copyTable(par.XT, rec.XT);
    copyTable(par.YT, rec.YT);
    copyTable(par.XA, rec.XA);
    copyTable(par.YA, rec.YA);
    copyTable(par.XR, rec.XR);
    copyTable(par.YR, rec.YR);
}

} // namespace

bool correct(const Record &rec, bool ninePoint, float x, float y, float &outX, float &outY)
{
    // The library record is rebuilt for each point, grids and tables included, so correcting many
    // points repeats the whole copy every time.
    const std::unique_ptr<tagLenPar> par = toLenPar(rec);
    tagTdkPointF in{x, y};
    tagTdkPointF out{0.0f, 0.0f};
    const bool ok = ninePoint ? g_tarvoCal.Calib9Pt(*par, in, out) : g_tarvoCal.CalibBox(*par, in, out);
    // The outputs are written on failure too. They then hold whatever the library left in out,
    // which starts at 0, 0, so look at the result before using them.
    outX = out.x;
    outY = out.y;
    return ok;
}

bool loadUcf(const std::string &path, Record &rec)
{
    // The library loads into a copy made from rec. A failed load therefore leaves rec as it was,
    // and a copied-back field the library does not set returns with its earlier value.
    const std::unique_ptr<tagLenPar> par = toLenPar(rec);
    // Linux file names are UTF-8 already; the path goes to the library unchanged.
    if (!g_tarvoCal.loadUcf(path.c_str(), *par))
        return false;
    fromLenPar(*par, rec);
    return true;
}

bool saveUcf(const std::string &path, const Record &rec)
{
    const std::unique_ptr<tagLenPar> par = toLenPar(rec);
    return g_tarvoCal.saveUcf(path.c_str(), *par);
}

bool getBasePara(const std::string &path, double &galvoSize, double &valSize, int &lineCount)
{
    return g_tarvoCal.getBasePara(path.c_str(), galvoSize, valSize, lineCount);
}

bool getRecManParas(double *measured, double *current, double *result)
{
    // The three arrays go on without a length, so the caller must make them as long as the library
    // expects.
    return g_tarvoCal.getRecManParas(measured, current, result);
}

bool getEqualPnts(const std::string &path, int table, std::vector<std::array<float, 2>> &points)
{
    std::vector<tagTdkPointF> got(kEqualPointsAsked);
    // Goes in as the room available and comes back as the number of points found.
    int count = kEqualPointsAsked;
    if (!g_tarvoCal.getEqualPnts(path.c_str(), table, count, got.data()))
        return false;
    // Limits the returned count to what the buffer and the table can hold, and turns a negative
    // count into 0. The points are appended, so entries already in the caller's list stay in
    // front.
    const int n = std::clamp(count, 0, std::min(kEqualPointsAsked, kEqualStepTableSize));
    for (int i = 0; i < n; ++i)
        points.push_back({got[static_cast<std::size_t>(i)].x, got[static_cast<std::size_t>(i)].y});
    return true;
}

bool setEqualPnts(const std::string &path, int table, const std::vector<std::array<float, 2>> &points)
{
    std::vector<tagTdkPointF> given;
    given.reserve(points.size());
    for (const auto &p : points)
        given.push_back(tagTdkPointF{p[0], p[1]});
    // An empty list reaches the library as count 0 with a pointer that may be null.
    return g_tarvoCal.setEqualPnts(path.c_str(), table, static_cast<int>(given.size()), given.data());
}

bool getCalibPnts(const std::string &path, int table, int &count, std::vector<std::array<float, 4>> &points)
{
    // The count is the side of a square grid, not the number of points: 9 asks for 81 cells. A
    // negative side is treated as 0.
    const int asked = std::max(count, 0);
    const std::size_t cells = static_cast<std::size_t>(asked) * static_cast<std::size_t>(asked);
    std::vector<tagCalData> got(cells);
    int side = asked;
    if (!g_tarvoCal.getCalibPnts(path.c_str(), table, side, got.data()))
        return false;
    // Set before the size test so that the caller learns the side even when the call returns
    // false. Asking for 5 when the library reports 9 fails with count 9, and a second call can
    // then ask for 9.
    count = side;
    if (side > asked)
        return false;
    for (const tagCalData &p : got)
        points.push_back({p.x, p.y, p.realX, p.realY});
    return true;
}

bool setCalibPnts(const std::string &path, int table, int count, const std::vector<std::array<float, 4>> &points)
{
    // The square is taken in std::size_t because it can outgrow an int: 50000 * 50000 is
    // 2500000000. The test for a positive count keeps a negative one from converting to a huge
    // size.
    const std::size_t cells = count > 0 ? static_cast<std::size_t>(count) * static_cast<std::size_t>(count) : 0;
    // Too short a list is refused before the library is called; points beyond the square are
    // ignored.
    if (points.size() < cells)
        return false;
    std::vector<tagCalData> given;
    given.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i)
        given.push_back(tagCalData{points[i][0], points[i][1], points[i][2], points[i][3]});
    return g_tarvoCal.setCalibPnts(path.c_str(), table, count, given.data());
}

double libraryResolutionSq()
{
    // Reads the default from a newly constructed record, so the value follows the library and
    // needs no second copy here.
    return tagLenPar().resolutionSq;
}

} // namespace calibrecord
