// The binary correction file: a round trip keeps every value it carries, the file operations
// work on their tables, and a failed write or an unreadable file loses nothing.
#include "TarvoCal/CorrectionFile.h"
#include "TarvoCal/TarvoCal.h"

#include "CorrectionFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tarvocal;
using sdktest::sameBytes;
using sdktest::TempFolder;

namespace {

constexpr int kRoundTrips = 300;
// A fixed seed repeats the same records on each run with the same library, so the record number in
// a failure message is enough to find it again.
constexpr unsigned kSeed = 266;

// Writes through writeCorrectionFile and not saveUcf, so there is no refit: the file holds rec
// exactly as the test built it, and rec can be const.
std::string fileOf(const TempFolder &dir, const std::string &name, const tagLenPar &rec)
{
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeCorrectionFile(path, rec));
    return path;
}

TEST(CorrectionFile, RoundTripKeepsEveryStoredValueBitForBit)
{
    std::mt19937 rng(kSeed);
    TempFolder dir;
    for (int t = 0; t < kRoundTrips; ++t) {
        SCOPED_TRACE("record " + std::to_string(t));
        const tagLenPar rec = sdktest::randomRecord(rng);
        const std::string path = fileOf(dir, "cal.ucf", rec);
        tagLenPar back;
        back.XR[0] = 7.0;   // not in the binary form: stays as it was
        // The reader must replace the list of grids; if it appended, the size check below would
        // fail.
        back.grids.push_back(sdktest::countingGrid(3, 0));
        ASSERT_TRUE(readCorrectionFile(path, back));
        EXPECT_EQ(back.galvoSize, rec.galvoSize);
        EXPECT_EQ(back.valSize, rec.valSize);
        EXPECT_EQ(back.nResolution, rec.nResolution);
        // The centre and the square have no place of their own in the file: the reader works them
        // out from the resolution, 65535 giving 32768, by the rule randomRecord used.
        EXPECT_EQ(back.nCenter, rec.nCenter);
        EXPECT_EQ(back.resolutionSq, rec.resolutionSq);
        EXPECT_EQ(back.bXYFlip, rec.bXYFlip);
        EXPECT_EQ(back.calXYFlip, rec.calXYFlip);
        EXPECT_EQ(back.bXInvert, rec.bXInvert);
        EXPECT_EQ(back.calXInvert, rec.calXInvert);
        EXPECT_EQ(back.bYInvert, rec.bYInvert);
        EXPECT_EQ(back.calYInvert, rec.calYInvert);
        // Compared as bytes because the block is filled with random ones: some of its numbers can
        // be NaN, which is unequal to itself under ==.
        EXPECT_TRUE(sameBytes(&back.cal, &rec.cal, sizeof rec.cal));
        EXPECT_EQ(back.calEquiScale, rec.calEquiScale);
        EXPECT_EQ(back.lineCount, rec.lineCount);
        // lineCount comes back as written, from -3 to 120, but entries are stored only within the
        // table: -3 leaves nothing to compare, 120 the full table.
        const std::size_t entries = std::size_t(std::clamp(rec.lineCount, 0, kEqualStepTableSize));
        for (const auto table : {&tagLenPar::XT, &tagLenPar::YT, &tagLenPar::XA, &tagLenPar::YA})
            EXPECT_TRUE(sameBytes(back.*table, rec.*table, entries * sizeof(double)));
        EXPECT_EQ(back.XR[0], 7.0);
        ASSERT_EQ(back.grids.size(), rec.grids.size());
        for (std::size_t g = 0; g < rec.grids.size(); ++g) {
            EXPECT_EQ(back.grids[g].n, rec.grids[g].n);
            EXPECT_EQ(back.grids[g].enabled, rec.grids[g].enabled);
            // ASSERT, because the byte comparison below reads as many points from back as rec has.
            ASSERT_EQ(back.grids[g].points.size(), rec.grids[g].points.size());
            EXPECT_TRUE(sameBytes(back.grids[g].points.data(), rec.grids[g].points.data(),
                                  rec.grids[g].points.size() * sizeof(tagCalData)));
        }
        // Failed EXPECTs do not leave the loop, so this stops after the first bad record instead
        // of repeating its failures for the remaining ones.
        if (HasFailure()) break;
    }
}

