// Colour matching judged by a brute-force numpy search over the palette, on random colours,
// colours close to the palette and midpoints of palette pairs (the ties).
#include "document/LayerColorMatch.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QList>

#include <algorithm>
#include <random>

namespace {

// Reads "r g b excludedMask loose" lines and prints one slot (or -1) per line. The palette is
// written out here on its own, so a wrong palette entry shows up as well.
const QByteArray kScript = R"PY(
import sys
import numpy as np

palette = np.array([[int(h[i:i + 2], 16) for i in (0, 2, 4)] for h in (
    "000000 0000ff ff0000 00e000 d0d000 ff8000 00e0e0 ff00ff "
    "b4b4b4 0000a0 a00000 00a000 a0a000 c08000 00a0ff a000a0 "
    "808080 7d87b9 bb7784 4a6fe3 d33f6a 8cd78c f0b98d f6c4e1 "
    "fa9ed4 500a78 b45a00 004754 86fa88 ffdb66 f36926 0c96d9").split()], dtype=np.int64)
rows = np.array([line.split() for line in sys.stdin if line.strip()], dtype=np.int64)
colours, masks, loose = rows[:, 0:3], rows[:, 3], rows[:, 4]
dist = ((colours[:, None, :] - palette[None, :, :]) ** 2).sum(axis=2)
excluded = ((masks[:, None] >> np.arange(32)[None, :]) & 1) == 1
dist = np.where(excluded, np.iinfo(np.int64).max, dist)
best = dist.argmin(axis=1)  # the first of equally near slots
nearest = dist[np.arange(len(best)), best]
limit = np.where(loose == 1, 15360, 2560)
for slot in np.where(nearest < limit, best, -1):
    print(slot)
)PY";

constexpr int kRandomColours = 10000;
constexpr int kNearOffset = 70; // a little beyond the loose limit's radius of about 124 / sqrt(3)
constexpr uint64_t kToolSlots = (uint64_t(1) << 30) | (uint64_t(1) << 31);
constexpr uint64_t kAllSlots = 0xffffffffu;

struct Query
{
    QRgb colour;
    uint64_t excluded;
    bool loose;
    bool byToolFlag; // asked as nearestLayerColor: excluded is 0 or the tool slots
};

QList<QRgb> testColours()
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> offset(-kNearOffset, kNearOffset);
    std::uniform_int_distribution<int> slot(0, kLayerSlotCount - 1);
    QList<QRgb> out;
    for (int i = 0; i < kRandomColours / 2; ++i)
        out.append(qRgb(byte(rng), byte(rng), byte(rng)));
    for (int i = 0; i < kRandomColours / 2; ++i) {
        const QRgb p = defaultLayerColour(slot(rng));
        auto near = [&](int v) { return std::clamp(v + offset(rng), 0, 255); };
        out.append(qRgb(near(qRed(p)), near(qGreen(p)), near(qBlue(p))));
    }
    for (int a = 0; a < kLayerSlotCount; ++a) {
        out.append(defaultLayerColour(a));
        for (int b = a + 1; b < kLayerSlotCount; ++b) {
            const QRgb pa = defaultLayerColour(a);
            const QRgb pb = defaultLayerColour(b);
            out.append(qRgb((qRed(pa) + qRed(pb)) / 2, (qGreen(pa) + qGreen(pb)) / 2,
                            (qBlue(pa) + qBlue(pb)) / 2));
        }
    }
    return out;
}

QList<Query> queries()
{
    std::mt19937_64 rng(7);
    QList<Query> out;
    constexpr int kAllExcludedEvery = 100;
    const QList<QRgb> colours = testColours();
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const QRgb c = colours[i];
        for (bool loose : {true, false}) {
            out.append({c, 0, loose, true});
            out.append({c, kToolSlots, loose, true});
            // Random masks leave about a quarter of the slots, so far matches and -1 are common.
            out.append({c, (rng() | rng()) & kAllSlots, loose, false});
            if (i % kAllExcludedEvery == 0)
                out.append({c, kAllSlots, loose, false});
        }
    }
    return out;
}

int32_t ask(const Query &q)
{
    DocumentPrefs::setLooseColorMatch(q.loose);
    if (q.byToolFlag)
        return nearestLayerColor(QColor(q.colour), q.excluded == 0);
    return nearestLayerColorExcluding(QColor(q.colour), q.excluded);
}

} // namespace

TEST(LayerColorMatchOracle, AgreesWithBruteForceSearch)
{
    buildDefaultCutLayers();
    const QList<Query> all = queries();
    QByteArray input;
    for (const Query &q : all) {
        input += QByteArray::number(qRed(q.colour)) + ' ' + QByteArray::number(qGreen(q.colour)) + ' '
                 + QByteArray::number(qBlue(q.colour)) + ' ' + QByteArray::number(quint64(q.excluded))
                 + ' ' + (q.loose ? "1" : "0") + '\n';
    }
    const testsupport::ToolResult r = testsupport::runPython(kScript, input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), all.size());

    int mismatches = 0;
    int unmatched = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Query &q = all[i];
        const int32_t expected = lines[i].toInt();
        const int32_t got = ask(q);
        unmatched += expected == -1;
        if (got != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "colour " << QColor(q.colour).name().toStdString() << " mask " << std::hex
                          << q.excluded << std::dec << " loose " << q.loose << ": " << got
                          << ", brute force " << expected;
        }
    }
    DocumentPrefs::setLooseColorMatch(true);
    EXPECT_EQ(mismatches, 0);
    // Both outcomes are well represented, or the comparison would prove little.
    EXPECT_GT(unmatched, all.size() / 10);
    EXPECT_LT(unmatched, all.size() * 9 / 10);
}
