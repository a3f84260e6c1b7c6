// Python's struct module, reading and writing by the binary form's offset table, judges the
// file layout: what the writer puts where, and how the reader takes files written elsewhere.
#include "TarvoCal/CorrectionFile.h"
#include "TarvoCal/TarvoCal.h"

#include "CorrectionFixtures.h"
#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvocal;
using sdktest::TempFolder;

namespace {

// stdin: a file name. stdout: "name value..." lines, taken from the file by the offset table.
const std::string kLayoutScript = R"PY(
import struct, sys
b = open(sys.stdin.read().strip(), 'rb').read()
def out(name, *values):
    print(name, *[repr(float(v)) for v in values])
def zeros(lo, hi):
    return all(x == 0 for x in b[lo:hi + 1])
out('size', len(b))
out('signature', b[0:7] == b'TVOCLDT')
out('zeros', zeros(7, 9) and zeros(62, 255) and zeros(856, 4095))
galvo, val, unused, lines, res = struct.unpack_from('<dddii', b, 10)
out('header', galvo, val, unused, lines, res)
out('options', *struct.unpack_from('<iii', b, 42))
out('four', *struct.unpack_from('<d', b, 54))
blk = 256
out('PNT', *struct.unpack_from('<36f', b, blk))
for name, fmt, at in (('xCoef', '<5d', 144), ('yCoef', '<5d', 184), ('axes', '<4d', 224), ('offsets', '<2d', 256),
                      ('scales', '<6d', 272), ('slopes', '<4d', 320), ('skew', '<2d', 352), ('angle', '<d', 368),
                      ('k', '<20d', 376), ('s', '<8d', 536)):
    out(name, *struct.unpack_from(fmt, b, blk + at))
out('equiScale', *struct.unpack_from('<i', b, 4096))
entries = max(0, min(lines, 100))
for i in range(entries):
    out('entry%d' % i, *struct.unpack_from('<4d', b, 4100 + 32 * i))
end = 4100 + 32 * entries
if len(b) > 60000:
    g, = struct.unpack_from('<i', b, 60000)
    out('G', g)
    out('gaps', zeros(end, 59999) and zeros(60004 + 4 * g, 63999))
    out('sides', *struct.unpack_from('<%di' % g, b, 60004))
    at = 64000
    for i in range(g):
        n, enabled = struct.unpack_from('<ii', b, at)
        out('grid%d' % i, at, n, enabled, *struct.unpack_from('<%df' % (4 * n * n), b, at + 8))
        at += 8 + 16 * n * n
    end = at
out('end', end)
)PY";

// stdin: a folder. Writes files with chosen values, each the way the offset table lays it out.
const std::string kMakerScript = R"PY(
import os, struct, sys
folder = sys.stdin.read().strip()
def binary(galvo=160.0, val=120.0, lines=3, res=65535, version=0, options=(0, 0, 0), grids=None, sides=None):
    b = bytearray(4100 + 32 * lines)
    b[0:7] = b'TVOCLDT'
    b[7] = version
    struct.pack_into('<dddii', b, 10, galvo, val, 0.0, lines, res)
    struct.pack_into('<iii', b, 42, *options)
    struct.pack_into('<i', b, 4096, 1)
    for i in range(lines):
        struct.pack_into('<4d', b, 4100 + 32 * i, i + 0.5, i + 0.25, -i - 0.5, -i - 0.25)
    if grids:
        b += bytes(64000 - len(b))
        struct.pack_into('<i', b, 60000, len(grids))
        for i, s in enumerate(sides or [g[0] for g in grids]):
            struct.pack_into('<i', b, 60004 + 4 * i, s)
        for n, enabled in grids:
            b += struct.pack('<ii', n, enabled)
            b += struct.pack('<%df' % (4 * n * n), *[float(j) for j in range(4 * n * n)])
    return bytes(b)
files = {
    'small-sizes.ucf': binary(galvo=0.5, val=1.0),
    'low-resolution.ucf': binary(res=4095),
    'version3.ucf': binary(version=ord('3')),
    'version2.ucf': binary(version=ord('2')),
    'options.ucf': binary(options=(0x00000001 | 0x7F7F0000, 0x00000100, 0x00000101)),
    'sides-ignored.ucf': binary(grids=[(3, 1), (2, 0)], sides=[40, 7]),
    'six-bytes.ucf': b'TVOCLX\n[Cal3]\n' + b''.join(b'PNT%d=%d 1 2 3\n' % (i, i) for i in range(9)),
}
for name, data in files.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
)PY";

using Layout = std::map<std::string, std::vector<double>>;

// Runs the layout script on the file at path, which the script gets on stdin, and turns its output
// into a map from name to numbers. The function returns a value, so it can only EXPECT the script
// to run; if it did not, the caller's look-ups by name fail.
Layout layoutOf(const std::string &path)
{
    const sdktest::PythonAnswer answer = sdktest::runPython(kLayoutScript, path);
    EXPECT_TRUE(answer.ran) << answer.error;
    Layout layout;
    std::istringstream in(answer.output);
    // The first word of a line is the name and the rest are its values. The script prints repr()
    // of each double, which parses back to the same double, so the test can compare with == and no
    // tolerance.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        for (double v; fields >> v;) layout[name].push_back(v);
    }
    return layout;
}

