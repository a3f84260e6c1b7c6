// The text form of the correction file: which values it takes, its defaults, and where it
// stops with false.
#include "TarvoCal/CorrectionFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tarvocal;

namespace {

// Section "Cal3" with nine valid points; point i is (i, -i, i + 0.5, -i - 0.5).
std::string ninePoints(int skip = -1)
{
    std::string s;
    for (int i = 0; i < 9; ++i) {
        // The default -1 matches no index, so all nine points are written. With skip = 0 a case
        // can add its own PNT0 line, which then is the only one; beside a generated PNT0 it would
        // be ignored, because the first of a repeated key counts.
        if (i == skip) continue;
        // std::to_string writes a double with six decimals, so point 7 becomes "PNT7=7 -7 7.500000
        // -7.500000". Halves are exact in float, which lets the checks compare with EXPECT_EQ.
        s += "PNT" + std::to_string(i) + "=" + std::to_string(i) + " " + std::to_string(-i) + " " +
             std::to_string(i + 0.5) + " " + std::to_string(-i - 0.5) + "\n";
    }
    return s;
}

std::string gridSection(int n, int points)
{
    std::string s = "[Cal" + std::to_string(n) + "]\n";
    for (int i = 0; i < points; ++i)
        s += "PNT" + std::to_string(i) + "=" + std::to_string(i) + " 1 2 3\n";
    return s;
}

// The check runs whatever the read returned, so a case with ok = false can also pin what a stopped
// read leaves in the record. nullptr means that only the return value matters.
struct TextCase
{
    const char *name;
    std::string text;
    bool ok;
    std::function<void(const tagLenPar &)> check;
};

TEST(CorrectionText, ReadsKeysDefaultsAndStopsWhereTheFormBreaks)
{
    // The nine points alone are enough for a successful read. The other cases add to this text, or
    // change one thing in it, so that the added or changed line decides the result.
    const std::string cal3 = "[Cal3]\n" + ninePoints();
    const TextCase cases[] = {
        {"only the nine points", cal3, true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.valSize, 100.0);
             EXPECT_EQ(r.nResolution, 65535);
             // Half of the resolution, rounded up: 65535 / 2 = 32767.5 gives 32768. In the same
             // way 2147483647 gives 1073741824 in the largest-resolution case, where adding 1 in
             // int before halving would overflow.
             EXPECT_EQ(r.nCenter, 32768);
             EXPECT_EQ(r.lineCount, 0);
             EXPECT_TRUE(r.grids.empty());
             EXPECT_EQ(r.cal.PNT[7].x, 7.0f);
             EXPECT_EQ(r.cal.PNT[7].realY, -7.5f);
             EXPECT_EQ(r.cal.AxisXL, 50.0);   // half of ValSize
             EXPECT_EQ(r.cal.TXL, 1.0);
             EXPECT_EQ(r.cal.k[4], 1.0);
             // The default read from text is pi/2 as a float, widened to double, about 4e-8 above
             // the double pi/2 that a new CalDataPt9 holds. EXPECT_EQ would fail against the
             // double constant.
             EXPECT_EQ(r.cal.Y2XAngle, double(1.5707964f));
         }},
        {"trailing space after a point", "[Cal3]\n" + ninePoints(0) + "PNT0=1.5 2 3 4 \n", true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.cal.PNT[0].x, 1.5f);
             EXPECT_EQ(r.cal.PNT[0].realY, 4.0f);
         }},
        {"two spaces in a point", "[Cal3]\n" + ninePoints(0) + "PNT0=1  2 3 4\n", false, nullptr},
        {"two trailing spaces", "[Cal3]\n" + ninePoints(0) + "PNT0=1 2 3 4  \n", false, nullptr},
        {"commas in a point", "[Cal3]\n" + ninePoints(0) + "PNT0=1,2,3,4\n", false, nullptr},
        {"a point of letters reads as zeros", "[Cal3]\n" + ninePoints(0) + "PNT0=a b c d\n", true,
         [](const tagLenPar &r) { EXPECT_EQ(r.cal.PNT[0].x, 0.0f); }},
        {"missing point keeps those before it", "[Cal3]\n" + ninePoints(4), false,
         [](const tagLenPar &r) {
             // Points are stored one by one: 0 to 3 are in the record when the read stops at the
             // missing 4. Point 5 is in the text, yet it keeps its zero.
             EXPECT_EQ(r.cal.PNT[3].x, 3.0f);
             EXPECT_EQ(r.cal.PNT[5].x, 0.0f);
         }},
        {"a space before the equals sign", "[CalCoefs]\nValSize =50\n" + cal3, true,
         [](const tagLenPar &r) { EXPECT_EQ(r.valSize, 100.0); }},
        {"digits then letters", "[CalCoefs]\nResolution=12abc\n" + cal3, true,
         [](const tagLenPar &r) {
             // The leading digits count and the letters after them are ignored. The derived fields
             // follow the value that was read: centre 12 / 2 = 6, square 12 * 12 = 144.
             EXPECT_EQ(r.nResolution, 12);
             EXPECT_EQ(r.nCenter, 6);
             EXPECT_EQ(r.resolutionSq, 144.0);
         }},
        {"largest resolution", "[CalCoefs]\nResolution=2147483647\n" + cal3, true,
         [](const tagLenPar &r) { EXPECT_EQ(r.nCenter, 1073741824); }},
        {"a resolution of letters", "[CalCoefs]\nValSize=50\nResolution=abc\n" + cal3, false,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.valSize, 50.0);   // read before the failing key
             EXPECT_EQ(r.nResolution, 65535);
             // Point 0 in the text has realX 0.5, so a zero here shows that the read stopped
             // before it came to the points.
             EXPECT_EQ(r.cal.PNT[0].realX, 0.0f);
         }},
        {"a value out of range", "[CalCoefs]\nValSize=1e60\n" + cal3, false, nullptr},
        {"a bad key after the points", cal3 + "k5=x\n", false,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.cal.PNT[8].x, 8.0f);
             // The key names count from 1, so k5 belongs to k[4], which keeps its default when the
             // value is refused.
             EXPECT_EQ(r.cal.k[4], 1.0);
             // A full read without LineCount leaves 0, as the first case shows; 21 is what a new
             // record holds.
             EXPECT_EQ(r.lineCount, 21);   // not reached
         }},
        {"axis options go to both methods", "[CalCoefs]\nLEN_XYFLIP=1\nLEN_YINVERT=1\n" + cal3, true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.bXYFlip, 1);
             EXPECT_EQ(r.calXYFlip, 1);
             // The text has no x mirror option, so it stays 0 beside the y mirror that is set.
             EXPECT_EQ(r.bXInvert, 0);
             EXPECT_EQ(r.calYInvert, 1);
         }},
        {"a second Cal3 replaces the first, a second key is ignored",
         "[Cal3]\nPNT0=bad\n[Cal3]\n" + ninePoints() + "PNT1=9 9 9 9\n", true,
         [](const tagLenPar &r) { EXPECT_EQ(r.cal.PNT[1].x, 1.0f); }},
        {"24 of 25 grid points", cal3 + gridSection(5, 24), true,
         [](const tagLenPar &r) { EXPECT_TRUE(r.grids.empty()); }},
        {"a whole grid above the order", cal3 + gridSection(5, 25), true,
         [](const tagLenPar &r) {
             // ASSERT rather than EXPECT, since indexing an empty vector below would be undefined.
             ASSERT_EQ(r.grids.size(), 1u);
             EXPECT_EQ(r.grids[0].n, 5);
             // The text gives no order, so the grid is stored but not enabled.
             EXPECT_EQ(r.grids[0].enabled, 0);
             EXPECT_EQ(r.grids[0].points[24].x, 24.0f);
         }},
        {"grids in their reading order, enabled up to the order",
         "[CalCoefs]\norder=9.9\n" + cal3 + gridSection(25, 625) + gridSection(9, 81) + gridSection(5, 25), true,
         [](const tagLenPar &r) {
             ASSERT_EQ(r.grids.size(), 3u);
             // The text lists the grids as 25, 9, 5, but the record holds them as 5, 9, 25: the
             // reader's own order decides, not the position in the file.
             EXPECT_EQ(r.grids[0].n, 5);
             EXPECT_EQ(r.grids[1].n, 9);
             EXPECT_EQ(r.grids[2].n, 25);
             // An order of 9.9 covers the 5 and 9 grids and leaves 25 off.
             EXPECT_EQ(r.grids[0].enabled, 1);
             EXPECT_EQ(r.grids[1].enabled, 1);
             EXPECT_EQ(r.grids[2].enabled, 0);
         }},
        {"LineCount 11 spreads the targets", cal3 + "LineCount=11\nXA3=7.25\n", true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.lineCount, 11);
             for (int i = 0; i < 11; ++i) {
                 SCOPED_TRACE(i);
                 // Eleven targets span the 100 mm of ValSize in steps of 100 / 10 = 10 mm, from
                 // -50 to 50; i = 3 gives -20.
                 EXPECT_EQ(r.XT[i], double(float(-50.0 + 10.0 * i)));
                 EXPECT_EQ(r.YT[i], r.XT[i]);
                 // XA3 sets index 3, so these keys count from 0, unlike k5 above. An entry without
                 // a key reads as -100000.
                 EXPECT_EQ(r.XA[i], i == 3 ? 7.25 : -100000.0);
                 EXPECT_EQ(r.YA[i], -100000.0);
                 EXPECT_EQ(r.XR[i], 1.0);
                 EXPECT_EQ(r.YR[i], 1.0);
             }
         }},
    };
    sdktest::TempFolder dir;
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that nothing read by one case can pass for a default in
        // the next.
        tagLenPar rec;
        EXPECT_EQ(readCorrectionText(dir.write("cal.txt", c.text), rec), c.ok);
        if (c.check) c.check(rec);
    }
    tagLenPar rec;
    // No such file was written. A missing file gives false here, whereas IniFile::load returns
    // true for one.
    EXPECT_FALSE(readCorrectionText(dir.file("absent.txt"), rec));
}

} // namespace