TEST(CorrectionFile, WriterRefusesRecordsTheFormCannotHold)
{
    TempFolder dir;
    struct Case
    {
        const char *name;
        void (*spoil)(tagLenPar &);
    };
    // Each case breaks one limit. The list of sides runs from 60004 up to the grids at 64000, room
    // for (64000 - 60004) / 4 = 999 entries, so 1000 grids cannot fit.
    const Case cases[] = {
        {"a grid of side 1", [](tagLenPar &r) { r.grids.push_back(sdktest::countingGrid(1, 0)); }},
        {"a grid of side 66", [](tagLenPar &r) { r.grids.push_back(sdktest::countingGrid(66, 0)); }},
        {"1000 grids", [](tagLenPar &r) { r.grids.resize(1000, sdktest::countingGrid(2, 0)); }},
    };
    // A file with known contents is in place first, so a refused write can be seen to leave it
    // byte for byte as it was.
    const std::string path = fileOf(dir, "cal.ucf", sdktest::twoGridRecord());
    const std::string before = TempFolder::read(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case; otherwise the grid from one case would also spoil the
        // next.
        tagLenPar rec = sdktest::twoGridRecord();
        c.spoil(rec);
        EXPECT_FALSE(writeCorrectionFile(path, rec));
        EXPECT_EQ(TempFolder::read(path), before);
    }
    // The limits themselves are allowed: the largest number of grids, the last of them with the
    // largest side, must be written and read back.
    tagLenPar most;
    most.grids.resize(kMaxGrids, sdktest::countingGrid(2, 0));
    most.grids.back() = sdktest::countingGrid(kMaxGridSide, 0);
    ASSERT_TRUE(writeCorrectionFile(path, most));
    tagLenPar back;
    ASSERT_TRUE(readCorrectionFile(path, back));
    EXPECT_EQ(back.grids.size(), std::size_t(kMaxGrids));
    EXPECT_EQ(back.grids.back().n, kMaxGridSide);
}

TEST(CorrectionFile, LoadAndSaveGoThroughTheRecalculation)
{
    TempFolder dir;
    TarvoCal cal;
    // Not const: saveUcf refits the coefficient block of the record it is given as well as writing
    // it.
    tagLenPar rec = sdktest::twoGridRecord();
    const std::string path = dir.file("Kalibrierung-\u00fc.ucf");   // a UTF-8 file name
    ASSERT_TRUE(cal.saveUcf(path.c_str(), rec));
    // The fit replaced the block's defaults: the points are 1.25 % wider than nominal in x.
    EXPECT_NE(rec.cal.SX, 1.0);
    tagLenPar back;
    ASSERT_TRUE(cal.loadUcf(path.c_str(), back));
    // Loading refits from the stored points and must arrive at the very bytes that saving did, so
    // a load and save cycle does not drift.
    EXPECT_TRUE(sameBytes(&back.cal, &rec.cal, sizeof rec.cal));
    EXPECT_FALSE(cal.loadUcf(dir.file("absent.ucf").c_str(), back));
    // The earlier load put two grids into back; the failed one must not leave them there.
    EXPECT_TRUE(back.grids.empty());
    EXPECT_FALSE(cal.loadUcf(nullptr, back));

    // A text-form file loads and is recomputed the same way.
    std::string text = "[CalCoefs]\nValSize=80\n[Cal3]\n";
    // std::to_string writes six decimals, which is exact for points such as 40.5 and -39.5. The
    // text therefore yields the same floats, and SX can be compared for equality below.
    for (int i = 0; i < 9; ++i) {
        const tagCalData &p = rec.cal.PNT[i];
        text += "PNT" + std::to_string(i) + "=" + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                std::to_string(p.realX) + " " + std::to_string(p.realY) + "\n";
    }
    tagLenPar fromText;
    ASSERT_TRUE(cal.loadUcf(dir.write("cal.txt", text).c_str(), fromText));
    EXPECT_EQ(fromText.cal.SX, rec.cal.SX);
    EXPECT_EQ(fromText.cal.k[0], 1.0);
}