// What the layout must show for rec, in the script's names.
Layout expectedLayout(const tagLenPar &r)
{
    const CalDataPt9 &c = r.cal;
    Layout e;
    e["signature"] = {1};
    e["zeros"] = {1};
    e["header"] = {r.galvoSize, r.valSize, 0.0, double(r.lineCount), double(r.nResolution)};
    // Each option is one integer holding two flags: the b... flag in the low byte, the cal... flag
    // in the byte above. With bXInvert and calXInvert both 1 the integer is 257; with calYInvert
    // alone it is 256.
    e["options"] = {double(r.calXYFlip * 256 + r.bXYFlip), double(r.calXInvert * 256 + r.bXInvert),
                    double(r.calYInvert * 256 + r.bYInvert)};
    // No record field feeds this slot: the double at offset 54 is expected to be 4.0 for every
    // record.
    e["four"] = {4.0};
    // Nine points of four floats give the 36 floats the script unpacks at the start of the block.
    for (const tagCalData &p : c.PNT) e["PNT"].insert(e["PNT"].end(), {p.x, p.y, p.realX, p.realY});
    e["xCoef"].assign(c.xCoef, c.xCoef + 5);
    e["yCoef"].assign(c.yCoef, c.yCoef + 5);
    e["axes"] = {c.AxisXL, c.AxisXR, c.AxisYT, c.AxisYB};
    e["offsets"] = {c.OX, c.OY};
    e["scales"] = {c.SXL, c.SXR, c.SX, c.SYT, c.SYB, c.SY};
    e["slopes"] = {c.TXL, c.TXR, c.TYT, c.TYB};
    e["skew"] = {c.PLX, c.PLY};
    e["angle"] = {c.Y2XAngle};
    e["k"].assign(c.k, c.k + 20);
    e["s"].assign(c.s, c.s + 8);
    e["equiScale"] = {double(r.calEquiScale)};
    // The header keeps lineCount as it stands, but the table holds only the clamped number of
    // entries: a negative count gives none, and a count beyond the table stops at its size.
    const int entries = std::clamp(r.lineCount, 0, kEqualStepTableSize);
    // Entries are interleaved on disk, 32 bytes for each index, although the record keeps four
    // separate arrays.
    for (int i = 0; i < entries; ++i) e["entry" + std::to_string(i)] = {r.XT[i], r.YT[i], r.XA[i], r.YA[i]};
    // The first grid starts at 64000 whatever the length of the equal-step table; the bytes in
    // between must be zero, which "gaps" checks.
    double at = 64000;
    // Without grids the file ends after the table, far short of 60000, so the script prints none
    // of these names. Leaving them out here lets the final count of names show that no grid part
    // was written.
    if (!r.grids.empty()) {
        e["G"] = {double(r.grids.size())};
        e["gaps"] = {1};
        for (const CalGrid &g : r.grids) e["sides"].push_back(g.n);
        for (std::size_t i = 0; i < r.grids.size(); ++i) {
            const CalGrid &g = r.grids[i];
            std::vector<double> &v = e["grid" + std::to_string(i)];
            v = {at, double(g.n), double(g.enabled)};
            for (const tagCalData &p : g.points) v.insert(v.end(), {p.x, p.y, p.realX, p.realY});
            // A grid takes 8 bytes for side and enabled flag, then 16 for each point. A side of 5
            // takes 8 + 25 * 16 = 408 bytes, so a second grid starts at 64408.
            at += 8 + 16.0 * g.n * g.n;
        }
    }
    // With the default lineCount of 21 and no grids this is 4100 + 32 * 21 = 4772, the size the
    // first case below also states outright.
    const double end = r.grids.empty() ? 4100 + 32.0 * entries : at;
    e["end"] = {end};
    // The size must equal the offset where the script's walk stops, so trailing bytes would fail
    // the test.
    e["size"] = {end};
    return e;
}

TEST(CorrectionFileOracle, WriterPutsEachPartAtItsOffset)
{
    if (!sdktest::pythonHasModule("struct")) GTEST_SKIP() << "no python3";
    TempFolder dir;
    TarvoCal cal;
    tagLenPar plain;
    tagLenPar grids = sdktest::twoGridRecord();
    grids.lineCount = 4;
    // These four flags make the three options 1, 257 and 256, so a swap of the two bytes or of two
    // options would show.
    grids.bXYFlip = 1;
    grids.calYInvert = 1;
    grids.calXInvert = 1;
    grids.bXInvert = 1;
    const struct {
        const char *name;
        tagLenPar *rec;
        double size;
    } cases[] = {{"default record", &plain, 4772}, {"grids of 5 and 9", &grids, 64000 + 8 + 25 * 16 + 8 + 81 * 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("cal.ucf");
        ASSERT_TRUE(cal.saveUcf(path.c_str(), *c.rec));
        const Layout got = layoutOf(path);
        // The expected layout must be built after the save: saveUcf takes the record by reference
        // and refits its coefficient block, and the file holds the refitted values.
        const Layout want = expectedLayout(*c.rec);
        EXPECT_EQ(got.at("size"), std::vector<double>{c.size});
        for (const auto &[name, values] : want) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(got.count(name));
            EXPECT_EQ(got.at(name), values);
        }
        // The loop above looks only for expected names; equal counts also rule out extra ones,
        // such as a table entry too many.
        EXPECT_EQ(got.size(), want.size());
    }
}

