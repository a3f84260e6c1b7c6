// The TopWisdom and Trocen point moves and the Trocen power records of the job files, byte for
// byte with the move state they leave.

#include "document/CutSetting.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

TEST(DspJobBlocks, TopWisdomAndTrocenMovesTakeTheRelativeFormBelow8000Um)
{
    struct Step { int mode; float x, y; const char *topWisdom; const char *trocen; int count; int64_t travelX; };
    // From (0, 0), one step each, on a fresh state.
    const Step steps[] = {
        {1, 7999, 0, "a2 3e3f", "a2 3e3f", 2, 7999},
        {1, 0, -5, "a3 7f7b", "a3 7f7b", 2, 0},
        {1, 3, 4, "a1 0003 0004", "a1 0003 0004", 2, 3},
        {1, 8000, 0, "a0 0000003e40 0000000000", "a0 0000003e40 0000000000", 1, 8000},
        // A move of any length is absolute and counts nothing; TopWisdom keeps the sign in
        // the top group.
        {0, -3, 0, "80 7f7f7f7f7d 0000000000", "80 0f7f7f7f7d 0000000000", 0, 0},
        {0, 0, 0, "", "", 0, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.topWisdom);
        Protocol_Topwisdom tw;
        Protocol_Trocen tr;
        QByteArray a, b;
        EXPECT_TRUE(tw.writeTopWisdomMove(s.mode, s.x, s.y, a));
        EXPECT_TRUE(tr.writeTrocenMove(s.mode, s.x, s.y, b));
        EXPECT_EQ(a, hex(s.topWisdom));
        EXPECT_EQ(b, hex(s.trocen));
        EXPECT_EQ(tw.moveState.moveCount, s.count);
        EXPECT_EQ(tw.moveState.travelX, s.travelX);
        EXPECT_EQ(tw.moveState.lastX, int(s.x));
    }
}

TEST(DspJobBlocks, MovesAreTakenFromTheOriginAndScaledInY)
{
    Protocol_Trocen tr;
    tr.moveState.originX = 1000;
    tr.moveState.yScale = 2.0f;
    QByteArray out;
    tr.writeTrocenMove(1, 1000, 100, out); // to (0, 200): relative Y only
    EXPECT_EQ(out, hex("a3 0148"));
    out.clear();
    tr.writeTrocenMove(1, 1000, 100, out); // there already
    EXPECT_TRUE(out.isEmpty());
}

TEST(DspJobBlocks, TrocenPowers)
{
    Protocol_Trocen tr;
    QByteArray out;
    SubLayer full;
    full.minPower = 0.0f;
    full.maxPower = 100.0f;
    tr.writeTrocenPower(full, 0.5f, out);
    tr.writeTrocenPower(full, 0.5f, out); // unchanged: C7 only
    EXPECT_EQ(out, hex("c6 4000 c7 4000 c7 4000"));
    // Half of a 5-45 % range is 25 %; beyond the range is held to the 14 bits.
    SubLayer part;
    part.minPower = 5.0f;
    part.maxPower = 45.0f;
    out.clear();
    tr.writeTrocenPower(part, 0.5f, out);
    full.maxPower = 200.0f;
    tr.writeTrocenPower(full, 1.0f, out);
    EXPECT_EQ(out, hex("c6 2000 c7 2000 c6 7f7f c7 7f7f"));

    SubLayer layer;
    layer.minPower = 0.05f; // raised to 16
    layer.maxPower = 100.0f;
    layer.enableLaser2 = true;
    out.clear();
    tr.writeTrocenLayerPowers(layer, out);
    EXPECT_EQ(out, hex("c901 0010 c902 7f7f cd000000")); // laser 2 not enabled on the driver
    tr.Laser2Enabled = true;
    layer.enableLaser1 = false;
    layer.minPower2 = 10.0f;
    layer.maxPower2 = 20.0f;
    out.clear();
    tr.writeTrocenLayerPowers(layer, out);
    EXPECT_EQ(out, hex("c9000000 cd01 0c66 cd02 194d"));
}
