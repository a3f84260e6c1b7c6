#pragma once

// The field calibration's one class. It holds no data: every operation works on a correction
// record the caller owns, so one instance serves any number of records and threads.

#include "TarvoCal/CalData.h"
#include "TarvoCal_export.h"

class TARVOCAL_EXPORT TarvoCal
{
public:
    // Nine-point correction of in (mm) into out (device units). False only when the result is
    // still not a number after every guard; out is then unchanged.
    bool Calib9Pt(const tagLenPar &par, tagTdkPointF &in, tagTdkPointF &out);
    // Box correction of in into out; false and out unchanged as for Calib9Pt.
    bool CalibBox(const tagLenPar &par, tagTdkPointF &in, tagTdkPointF &out);
    // Eight box-correction values from the nine measurements of a marked rectangle and the nine
    // current values. False, result unchanged, when a value cannot be cut to six decimals in
    // the signed 32-bit range (a zero length among the measurements, for one).
    bool getRecManParas(double *measured, double *current, double *result);

    // The correction file (binary form, or the text form when the signature is missing) into
    // par. False when it cannot be read; the grid list is then empty.
    bool loadUcf(const char *path, tagLenPar &par);
    // Recomputes the nine-point coefficients of par, which therefore changes, then writes the
    // binary form. False, and the file on disk as it was, when the write fails.
    bool saveUcf(const char *path, tagLenPar &par);
    // Three header values of a binary file; what cannot be read leaves its output as it was.
    // Always true.
    bool getBasePara(const char *path, double &galvoSize, double &valSize, int &lineCount);

    // The operations below work on a record of their own read from path; a file that cannot be
    // read gives the record's defaults. A table of calibration points is the nine points for a
    // negative table and grid 0, 1, ... otherwise; a table of equal-step pairs is the x axis for
    // 0 and the y axis for any other value.

    // Sets count to the table's side and copies the first count x count points (count as passed,
    // but never more than the table holds) to out. False, nothing changed, when there is no
    // such grid.
    bool getCalibPnts(const char *path, int table, int &count, tagCalData *out);
    // Replaces the nine points (negative table, count 3), a grid of the same side, or appends a
    // grid of count x count points, then recomputes and rewrites the file in the binary form. A
    // grid of another side is left as it was. False, the file untouched, when the file exists
    // but cannot be read, or when a new grid's side is outside 2..65.
    bool setCalibPnts(const char *path, int table, int count, tagCalData *pts);
    // Sets count to the file's entry count and copies min(count, 100) (target, measured) pairs.
    bool getEqualPnts(const char *path, int table, int &count, tagTdkPointF *out);
    // Stores min(count, 100) (target, measured) pairs, then recomputes and rewrites as
    // setCalibPnts does; pairs at or beyond the file's entry count are not written. False, the
    // file untouched, when it exists but cannot be read.
    bool setEqualPnts(const char *path, int table, int count, tagTdkPointF *pts);

private:
    friend struct TarvoCalPrivateAccess;   // the tests' way in

    bool CalibPoint(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out);
    bool LP2DPEX_Cal(tagTdkPointF in, tagTdkPointF &out, const tagLenPar &par);
    bool LP2DPEX_SFT(const tagTdkPointF &in, tagTdkPointF &out, const tagLenPar &par, bool shift);
};

namespace tarvocal {

// Halves away from zero: x > 0 gives floor(x + 0.5), anything else ceil(x - 0.5), so 0 gives
// -0. Kept in a namespace: an undecorated round would take the C library's place in every
// module that loads this one.
TARVOCAL_EXPORT double round(double x);

} // namespace tarvocal
