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
