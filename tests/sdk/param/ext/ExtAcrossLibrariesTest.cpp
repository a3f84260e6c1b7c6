// Records made in another shared library keep their dynamic types here, as the board driver
// relies on when it looks for an MRPara in a run's axisParam.
#include "param/MarkCtrlData.h"
#include "param/ext/AxAngleCtrlData.h"
#include "param/ext/MRPara.h"

#include "support/ParamPeer.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtAcrossLibraries, TheDriverFindsAnMRParaMadeElsewhere)
{
    MarkCtrlData *run = parampeer::runWithShift(1.5, -2);
    const auto *shift = dynamic_cast<const MRPara *>(run->axisParam.pParam);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->fDx, 1.5);
    EXPECT_EQ(shift->fDy, -2);
    // A copy made here clones through the other library's vtable.
    const MarkCtrlData copy(*run);
    parampeer::destroy(run);
    EXPECT_NE(dynamic_cast<const MRPara *>(copy.axisParam.pParam), nullptr);

    MarkCtrlData *angle = parampeer::runWithAngleControl();
    EXPECT_EQ(dynamic_cast<const MRPara *>(angle->axisParam.pParam), nullptr);
    EXPECT_NE(dynamic_cast<const AxAngleCtrlData *>(angle->axisParam.pParam), nullptr);
    parampeer::destroy(angle);
}

} // namespace
