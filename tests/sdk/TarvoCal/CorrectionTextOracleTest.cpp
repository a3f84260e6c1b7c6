// Python's configparser reads well-formed text-form files to the same values as the text
// reader: an outside check of the section and key handling, for files with nothing odd in them.
#include "TarvoCal/CorrectionFile.h"

#include "support/PythonOracle.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvocal;

namespace {

constexpr int kFixtures = 40;
constexpr unsigned kSeed = 266;

// stdin: the file's text. stdout: the values the record should hold, one a line, in the order
// recordValues() lists them.
const std::string kConfigScript = R"PY(
import configparser, struct, sys
def f32(v):
    return struct.unpack('<f', struct.pack('<f', float(v)))[0]
cp = configparser.ConfigParser(strict=False, interpolation=None)
cp.optionxform = str
cp.read_string(sys.stdin.read())
def get(sec, key, default):
    return cp.get(sec, key) if cp.has_section(sec) and cp.has_option(sec, key) else default
out = []
out.append(f32(get('CalCoefs', 'ValSize', 100)))
res = int(get('CalCoefs', 'Resolution', 65535))
out += [res, (res + 1) // 2]
for k in ('LEN_XYFLIP', 'LEN_XINVERT', 'LEN_YINVERT'):
    out.append(int(get('CalCoefs', k, 0)))
order = int(f32(get('CalCoefs', 'order', 3)))
def point(text):
    p = text.split(' ')
    return [f32(v) for v in p] if len(p) == 4 else None
for i in range(9):
    out += point(cp.get('Cal3', 'PNT%d' % i))
out.append(int(get('Cal3', 'grid', 0)))
out += [f32(get('Cal3', 'k%d' % i, 1.0)) for i in range(4, 20)]
out += [f32(get('Cal3', 's%d' % i, 0.0)) for i in range(8)]
lc = int(get('Cal3', 'LineCount', 0))
out.append(lc)
galvo = 100.0
if lc >= 2:
    for i in range(min(lc, 100)):
        d = f32(i * (galvo / (lc - 1)) - galvo * 0.5)
        for key, default in (('XT', d), ('YT', d), ('XA', -100000.0), ('YA', -100000.0), ('XR', 1.0), ('YR', 1.0)):
            out.append(f32(get('Cal3', key + str(i), default)))
for n in (5, 9, 17, 33, 65, 25):
    sec = 'Cal%d' % n
    if not cp.has_section(sec):
        continue
    pts = []
    for i in range(n * n):
        p = point(get(sec, 'PNT%d' % i, ''))
        if p is None:
            break
        pts.append(p)
    if len(pts) == n * n:
        out += [n, 1 if n <= order else 0]
        for p in pts:
            out += p
for v in out:
    print(repr(float(v)))
)PY";

// Flattens a record into the order in which the script prints its values. The two lists are
// compared by position, so a value added, dropped or moved here needs the same change in the
// script.
std::vector<double> recordValues(const tagLenPar &r)
{
    std::vector<double> v = {r.valSize, double(r.nResolution), double(r.nCenter), double(r.bXYFlip),
                             double(r.bXInvert), double(r.bYInvert)};
    for (const tagCalData &p : r.cal.PNT) v.insert(v.end(), {p.x, p.y, p.realX, p.realY});
    v.push_back(r.calEquiScale);
    // Starts at 4: the fixtures do not write k0 to k3 and the script does not print them.
    for (int i = 4; i < 20; ++i) v.push_back(r.cal.k[i]);
    for (double s : r.cal.s) v.push_back(s);
    v.push_back(r.lineCount);
    // Below two entries the table is skipped, as in the script, whose default positions divide by
    // LineCount - 1. A count of 3 gives steps of 50 and positions -50, 0 and 50. XR and YR belong
    // here because the text form carries them, unlike the binary one.
    for (int i = 0; r.lineCount >= 2 && i < std::min(r.lineCount, kEqualStepTableSize); ++i)
        v.insert(v.end(), {r.XT[i], r.YT[i], r.XA[i], r.YA[i], r.XR[i], r.YR[i]});
    // The grids must stand in the script's order of sides, 5, 9, 17, 33, 65 and then 25, and not
    // by size.
    for (const CalGrid &g : r.grids) {
        v.insert(v.end(), {double(g.n), double(g.enabled)});
        for (const tagCalData &p : g.points) v.insert(v.end(), {p.x, p.y, p.realX, p.realY});
    }
    return v;
}

std::string number(std::mt19937 &rng, double lo, double hi)
{
    char text[32];
    // Both readers get the same six digits and the script narrows them to a float, so rounding in
    // the text cannot make the two sides differ.
    std::snprintf(text, sizeof text, "%.6g", std::uniform_real_distribution<double>(lo, hi)(rng));
    return text;
}

// A well-formed file: every key at most once, no spaces around "=", some keys left out.
std::string fixture(std::mt19937 &rng)
{
    auto coin = [&rng]() { return std::bernoulli_distribution(0.5)(rng); };
    std::ostringstream s;
    s << "; written by the test\n[CalCoefs]\n";
    // Each coin leaves a key out about half the time, which tests its default as well: 100 for the
    // size, 65535 for the resolution.
    if (coin()) s << "ValSize=" << number(rng, 10, 300) << "\n";
    // Values below 65535 are kept as given in the text form, whereas the binary reader replaces
    // them.
    if (coin()) s << "Resolution=" << std::uniform_int_distribution<int>(100, 1 << 20)(rng) << "\n";
    // LEN_XINVERT is left out of every fixture, so its default of 0 is checked each time.
    s << "LEN_XYFLIP=" << int(coin()) << "\nLEN_YINVERT=" << int(coin()) << "\n";
    // Decides which grids are enabled: those with a side no larger than order. 20 enables 5, 9 and
    // 17 but not 25; the default of 3 enables none.
    if (coin()) s << "order=" << std::uniform_int_distribution<int>(2, 70)(rng) << "\n";
    s << "[Cal3]\n";
    // The nine points are always written: the script has no default for them.
    for (int i = 0; i < 9; ++i)
        s << "PNT" << i << "=" << number(rng, -60, 60) << " " << number(rng, -60, 60) << " "
          << number(rng, -60, 60) << " " << number(rng, -60, 60) << "\n";
    s << "grid=" << int(coin()) << "\n";
    for (int i = 4; i < 20; ++i)
        if (coin()) s << "k" << i << "=" << number(rng, -1, 1) << "\n";
    for (int i = 0; i < 8; ++i)
        if (coin()) s << "s" << i << "=" << number(rng, -1, 1) << "\n";
    // The range takes in 0 and 1, which give no table, and counts over 100, whose further keys,
    // such as XT110, must be ignored.
    const int lineCount = std::uniform_int_distribution<int>(0, 120)(rng);
    s << "LineCount=" << lineCount << "\n";
    for (int i = 0; i < lineCount; ++i)
        for (const char *key : {"XT", "YT", "XA", "YA", "XR", "YR"})
            if (std::bernoulli_distribution(0.3)(rng)) s << key << i << "=" << number(rng, -50, 50) << "\n";
    for (int n : {5, 9, 17, 25}) {
        if (!coin()) continue;
        s << "[Cal" << n << "]\n";
        // About half the sections stop short of n * n points, some with none at all; such a grid
        // is to be dropped whole, not kept in part.
        const int points = coin() ? n * n : std::uniform_int_distribution<int>(0, n * n - 1)(rng);
        for (int i = 0; i < points; ++i)
            s << "PNT" << i << "=" << number(rng, -60, 60) << " " << number(rng, -60, 60) << " "
              << number(rng, -60, 60) << " " << number(rng, -60, 60) << "\n";
    }
    return s.str();
}

TEST(CorrectionTextOracle, ConfigparserReadsTheSameValues)
{
    std::mt19937 rng(kSeed);
    sdktest::TempFolder dir;
    for (int f = 0; f < kFixtures; ++f) {
        SCOPED_TRACE("fixture " + std::to_string(f));
        const std::string text = fixture(rng);
        const sdktest::PythonAnswer answer = sdktest::runPython(kConfigScript, text);
        ASSERT_TRUE(answer.ran) << answer.error;
        std::vector<double> expected;
        std::istringstream in(answer.output);
        for (double v; in >> v;) expected.push_back(v);

        tagLenPar rec;
        // Calls the text reader directly, with no recalculation after it, so the record holds what
        // the text says.
        ASSERT_TRUE(readCorrectionText(dir.write("cal.txt", text), rec));
        const std::vector<double> got = recordValues(rec);
        // Checked first because a grid kept by only one side would shift the values after it and
        // make the comparison by position meaningless.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "value " << i;
    }
}

} // namespace