TEST(CorrectionFile, GetBaseParaReadsThreeHeaderValues)
{
    TempFolder dir;
    TarvoCal cal;
    tagLenPar rec;
    rec.galvoSize = 160.0;
    rec.valSize = 140.0;
    rec.lineCount = 33;
    const std::string path = fileOf(dir, "cal.ucf", rec);
    double galvo = 0, val = 0;
    int lines = 0;
    EXPECT_TRUE(cal.getBasePara(path.c_str(), galvo, val, lines));
    EXPECT_EQ(galvo, 160.0);
    EXPECT_EQ(val, 140.0);
    EXPECT_EQ(lines, 33);
    // A missing file or one too short to hold a value leaves the outputs as they were.
    double g2 = -1, v2 = -1;
    int l2 = -1;
    // The answer is true even with no file, so callers can tell a missing value only by the
    // untouched output.
    EXPECT_TRUE(cal.getBasePara(dir.file("absent.ucf").c_str(), g2, v2, l2));
    // The file is 18 bytes long: the explicit lengths keep the zero bytes, and the last eight are
    // the little-endian double 2.0 at offset 10. The second size would start at 18, past the end,
    // so only the first output changes.
    EXPECT_TRUE(cal.getBasePara(dir.write("short.ucf", std::string("TVOCLDT\0\0\0", 10) + std::string("\0\0\0\0\0\0\0\x40", 8)).c_str(),
                                g2, v2, l2));
    EXPECT_EQ(g2, 2.0);
    EXPECT_EQ(v2, -1.0);
    EXPECT_EQ(l2, -1);
}

TEST(CorrectionFile, GetCalibPntsCopiesNoMoreThanTheTableHolds)
{
    TempFolder dir;
    TarvoCal cal;
    const tagLenPar rec = sdktest::twoGridRecord();
    const std::string path = fileOf(dir, "cal.ucf", rec);
    // Fills the output buffer beforehand, so an entry written beyond the promised number shows up.
    const tagCalData sentinel{-9, -9, -9, -9};
    struct Case
    {
        int table;
        int count;      // passed in
        bool ok;
        int side;       // count on return
        int copied;
    };
    // On entry count is the side the caller has room for; on return it is the table's side. What
    // is copied is the first min(count, side) squared points in storage order: 4 against a side of
    // 9 copies 16. A negative table means the nine points, and a negative count copies nothing. An
    // index past the list fails and leaves count alone.
    const Case cases[] = {
        {-1, 3, true, 3, 9},  {-1, 2, true, 3, 4},  {-1, 5, true, 3, 9},   {-7, -4, true, 3, 0},
        {0, 5, true, 5, 25},  {0, 9, true, 5, 25},  {1, 9, true, 9, 81},   {1, 4, true, 9, 16},
        {2, 3, false, 3, 0},  {40, 7, false, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.count));
        std::vector<tagCalData> out(100, sentinel);
        int count = c.count;
        EXPECT_EQ(cal.getCalibPnts(path.c_str(), c.table, count, out.data()), c.ok);
        EXPECT_EQ(count, c.side);
        // The modulo only keeps the index valid for the failing cases: 2 and 40 both become 0, and
        // with nothing copied the comparison covers zero bytes.
        const tagCalData *table = c.table < 0 ? rec.cal.PNT : rec.grids[std::size_t(std::max(c.table, 0)) % 2].points.data();
        EXPECT_TRUE(sameBytes(out.data(), table, std::size_t(c.copied) * sizeof(tagCalData)));
        for (std::size_t i = std::size_t(c.copied); i < out.size(); ++i)
            ASSERT_TRUE(sameBytes(&out[i], &sentinel, sizeof sentinel)) << "entry " << i;
    }
}

std::vector<tagCalData> pointsOfSide(int n, float base)
{
    return sdktest::countingGrid(n, base).points;
}