// Checks the reader without the writer: Python lays the files out, so an offset mistake shared by
// the C++ reader and writer cannot hide. The cases cover header values that are replaced, version
// bytes, packed options, grid sides and a signature that does not match in full.
TEST(CorrectionFileOracle, ReaderTakesFilesWrittenByTheOffsetTable)
{
    if (!sdktest::pythonHasModule("struct")) GTEST_SKIP() << "no python3";
    TempFolder dir;
    const sdktest::PythonAnswer made = sdktest::runPython(kMakerScript, dir.path());
    ASSERT_TRUE(made.ran) << made.error;
    struct Case
    {
        const char *file;
        bool ok;
        // May be null, when only the answer matters, as for the version byte '2'.
        std::function<void(const tagLenPar &)> check;
    };
    const Case cases[] = {
        {"small-sizes.ucf", true,
         [](const tagLenPar &r) {
             // The file says 0.5 and 1.0. Sizes must be above 1 to be taken, so even exactly 1.0
             // is replaced.
             EXPECT_EQ(r.galvoSize, 100.0);
             EXPECT_EQ(r.valSize, 80.0);
             EXPECT_EQ(r.lineCount, 3);
             // The script stores i + 0.5 as the first value of entry i and -i - 0.25 as the last,
             // hence 2.5 and -2.25 for index 2.
             EXPECT_EQ(r.XT[2], 2.5);
             EXPECT_EQ(r.YA[2], -2.25);
             EXPECT_EQ(r.calEquiScale, 1);
         }},
        {"low-resolution.ucf", true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.galvoSize, 160.0);
             // The stored 4095 is below the lowest resolution taken, so 65535 stands in for it,
             // and the centre, (65535 + 1) / 2, and the square follow that value and not the
             // stored one.
             EXPECT_EQ(r.nResolution, 65535);
             EXPECT_EQ(r.nCenter, 32768);
             EXPECT_EQ(r.resolutionSq, 65535.0 * 65535.0);
         }},
        {"version3.ucf", false, [](const tagLenPar &r) { EXPECT_TRUE(r.grids.empty()); }},
        {"version2.ucf", true, nullptr},
        {"options.ucf", true,
         [](const tagLenPar &r) {
             // The first option is 0x7F7F0001: its low byte sets bXYFlip, its second byte is 0,
             // and the two high bytes must not leak into either flag.
             EXPECT_EQ(r.bXYFlip, 1);
             EXPECT_EQ(r.calXYFlip, 0);
             EXPECT_EQ(r.bXInvert, 0);
             EXPECT_EQ(r.calXInvert, 1);
             EXPECT_EQ(r.bYInvert, 1);
             EXPECT_EQ(r.calYInvert, 1);
         }},
        {"sides-ignored.ucf", true,
         [](const tagLenPar &r) {
             ASSERT_EQ(r.grids.size(), 2u);
             // The list of sides at 60004 says 40 and 7, but the side in front of each grid's own
             // points, 3 and 2, decides.
             EXPECT_EQ(r.grids[0].n, 3);
             EXPECT_EQ(r.grids[0].enabled, 1);
             // The floats count up from 0, four to a point, so realY of point 8 is 8 * 4 + 3 = 35
             // and x of point 3 is 12.
             EXPECT_EQ(r.grids[0].points[8].realY, 35.0f);
             EXPECT_EQ(r.grids[1].n, 2);
             EXPECT_EQ(r.grids[1].points[3].x, 12.0f);
         }},
        {"six-bytes.ucf", true,
         [](const tagLenPar &r) {
             EXPECT_EQ(r.cal.PNT[6].x, 6.0f);   // read as the text form
             // The file gives no ValSize, and the text form's default is 100, where the binary
             // reader answered 80 for a size it did not take.
             EXPECT_EQ(r.valSize, 100.0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        tagLenPar rec;
        // A grid left over from earlier use: the reader has to drop it, even when it refuses the
        // file, as the version '3' case checks.
        rec.grids.push_back(sdktest::countingGrid(3, 0));
        // EXPECT and not ASSERT, so that the check below also runs for a refused file.
        EXPECT_EQ(readCorrectionFile(dir.file(c.file), rec), c.ok);
        if (c.check) c.check(rec);
    }
}

} // namespace
