// The TopWisdom OUT file written from a cut plan: read back by a decoder written from the
// format's tables (extents, layers, moves and cuts as polylines, the check record and length),
// and the edge cases byte for byte.

#include "document/LayerPaletteEntry.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "support/DspJobFilePlans.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::RuidaPlan;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray abs7(int v)
{
    QByteArray out;
    const auto u = uint64_t(int64_t(v)) & ((uint64_t(1) << 35) - 1);
    for (int g = 4; g >= 0; --g)
        out.append(char((u >> (7 * g)) & 0x7F));
    return out;
}

QJsonObject decodeOut(const QByteArray &file)
{
    return testsupport::decodeDspJobFile(QStringLiteral("out_decode.py"), file);
}

QByteArray writeOut(RuidaPlan &p, JobSetup setup = {}, int16_t signature = 0)
{
    Protocol_Topwisdom driver;
    driver.MachineSignature = signature;
    return p.write(driver, setup);
}

int count(const QByteArray &hay, const QByteArray &needle)
{
    int n = 0;
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1))
        ++n;
    return n;
}

} // namespace

// Lines on two layers, a fill with varying power, two sub-layers of one layer and a closed
// path with overcut: the decoded polylines are the plan's within 1 µm, each layer record has
// the layer's speed and powers, and the head's length and check record hold.
TEST(TopWisdomJobFile, DecoderReadsThePlansCutsSpeedsAndPowers)
{
    using testsupport::DspPlanKind;
    for (const DspPlanKind kind : testsupport::kDspPlanKinds) {
        SCOPED_TRACE(int(kind));
        RuidaPlan p;
        JobSetup setup;
        const float overcut = testsupport::buildDspPlan(kind, p, setup);
        if (kind == DspPlanKind::Fill) { // a range, so that each share burns at its own power
            p.plan.jobSettings.first()->mainSubLayer().minPower = 10.0f;
            p.plan.jobSettings.first()->mainSubLayer().maxPower = 90.0f;
        }
        const QByteArray file = writeOut(p, setup);
        const QJsonObject d = decodeOut(file);
        ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
        EXPECT_TRUE(d.value("lengthOk").toBool());
        EXPECT_TRUE(d.value("checkOk").toBool());

        const std::vector<testsupport::Segment> want = testsupport::planSegments(p.plan, Point2(setup.originX, setup.originY));
        const std::vector<testsupport::Segment> got = testsupport::decodedSegments(d);
        ASSERT_GE(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(testsupport::nearUm(got[i].from, want[i].from) && testsupport::nearUm(got[i].to, want[i].to));
        }
        double extra = 0.0;
        for (size_t i = want.size(); i < got.size(); ++i)
            extra += std::hypot(double(got[i].to.x) - got[i].from.x,
                                double(got[i].to.y) - got[i].from.y);
        EXPECT_NEAR(extra, overcut, 0.002);

        // One layer record per change of setting, in plan order.
        std::vector<const CutSetting *> changes;
        for (const Shape *s : p.plan.output)
            if (changes.empty() || changes.back() != s->cutSetting)
                changes.push_back(s->cutSetting);
        const QJsonArray layers = d.value("layers").toArray();
        ASSERT_EQ(layers.size(), qsizetype(changes.size()));
        for (size_t i = 0; i < changes.size(); ++i) {
            const SubLayer &s = changes[i]->constMainSubLayer();
            const QJsonObject l = layers.at(qsizetype(i)).toObject();
            EXPECT_EQ(l.value("index").toInt(), p.plan.jobSettings.indexOf(changes[i]));
            EXPECT_NEAR(l.value("speed").toDouble(), s.speed, 0.0005);
            EXPECT_NEAR(l.value("minPower").toDouble(), std::max(s.minPower, 16 / 163.83f), 0.004);
            EXPECT_NEAR(l.value("maxPower").toDouble(), s.maxPower, 0.004);
        }
        if (kind == DspPlanKind::Fill) {
            // Only the changes of scan power are written, each the layer's power at the burn's
            // end fraction.
            const QJsonArray scans = d.value("scanPowers").toArray();
            ASSERT_EQ(scans.size(), 6);
            for (int r = 0; r < 6; ++r)
                EXPECT_EQ(scans.at(r).toInt(), int(std::lround((10.0 + 80.0 * (0.5 + 0.05 * r)) * 163.83)));
        }
    }
}

// An image layer of 5-45 % whose burns carry greys of 50-95 %: the decoded file holds no power
// above the layer's maximum, and each scan record is the layer's minimum plus the burn's share
// of its range.
TEST(TopWisdomJobFile, AnImageLayersScanPowersStayWithinItsRange)
{
    constexpr int kRows = 10;
    RuidaPlan p;
    CutSetting *image = p.layer(0, CutType::Image, 4);
    image->mainSubLayer().minPower = 5.0f;
    image->mainSubLayer().maxPower = 45.0f;
    p.scanLines(image, 10, 50, 10, kRows, 0.1f, true);
    const QJsonObject d = decodeOut(writeOut(p));
    ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();

    const int max = int(std::lround(45 * 163.83));
    const QJsonArray layers = d.value("layers").toArray();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_LE(layers.at(0).toObject().value("maxPower").toDouble(), 45.0 + 0.004);
    const QJsonArray scans = d.value("scanPowers").toArray();
    ASSERT_EQ(scans.size(), kRows);
    for (int r = 0; r < kRows; ++r) {
        SCOPED_TRACE(r);
        const double share = double(0.5f + 0.05f * float(r));
        EXPECT_LE(scans.at(r).toInt(), max);
        EXPECT_NEAR(scans.at(r).toInt(), (5.0 + 40.0 * share) * 163.83, 0.6);
    }
}

