/*
 * Makes each record with this library's own code; a run from either maker belongs to the caller
 * until it goes back to destroy, which keeps new and delete in one library.
 */
#include "support/ParamPeer.h"

#include "param/MarkCtrlData.h"
#include "param/ext/AxAngleCtrlData.h"
#include "param/ext/MRPara.h"
#include "param/pen/PenArray.h"

#include <cstdio>

namespace parampeer {

MarkCtrlData *runWithShift(double dx, double dy)
{
    MRPara shift;
    shift.fDx = dx;
    shift.fDy = dy;
    auto *run = new MarkCtrlData;
    run->axisParam.setExtParam(shift);
    return run;
}

MarkCtrlData *runWithAngleControl()
{
    auto *run = new MarkCtrlData;
    run->axisParam.setExtParam(AxAngleCtrlData());
    return run;
}

void destroy(MarkCtrlData *run)
{
    delete run;
}

PenArray pens(int count, const char *lastName)
{
    // With count 0 there is no last pen, so nothing is renamed.
    PenArray made(count);
    if (!made.empty())
        std::snprintf(made.back().penName, sizeof made.back().penName, "%s", lastName);
    return made;
}

} // namespace parampeer
