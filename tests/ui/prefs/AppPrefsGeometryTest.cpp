// Job origin, view mirroring and grid snapping of the preferences record.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The geometry depends on the record and also on the current device in appGlobals, whose settings
// come first. Each test therefore starts from fresh project preferences, and afterwards the device
// pointer is cleared, as it may refer to a local of the test body.
class AppPrefsGeometry : public ::testing::Test
{
protected:
    void SetUp() override { DocumentPrefs::resetProjectPrefs(); }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        DocumentPrefs::resetProjectPrefs();
    }
};

} // namespace

TEST_F(AppPrefsGeometry, JobOriginPointForEveryAlignmentAndMirror)
{
    // The rectangle (0, 0, 10, 20): y + height is the top edge.
    const Rect2 r(0.0f, 0.0f, 10.0f, 20.0f);
    // Indexed by the alignment value, so the loops below can look up the expected point.
    const float xOf[3] = {0.0f, 5.0f, 10.0f};  // left, centre, right
    const float yOf[3] = {20.0f, 10.0f, 0.0f}; // top, centre, bottom
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            for (int mirror = 0; mirror < 4; ++mirror) {
                // The counter's two low bits are the mirror switches: 0 is none, 1 is x, 2 is y
                // and 3 is both.
                const bool mx = mirror & 1, my = mirror & 2;
                SCOPED_TRACE(testing::Message() << "h " << h << " v " << v << " mx " << mx
                                                << " my " << my);
                AppPrefs prefs;
                prefs.setAlignH(h);
                prefs.setAlignV(v);
                prefs.ViewMirrorX = mx;
                prefs.ViewMirrorY = my;
                const Point2 p = prefs.jobOriginPoint(r);
                // Mirroring turns index h into 2 - h: left and right change places and the centre
                // stays. With h 0 and x mirrored, xOf[2] gives 10.
                EXPECT_FLOAT_EQ(p.x, xOf[mx ? 2 - h : h]);
                EXPECT_FLOAT_EQ(p.y, yOf[my ? 2 - v : v]);
            }
        }
    }
}

TEST_F(AppPrefsGeometry, JobOriginFollowsTheDeviceAndTreatsUnknownAlignmentsAsCentre)
{
    AppPrefs prefs;
    const Rect2 r(0.0f, 0.0f, 10.0f, 20.0f);
    prefs.setAlignH(0);
    prefs.setAlignV(0);
    EXPECT_EQ(prefs.jobOriginPoint(r), Point2(0.0f, 20.0f));
    prefs.ViewMirrorX = true;
    EXPECT_EQ(prefs.jobOriginPoint(r), Point2(10.0f, 20.0f));
    prefs.ViewMirrorX = false;

    // 7 and -1 lie outside 0 to 2 and count as the centre on both axes, which gives (5, 10).
    prefs.setAlignH(7);
    prefs.setAlignV(-1);
    EXPECT_EQ(prefs.jobOriginPoint(r), Point2(5.0f, 10.0f));

    DeviceDefinition device;
    // The device's alignment replaces the record's 7 and -1. Right and bottom of the rectangle at
    // (1, 2) with size 4 by 6 are x = 1 + 4 = 5 and y = 2.
    device.Settings.insert("AlignH", 2);
    device.Settings.insert("AlignV", 2);
    appGlobals.device = &device;
    EXPECT_EQ(prefs.jobOriginPoint(Rect2(1.0f, 2.0f, 4.0f, 6.0f)), Point2(5.0f, 2.0f));
}

TEST_F(AppPrefsGeometry, MirrorAlignmentSwapsEdgesOfMirroredAxesOnly)
{
    struct Case { bool mx, my; int h, v, wantH, wantV; };
    // Only 0 and 2 are swapped. The last case shows that values out of range pass through
    // unchanged, so 5 does not become 2 - 5 = -3.
    const Case cases[] = {
        {false, false, 0, 2, 0, 2}, {true, false, 0, 2, 2, 2}, {false, true, 0, 2, 0, 0},
        {true, true, 2, 0, 0, 2},   {true, true, 1, 1, 1, 1},  {true, true, 5, -1, 5, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << c.my << " " << c.h << "," << c.v);
        AppPrefs prefs;
        prefs.ViewMirrorX = c.mx;
        prefs.ViewMirrorY = c.my;
        int h = c.h, v = c.v;
        // Both arguments are changed in place, so the case's values are copied first.
        prefs.mirrorAlignment(h, v);
        EXPECT_EQ(h, c.wantH);
        EXPECT_EQ(v, c.wantV);
        EXPECT_EQ(prefs.flipForView(Point2(1.0f, 2.0f)),
                  Point2(c.mx ? -1.0f : 1.0f, c.my ? -2.0f : 2.0f));
    }
}

TEST_F(AppPrefsGeometry, SnapToGridRoundsHalvesAwayFromZeroAndKeepsNegativeZero)
{
    struct Case { float snap; bool on; Point2 in, want; bool negZeroY; };
    // A coordinate is divided by the distance, rounded and multiplied again: 3.7 / 2.5 = 1.48
    // gives 1 and so 2.5, while 3.75 / 2.5 = 1.5 gives 2 and so 5. At -1.25 the quotient is -0.5,
    // which rounds away from zero to -1 and gives -2.5.
    const Case cases[] = {
        {0.0f, true, {3.7f, -1.2f}, {3.7f, -1.2f}, false},   // distance 0: off
        {2.5f, false, {3.7f, -1.2f}, {3.7f, -1.2f}, false},  // switched off
        {2.5f, true, {3.7f, -1.2f}, {2.5f, -0.0f}, true},    // -0.48 rounds to -0
        {1.0f, true, {0.5f, -0.5f}, {1.0f, -1.0f}, false},   // exact halves
        {2.5f, true, {3.75f, -1.25f}, {5.0f, -2.5f}, false}, // halves of the distance
        {1.0f, true, {2.49f, -2.51f}, {2.0f, -3.0f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.snap << " " << c.on << " " << c.in.x << "," << c.in.y);
        AppPrefs prefs;
        prefs.setGridSnap(c.snap);
        prefs.setGridSnapEnabled(c.on);
        Point2 p = c.in;
        prefs.snapToGrid(p);
        EXPECT_FLOAT_EQ(p.x, c.want.x);
        EXPECT_FLOAT_EQ(p.y, c.want.y);
        if (c.negZeroY) {
            // -0 and 0 compare as equal, so the check above cannot tell them apart; only the sign
            // bit can.
            EXPECT_TRUE(std::signbit(p.y));
        }
    }
}

TEST_F(AppPrefsGeometry, SnapToGridUsesTheDeviceDistance)
{
    AppPrefs prefs;
    prefs.setGridSnap(0.0f); // the record alone would not snap
    DeviceDefinition device;
    // With a distance of 2, 2.9 / 2 = 1.45 rounds to 1 and gives 2, and -3.1 / 2 = -1.55 rounds to
    // -2 and gives -4.
    device.Settings.insert("GridSnap", 2.0);
    appGlobals.device = &device;
    Point2 p(2.9f, -3.1f);
    prefs.snapToGrid(p);
    EXPECT_EQ(p, Point2(2.0f, -4.0f));
}