TEST(CorrectionFile, SetCalibPntsReplacesOrAppendsTablesAndRewrites)
{
    TempFolder dir;
    TarvoCal cal;
    struct Case
    {
        const char *name;
        int table;
        int count;
        bool ok;
        std::size_t grids;       // after
        int changedGrid;         // -1: the nine points; -2: none
    };
    // A negative table with a count of 3 replaces the nine points. Otherwise an index in the list
    // replaces that grid only if the side matches; with another side the call still answers true
    // but changes nothing. A negative or too large index appends. Sides of 1 and 66 are refused.
    const Case cases[] = {
        {"the nine points", -1, 3, true, 2, -1},
        {"a grid of the same side", 1, 9, true, 2, 1},
        {"a grid of another side is kept", 0, 9, true, 2, -2},
        {"a negative table with another side appends", -1, 4, true, 3, 2},
        {"an index past the list appends", 7, 17, true, 3, 2},
        {"a side the file cannot hold", 9, 66, false, 2, -2},
        {"a side of one", 9, 1, false, 2, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fileOf(dir, "cal.ucf", sdktest::twoGridRecord());
        const std::string before = TempFolder::read(path);
        // Points based on 1000 cannot be mistaken for those already in the file, whose grids start
        // from 100 and 200.
        std::vector<tagCalData> pts = pointsOfSide(std::max(c.count, 1), 1000.0f);
        EXPECT_EQ(cal.setCalibPnts(path.c_str(), c.table, c.count, pts.data()), c.ok);
        if (!c.ok) {
            EXPECT_EQ(TempFolder::read(path), before);
            continue;
        }
        tagLenPar back;
        ASSERT_TRUE(readCorrectionFile(path, back));
        ASSERT_EQ(back.grids.size(), c.grids);
        const tagLenPar old = sdktest::twoGridRecord();
        EXPECT_TRUE(sameBytes(back.cal.PNT, c.changedGrid == -1 ? pts.data() : old.cal.PNT, sizeof old.cal.PNT));
        for (std::size_t g = 0; g < c.grids; ++g) {
            const bool changed = int(g) == c.changedGrid;
            // An appended grid has no counterpart in old, so its index must be the changed one;
            // that keeps old.grids[g] from being read past its end.
            const std::vector<tagCalData> &want = changed ? pts : old.grids[g].points;
            ASSERT_EQ(back.grids[g].points.size(), want.size()) << "grid " << g;
            EXPECT_TRUE(sameBytes(back.grids[g].points.data(), want.data(), want.size() * sizeof(tagCalData)));
            if (g >= old.grids.size()) {
                // Only points are passed in, so the set operation chooses the flag: an appended
                // grid is enabled, whatever its side.
                EXPECT_EQ(back.grids[g].enabled, 1);
            }
        }
    }
    // A path with no file yet starts from the defaults.
    std::vector<tagCalData> pts = pointsOfSide(5, 1.0f);
    const std::string fresh = dir.file("new.ucf");
    // With no file the list of grids is empty, so index 0 is already past its end and the grid is
    // appended.
    ASSERT_TRUE(cal.setCalibPnts(fresh.c_str(), 0, 5, pts.data()));
    tagLenPar back;
    ASSERT_TRUE(readCorrectionFile(fresh, back));
    ASSERT_EQ(back.grids.size(), 1u);
    EXPECT_EQ(back.lineCount, 21);
}

TEST(CorrectionFile, EqualPntsStoreOneAxisUpToTheEntryCount)
{
    TempFolder dir;
    TarvoCal cal;
    tagLenPar rec;
    rec.lineCount = 5;
    const std::string path = fileOf(dir, "cal.ucf", rec);
    std::vector<tagTdkPointF> pairs;
    // Eight pairs for a table of five entries: the last three must not reach the file.
    for (int i = 0; i < 8; ++i) pairs.push_back({float(i) - 3.5f, float(i) * 2.0f});
    ASSERT_TRUE(cal.setEqualPnts(path.c_str(), 1, int(pairs.size()), pairs.data()));
    // Table 1 is the Y axis, just written; table 0 is the X axis, which must still hold the values
    // rec had.
    for (int table : {0, 1}) {
        SCOPED_TRACE(table);
        std::vector<tagTdkPointF> out(100, tagTdkPointF{-9, -9});
        // Unlike in getCalibPnts, count does not limit the copy: it goes in as 0 and five entries
        // still arrive, so the buffer needs room for the whole table.
        int count = 0;
        EXPECT_TRUE(cal.getEqualPnts(path.c_str(), table, count, out.data()));
        EXPECT_EQ(count, 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(out[i].x, table == 1 ? pairs[i].x : float(rec.XT[i]));
            EXPECT_EQ(out[i].y, table == 1 ? pairs[i].y : float(rec.XA[i]));
        }
        EXPECT_EQ(out[5].x, -9.0f);
    }
    tagLenPar back;
    ASSERT_TRUE(readCorrectionFile(path, back));
    // The x of a pair goes into YT: pair 4 holds 4 - 3.5 = 0.5.
    EXPECT_EQ(back.YT[4], double(pairs[4].x));
    EXPECT_EQ(back.YT[5], tagLenPar().YT[5]);   // past the entry count: not in the file
}

// The mend: a set operation never replaces a file whose other contents it could not read.
TEST(CorrectionFile, SetOperationsLeaveAnUnreadableFileByteForByte)
{
    TempFolder dir;
    TarvoCal cal;
    std::string goodText = "[CalCoefs]\nValSize=90\n[Cal3]\n";
    for (int i = 0; i < 9; ++i) goodText += "PNT" + std::to_string(i) + "=1 2 3 4\n";
    tagLenPar refused = sdktest::twoGridRecord();
    const std::string refusedPath = fileOf(dir, "v3.ucf", refused);
    {
        std::string bytes = TempFolder::read(refusedPath);
        // Byte 7 follows the seven-letter signature and holds the version; '3' makes the reader
        // refuse a file that is otherwise complete.
        bytes[7] = '3';
        dir.write("v3.ucf", bytes);
    }
    // Three ways to be unreadable: a value that is no number, a text file without its nine points,
    // and a binary version the reader refuses.
    const std::string cases[] = {
        dir.write("badkey.txt", goodText + "SXL=oops\n"),
        dir.write("nopoints.txt", "[CalCoefs]\nValSize=90\n"),
        refusedPath,
    };
    std::vector<tagCalData> pts = pointsOfSide(3, 5.0f);
    tagTdkPointF pair{1, 2};
    for (const std::string &path : cases) {
        SCOPED_TRACE(path);
        const std::string before = TempFolder::read(path);
        // Both calls would be valid on a readable file; they fail only because the rest of the
        // contents could not be read and would be lost in a rewrite.
        EXPECT_FALSE(cal.setCalibPnts(path.c_str(), -1, 3, pts.data()));
        EXPECT_FALSE(cal.setEqualPnts(path.c_str(), 0, 1, &pair));
        EXPECT_EQ(TempFolder::read(path), before);
        // No half-made file may stay behind next to the original either.
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
    // A good text file is rewritten in the binary form, keeping what it held.
    const std::string textPath = dir.write("good.txt", goodText);
    // The text file has no grids, so index 5 appends one; the size and the nine points from the
    // text must come through the rewrite.
    ASSERT_TRUE(cal.setCalibPnts(textPath.c_str(), 5, 5, pointsOfSide(5, 0).data()));
    EXPECT_EQ(TempFolder::read(textPath).substr(0, 7), "TVOCLDT");
    tagLenPar back;
    ASSERT_TRUE(readCorrectionFile(textPath, back));
    EXPECT_EQ(back.valSize, 90.0);
    EXPECT_EQ(back.cal.PNT[8].realY, 4.0f);
}

// Runs fn in a child process whose files may not grow past limit bytes (a full disk); answers
// the child's bool.
bool withFileSizeLimit(rlim_t limit, const std::function<bool()> &fn)
{
    // Resource limits cannot easily be undone, since an ordinary process may not raise its hard
    // limit again. Lowering them in a child leaves the test process untouched.
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs none of the parent's exit handlers and does not
    // go on with the remaining tests. Its exit status, 0 for true, is all that comes back.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);   // the write then fails with EFBIG instead of killing us
        const rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // A child killed by a signal counts as false and also fails the EXPECT above, so a crash is
    // not taken for a refused write.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CorrectionFile, AFailedWriteAnswersFalseAndKeepsTheOldFile)
{
    TempFolder dir;
    const std::string path = fileOf(dir, "cal.ucf", sdktest::twoGridRecord());
    const std::string before = TempFolder::read(path);
    struct Case
    {
        const char *name;
        // In bytes, matched to the layout: 20 falls inside the header, 600 inside the block that
        // starts at 256, and 64100 inside the first grid, which starts at 64000.
        rlim_t limit;
    };
    // The disk fills in the header, in the block, and in the grids.
    const Case cases[] = {{"header", 20}, {"block", 600}, {"grids", 64100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool saved = withFileSizeLimit(c.limit, [&path]() {
            TarvoCal cal;
            tagLenPar rec = sdktest::twoGridRecord();
            // Makes the new contents differ from the old file, so a replacement that did go
            // through would change the bytes compared below.
            rec.grids.push_back(sdktest::countingGrid(17, 0));
            return cal.saveUcf(path.c_str(), rec);
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(TempFolder::read(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
    // The same call in a child without the limit succeeds, which shows that the failures above
    // came from the limit and not from running in a child.
    EXPECT_TRUE(withFileSizeLimit(RLIM_INFINITY, [&path]() {
        TarvoCal cal;
        tagLenPar rec = sdktest::twoGridRecord();
        return cal.saveUcf(path.c_str(), rec);
    }));

    // A folder that cannot be written to, and a file the caller may not write.
    TarvoCal cal;
    tagLenPar rec;
    EXPECT_FALSE(cal.saveUcf((dir.path() + "/absent/cal.ucf").c_str(), rec));
    // Root may write whatever the mode bits say, so the read-only check would mean nothing there.
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0444);
        // Renaming over a file needs write permission on the folder only, so this holds just as
        // long as the save respects the mode of the file itself.
        EXPECT_FALSE(cal.saveUcf(path.c_str(), rec));
        ::chmod(path.c_str(), 0644);
    }
}

} // namespace
