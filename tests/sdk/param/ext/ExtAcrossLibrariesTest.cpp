// Records made in another shared library keep their dynamic types here, as the board driver
// relies on when it looks for an MRPara in a run's axisParam.
#include "param/MarkCtrlData.h"
#include "param/ext/AxAngleCtrlData.h"
#include "param/ext/MRPara.h"
#include "param/pen/PenArray.h"
#include "param/SeriObject.h"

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

TEST(ExtAcrossLibraries, PensMadeElsewhereLoadAndSaveHere)
{
    PenArray made = parampeer::pens(4, "far");
    SeriObject obj(utils::JsonSave::instance);
    ASSERT_EQ(made.save(obj), SdkError::Success);
    PenArray here(1);
    ASSERT_EQ(here.load(obj), SdkError::Success);
    ASSERT_EQ(here.size(), 4u);
    EXPECT_STREQ(here[3].penName, "far");
    EXPECT_EQ(here[3].penId, 3);
    // And the other way: the list made there loads what this side saved.
    here[0].runSpeed = 55;
    SeriObject back(utils::JsonSave::instance);
    ASSERT_EQ(here.save(back), SdkError::Success);
    ASSERT_EQ(made.load(back), SdkError::Success);
    EXPECT_EQ(made[0].runSpeed, 55.0f);
}

} // namespace