// The edge cases of the format, each row one plan and the bytes it must hold.
TEST(TopWisdomJobFile, EdgeCases)
{
    // A 100 mm square at the origin, not mirrored: the first extent is -W, the third +W; a
    // mirror in X swaps them.
    for (const bool mirror : {false, true}) {
        RuidaPlan p;
        p.line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, p.layer(0), true);
        JobSetup setup;
        setup.mirrorX = mirror;
        const QByteArray file = writeOut(p, setup);
        const QByteArray neg = hex("e3010002") + abs7(-100000);
        const QByteArray pos = hex("e3010002") + abs7(100000);
        EXPECT_EQ(file.indexOf(mirror ? pos : neg), 20);
        EXPECT_EQ(file.indexOf(mirror ? neg : pos, 21), 20 + 2 * 9);
        EXPECT_EQ(abs7(-100000).at(0), char(0x7F)); // a negative value's top group
        const QJsonObject d = decodeOut(file);
        EXPECT_EQ(d.value("mirror").toInt(), mirror ? 2 : 3);
    }

    // Pure red: the three channels blue, green, red as 00 and the channel >> 2.
    {
        RuidaPlan p;
        CutSetting *red = p.layer(0);
        auto *entry = new LayerPaletteEntry;
        entry->color = QColor(255, 0, 0);
        red->setPaletteEntry(entry);
        p.line({{0, 0}, {1, 0}}, red);
        EXPECT_GE(writeOut(p).indexOf(hex("e011 0000 0000 0000 003f c502")), 0);
    }

    // 7999 µm along X is relative; 8000 absolute.
    for (const int step : {7999, 8000}) {
        RuidaPlan p;
        p.line({{0, 0}, {float(step) / 1000.0f, 0}}, p.layer(0));
        const QByteArray file = writeOut(p);
        const QByteArray want = step == 7999 ? hex("a2 3e3f") : hex("a0") + abs7(8000) + abs7(0);
        EXPECT_GE(file.indexOf(want), 0) << step;
    }

    // 82 00 00 after every move to a vector path's start, every pass; only once on scan lines.
    {
        RuidaPlan p;
        CutSetting *l = p.layer(0);
        l->mainSubLayer().numPasses = 3;
        p.line({{0, 0}, {10, 0}}, l);
        EXPECT_EQ(count(writeOut(p), hex("820000")), 3);
        RuidaPlan q;
        q.scanLines(q.layer(0, CutType::Fill), 0, 10, 0, 5, 0.1f, false);
        EXPECT_EQ(count(writeOut(q), hex("820000")), 1);
    }

    // When the checked bytes XOR to 00 the check record is E3 02 01 6F. The signature's low
    // byte is set to the XOR of a first file, which makes the second's zero.
    {
        RuidaPlan p;
        p.line({{0, 0}, {3, 4}}, p.layer(0));
        const QByteArray first = writeOut(p);
        uint8_t x = 0;
        for (qsizetype i = 17; i < first.size() - 4; ++i)
            x ^= uint8_t(first.at(i));
        const QByteArray file = writeOut(p, {}, int16_t(x));
        EXPECT_EQ(file.right(4), hex("e302016f"));

        // A target name written over bytes 8-15 leaves the check valid.
        QByteArray named = file;
        named.replace(8, 8, QByteArray("JOB1\0\0\0\0", 8));
        EXPECT_EQ(named.mid(16), file.mid(16));
        RuidaPlan q;
        q.line({{0, 0}, {3, 4}}, q.layer(0));
        QByteArray plain = writeOut(q);
        plain.replace(8, 8, QByteArray("JOB1\0\0\0\0", 8));
        const QJsonObject d = decodeOut(plain);
        EXPECT_TRUE(d.value("checkOk").toBool());
        EXPECT_EQ(d.value("name").toString(), QString::fromLatin1("JOB1\0\0\0\0", 8));
    }
}

// The first move of a job is written wherever it lies: a 100 mm square with the origin at its
// far corner starts at (-100, -100) mm.
TEST(TopWisdomJobFile, FirstMoveIsWrittenAtMinus100Mm)
{
    RuidaPlan p;
    p.line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, p.layer(0), true);
    JobSetup setup;
    setup.originX = 100.0f;
    setup.originY = 100.0f;
    const QByteArray file = writeOut(p, setup);
    EXPECT_GE(file.indexOf(hex("80") + abs7(-100000) + abs7(-100000)), 0);
    const QJsonObject d = decodeOut(file);
    ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
    const QJsonArray first = d.value("paths").toArray().at(0).toObject().value("points").toArray();
    ASSERT_EQ(first.size(), 5);
    EXPECT_DOUBLE_EQ(first.at(0).toArray().at(0).toDouble(), -100.0);
    EXPECT_DOUBLE_EQ(first.at(0).toArray().at(1).toDouble(), -100.0);
    EXPECT_DOUBLE_EQ(first.at(4).toArray().at(0).toDouble(), -100.0);
}
