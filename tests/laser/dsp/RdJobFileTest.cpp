// The Ruida job file written from a cut plan: read back by an outside decoder and by the
// project's own importer, the records of the edge cases byte for byte, and the overcut that
// must end on every closed path.

#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/GroupShape.h"
#include "fileio/RDTranslator.h"
#include "laser/RuidaScramble.h"
#include "support/RuidaJobBytes.h"
#include "support/RuidaJobPlans.h"

#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <thread>

using testsupport::RuidaJobBytes;
using testsupport::RuidaPlan;

namespace {

QByteArray hex(const char *text)
{
    // Spaces only group the digits for reading: hex("c904 00") gives the three bytes C9 04 00.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A record built with the tests' own encoder, without the origin record it opens with.
QByteArray rec(const RuidaJobBytes &b)
{
    // Four is the length of that opening record. Were the builder to start with more or fewer
    // bytes, every expected sequence made through here would be shifted and match nothing.
    return b.bytes.mid(4);
}

QByteArray absBytes(int v)
{
    // The same number encoding serves for positions in micrometres and for times in microseconds,
    // so the Z heights and the delays below are both built with it.
    return rec(RuidaJobBytes().abs(v));
}

int count(const QByteArray &hay, const QByteArray &needle)
{
    int n = 0;
    // The search moves on by one byte and not by the needle's length, so overlapping matches count
    // too: AA AA is found twice in AA AA AA.
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1))
        ++n;
    return n;
}

// Where the body starts (its CA 22 record): the layer table lies before it.
qsizetype bodyStart(const QByteArray &file)
{
    return file.indexOf(hex("ca22"));
}

// One cut line in millimetres. It is compared end by end, so a line cut in the opposite direction
// counts as different.
struct Segment
{
    Point2 from, to;
};

} // namespace

// The decoder, written from the format's tables, places every byte and reads back the bounds,
// each layer's speed and powers, the cut moves and the checksum of the plan.
TEST(RdJobFile, DecoderReadsThePlansFiguresForEachModel)
{
    // What each model's file must hold: whether a layer table is written, whether a checksum is
    // present, and how many lasers there are, which decides if second-laser powers belong in the
    // table.
    struct Case { int model; bool table; bool checksum; int lasers; };
    const Case cases[] = {
        {2, false, false, 1}, {5, true, true, 2}, {7, true, true, 2},
        {11, true, false, 6}, {17, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        RuidaPlan p;
        CutSetting *a = p.layer(0, CutType::Line, 1);
        // Each figure differs from the others, so a swapped minimum and maximum or a laser 1 value
        // in a laser 2 field shows up. The speed of 25.5 must be read back as 25500, in
        // thousandths.
        a->mainSubLayer().speed = 25.5f;
        a->mainSubLayer().minPower = 12.0f;
        a->mainSubLayer().maxPower = 60.0f;
        a->mainSubLayer().minPower2 = 5.0f;
        a->mainSubLayer().maxPower2 = 7.0f;
        CutSetting *b = p.layer(1, CutType::Line, 2);
        b->mainSubLayer().speed = 300.0f;
        p.line({{10, 10}, {60.5f, 10}, {60.5f, 30.25f}}, a);
        p.line({{20, 20}, {40, 20}, {40, 40}, {20, 40}}, b, true);
        Protocol_Ruida driver;
        driver.setModelIndex(c.model);
        const QByteArray file = p.write(driver);
        const QJsonObject d = testsupport::decodeRuidaFile(file, c.model);
        ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
        const QJsonArray bounds = d.value("bounds").toArray();
        // The box needs both paths: the largest X, 60500, comes from the open line and the largest
        // Y, 40000, from the closed square.
        EXPECT_EQ(bounds, (QJsonArray{10000, 10000, 60500, 40000}));
        const QJsonObject layers = d.value("layers").toObject();
        if (c.table) {
            const QJsonObject l0 = layers.value("0").toObject();
            EXPECT_EQ(l0.value("speed").toInt(), 25500);
            // Model 11 keeps the same powers under other opcodes, so the keys looked up depend on
            // the model while the expected values do not.
            const char *minKey = c.model == 11 ? "C100" : "C631";
            const char *maxKey = c.model == 11 ? "C110" : "C632";
            // At 163.83 per percent, 100 % is 16383, the most that 14 bits hold. Here 12 % is
            // 1965.96, rounded to 1966, and 60 % is 9829.8, rounded to 9830.
            EXPECT_EQ(l0.value(minKey).toInt(), std::lround(12 * 163.83));
            EXPECT_EQ(l0.value(maxKey).toInt(), std::lround(60 * 163.83));
            // The laser 2 minimum must be there exactly when the model has two or more lasers. A
            // one-laser model that still wrote it fails here, although the value itself is not
            // compared.
            EXPECT_EQ(l0.contains(c.model == 11 ? "C101" : "C641"), c.lasers >= 2);
            if (c.lasers >= 2)
                EXPECT_EQ(l0.value(c.model == 11 ? "C111" : "C642").toInt(),
                          std::lround(7 * 163.83));
            EXPECT_EQ(layers.value("1").toObject().value("speed").toInt(), 300000);
        } else {
            EXPECT_TRUE(layers.isEmpty());
        }
        // Cuts in plan order, in micrometres.
        QList<QPair<int, int>> cuts;
        // The first element of a move tells a cut from a travel. Travels are skipped, so the list
        // holds only the end point of each cut.
        for (const QJsonValue &m : d.value("moves").toArray())
            if (m.toArray().at(0).toBool())
                cuts.append({m.toArray().at(1).toInt(), m.toArray().at(2).toInt()});
        // The open line gives two cuts. The closed square gives four, the last one returning to
        // its start at 20000, 20000.
        const QList<QPair<int, int>> want = {{60500, 10000}, {60500, 30250}, {40000, 20000},
                                             {40000, 40000}, {20000, 40000}, {20000, 20000}};
        EXPECT_EQ(cuts, want);
        // A model without a checksum must decode to null, not to false, which keeps "there is
        // none" apart from "it does not match".
        if (c.checksum)
            EXPECT_TRUE(d.value("checksum_ok").toBool());
        else
            EXPECT_TRUE(d.value("checksum_ok").isNull());
        EXPECT_TRUE(d.value("end").toBool());
        EXPECT_EQ(d.value("cut_length_mm").isNull(), c.model == 2);
        // The drawn length is 50.5 + 20.25 + 80 = 150.75 mm and 150 is expected, so the fraction
        // is dropped and not rounded up to 151.
        if (c.model != 2)
            EXPECT_EQ(d.value("cut_length_mm").toInt(), 50 + 20 + 40 + 40);
    }
}

// Written plain and scrambled, the file imports as the plan's cut lines on the same colours:
// lines, a closed shape cut twice with overcut, a fill and an image.
TEST(RdJobFile, RoundTripThroughTheImporter)
{
    // Colour slots: each is given to a layer here and used again at the end to look up the setting
    // that the imported lines must carry. They differ from the layer numbers 0 to 3, so mixing up
    // the two is noticed.
    constexpr int kRed = 2, kBlue = 1, kGreen = 3, kFour = 4;
    RuidaPlan p;
    CutSetting *lines = p.layer(0, CutType::Line, kBlue);
    CutSetting *closed = p.layer(1, CutType::Line, kRed);
    closed->mainSubLayer().numPasses = 2;
    closed->mainSubLayer().overcut = 5.0f;
    CutSetting *fill = p.layer(2, CutType::Fill, kGreen);
    CutSetting *image = p.layer(3, CutType::Image, kFour);
    // The X of 30.001 is one micrometre past a round figure, so a writer or reader with coarser
    // steps would miss the tolerance used below.
    p.line({{1, 2}, {30.001f, 2}, {30.001f, 25.5f}}, lines);
    p.line({{50, 50}, {70, 50}, {70, 70}, {50, 70}}, closed, true);
    p.scanLines(fill, 100, 120, 10, 5, 0.1f, false);
    p.scanLines(image, 100, 140, 30, 6, 0.08f, true);

    std::vector<std::pair<Segment, int>> want;
    // Turns each primitive of a plan path into a segment from its first to its second vertex, in
    // the order it is cut. The scan lines of the fill and the image are paths as well and go
    // through the same code.
    auto addLines = [&](const PathShape *s, int slot) {
        for (int i = 0; i < s->primCount(); ++i)
            want.push_back({{s->vertexPos(s->prims.at(i).p0), s->vertexPos(s->prims.at(i).p1)},
                            slot});
    };
    // The indexes into the plan's output follow the order in which the four paths were added
    // above. Adding or moving a path there means changing these lines too.
    addLines(static_cast<PathShape *>(p.plan.output.at(0)), kBlue);
    addLines(static_cast<PathShape *>(p.plan.output.at(1)), kRed);
    addLines(static_cast<PathShape *>(p.plan.output.at(1)), kRed);
    // The overcut comes once, after the second pass and not after each one. Its 5 mm run along the
    // first side, from (50, 50) to (55, 50).
    want.push_back({{{50, 50}, {55, 50}}, kRed}); // the overcut
    addLines(static_cast<PathShape *>(p.plan.output.at(2)), kGreen);
    addLines(static_cast<PathShape *>(p.plan.output.at(3)), kFour);

    Protocol_Ruida driver;
    const QByteArray plain = p.write(driver);
    const uint8_t keys[] = {kRuidaDefaultKey, kRuidaKeyBytes[1], kRuidaKeyBytes[5]};
    // The importer reads the controller form only (it takes the key from the first byte), so
    // the plain file is read by the decoder and must be what each controller form descrambles
    // to.
    const QJsonObject decoded = testsupport::decodeRuidaFile(plain, driver.modelIndex());
    EXPECT_FALSE(decoded.contains("error")) << decoded.value("error").toString().toStdString();
    int decodedCuts = 0;
    for (const QJsonValue &m : decoded.value("moves").toArray())
        decodedCuts += m.toArray().at(0).toBool() ? 1 : 0;
    std::vector<QByteArray> files;
    for (uint8_t key : keys) {
        driver.keyState.setKey(key);
        driver.setControllerForm(true);
        files.push_back(p.write(driver));
        driver.setControllerForm(false);
        // The test scrambles the plain file with its own code and expects the same bytes. This
        // ties both halves together: what the decoder read in the plain file is what the importer
        // reads from the scrambled one.
        EXPECT_EQ(files.back(), RuidaJobBytes::scramble(plain, key));
    }
    for (size_t f = 0; f < files.size(); ++f) {
        const QByteArray &file = files[f];
        SCOPED_TRACE(int(keys[f]));
        buildDefaultCutLayers();
        RDTranslator t;
        // The importer returns a raw pointer that the caller must free, so the group is taken into
        // a unique_ptr at once.
        std::unique_ptr<GroupShape> g(t.importData(file.constData(), file.size()));
        ASSERT_NE(g, nullptr);
        std::vector<std::pair<Segment, const CutSetting *>> got;
        for (Shape *s : g->leafShapes()) {
            auto *path = dynamic_cast<PathShape *>(s);
            // Each imported leaf must be a path. The image layer too comes back as its separate
            // scan lines and not as a picture.
            ASSERT_NE(path, nullptr);
            for (int i = 0; i < path->primCount(); ++i)
                got.push_back({{path->vertexPos(path->prims.at(i).p0),
                                path->vertexPos(path->prims.at(i).p1)},
                               path->cutSetting});
        }
        // This has to stop the test on a mismatch, since the loop below indexes both lists with
        // the same counter.
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(decodedCuts, int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            // The tolerance is 0.001 mm, one micrometre, which is the unit the file stores
            // coordinates in.
            EXPECT_NEAR(got[i].first.from.x, want[i].first.from.x, 0.001);
            EXPECT_NEAR(got[i].first.from.y, want[i].first.from.y, 0.001);
            EXPECT_NEAR(got[i].first.to.x, want[i].first.to.x, 0.001);
            EXPECT_NEAR(got[i].first.to.y, want[i].first.to.y, 0.001);
            // Pointers are compared, so the path must use the very setting object that
            // cutSettingAt gives for the slot. A setting with equal values does not pass.
            EXPECT_EQ(got[i].second, cutSettingAt(want[i].second, false));
        }
    }
}

// An image layer of 5-45 % (laser 2: 10-20 %) whose burns carry greys of 50-95 %: the decoded
// file holds no power above the layer's maximum, and each scan record is the layer's minimum
// plus the burn's share of its range, as the layer's own power block and the G-code drivers
// give it. Two-laser, six-laser and one-laser models; laser 2 only where it exists.
TEST(RdJobFile, AnImageLayersScanPowersStayWithinItsRange)
{
    // The opcode lists name the scan power records expected for each laser, separated by spaces.
    // An empty list means that no record for that laser may appear.
    struct Case { int model; bool laser2; const char *laser1Ops; const char *laser2Ops; };
    const Case cases[] = {
        {5, true, "C7 C2", "C0 C3"},
        {11, true, "C000 C010", "C001 C011"},
        {12, false, "C7 C2", ""},
        {17, false, "C7 C2", ""},
    };
    constexpr int kRows = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        RuidaPlan p;
        CutSetting *image = p.layer(0, CutType::Image, 4);
        SubLayer &s = image->mainSubLayer();
        s.minPower = 5.0f;
        s.maxPower = 45.0f;
        s.minPower2 = 10.0f;
        s.maxPower2 = 20.0f;
        s.enableLaser1 = true;
        s.enableLaser2 = c.laser2;
        // Ten rows give ten burns, one for each grey from 50 to 95 % in steps of 5, so each
        // expected opcode must turn up ten times.
        p.scanLines(image, 10, 50, 10, kRows, 0.1f, true);
        DeviceDefinition device;
        device.setBool(QStringLiteral("Laser2Enabled"), c.laser2);
        Protocol_Ruida driver;
        driver.setModelIndex(c.model);
        driver.setDevice(&device);
        const QByteArray file = p.write(driver);
        driver.setDevice(nullptr);
        const QJsonObject d = testsupport::decodeRuidaFile(file, c.model);
        ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();

        // The limits in file units: 45 % is 7372 and 20 % is 3277.
        const int max1 = int(std::lround(45 * 163.83));
        const int max2 = int(std::lround(20 * 163.83));
        for (const QJsonValue &v : d.value("body_powers").toArray()) {
            const QString op = v.toArray().at(0).toString();
            // Only opcodes that start with C62 are held to laser 2's lower limit in this loop. The
            // laser 2 scan records get their own limit in the check further down.
            EXPECT_LE(v.toArray().at(1).toInt(), op.startsWith("C62") ? max2 : max1) << op.toStdString();
        }
        const QStringList ops1 = QString::fromLatin1(c.laser1Ops).split(' ');
        // Splitting an empty text gives one empty entry by default. Without SkipEmptyParts the
        // one-laser models would expect one opcode too many.
        const QStringList ops2 = QString::fromLatin1(c.laser2Ops).split(' ', Qt::SkipEmptyParts);
        QMap<QString, QList<int>> scans;
        for (const QJsonValue &v : d.value("scan_powers").toArray())
            scans[v.toArray().at(0).toString()].append(v.toArray().at(1).toInt());
        // Compares the number of different opcodes, so a scan record for a laser that the model
        // lacks fails even though its values are never looked at.
        EXPECT_EQ(scans.size(), ops1.size() + ops2.size()) << QStringList(scans.keys()).join(',').toStdString();
        auto check = [&](const QStringList &ops, float lo, float hi, int max) {
            for (const QString &op : ops) {
                SCOPED_TRACE(op.toStdString());
                const QList<int> got = scans.value(op);
                // An ASSERT inside a lambda leaves only the lambda. A wrong count therefore ends
                // the check of this laser before got is indexed, and the test goes on with the
                // next one.
                ASSERT_EQ(got.size(), kRows);
                for (int r = 0; r < kRows; ++r) {
                    // Row 0 has a share of 0.5, so laser 1 gets 5 + 40 * 0.5 = 25 %, or 4095.75.
                    // Row 9 has 0.95, which gives 43 %, or 7044.69. The margin of 0.6 covers
                    // rounding to a whole number plus a little float error.
                    const double share = double(0.5f + 0.05f * float(r));
                    EXPECT_NEAR(got[r], (lo + (hi - lo) * share) * 163.83, 0.6) << r;
                    EXPECT_LE(got[r], max);
                }
            }
        };
        check(ops1, 5.0f, 45.0f, max1);
        check(ops2, 10.0f, 20.0f, max2);
    }
}

// The edge cases of the format, each as the exact bytes it must (or must not) write.
TEST(RdJobFile, EdgeCasesByteExact)
{
    // One plan and what its file must show. The byte strings in present have to follow one
    // another, those in absent may not occur anywhere in the file, and counts gives exact numbers
    // of matches.
    struct Case
    {
        const char *name;
        int model;
        // Runs before the file is written and may change the plan, the driver and the job setup,
        // each of which is new for every case.
        std::function<void(RuidaPlan &, Protocol_Ruida &, JobSetup &)> make;
        QList<QByteArray> present;      // in this order
        QList<QByteArray> absent;
        QList<QPair<QByteArray, int>> counts;
    };
    auto square = [](RuidaPlan &p, CutSetting *s) {
        // Draws two sides of 2 mm as an open path. Its first cut is the X step of 2000 that the
        // delay case below looks for.
        p.line({{10, 10}, {12, 10}, {12, 12}}, s);
    };
    const QByteArray none = QByteArray();
    const Case cases[] = {
        {"default power 00 00, 0 % gives 16", 5,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) {
             // 0.05 % would be 8.19, yet it is written as 00 10, which is 16, just like 0 %. Small
             // powers are raised this way so that 00 00 is left to mean the default power.
             CutSetting *a = p.layer(0);
             a->mainSubLayer().defaultPower1 = true;
             CutSetting *b = p.layer(1);
             b->mainSubLayer().minPower = 0.0f;
             b->mainSubLayer().maxPower = 0.05f;
             square(p, a);
             square(p, b);
         },
         {hex("c631 00 0000 c632 00 0000"), hex("c631 01 0010 c632 01 0010")}, {}, {}},
        {"layer 40: the table stops, the body runs it as layer 0", 5,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) {
             // Hex 28 is 40. That number may appear neither in the table nor in a body record,
             // while the path itself is still written.
             square(p, p.layer(0));
             square(p, p.layer(40));
         },
         {hex("c904 00"), hex("ca0105 ca0100 ca0200 ca0130")},
         {hex("c904 28"), hex("ca0228")}, {}},
        {"7999 relative, 8000 absolute", 5,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) {
             // The steps are 7999, 8000 and 7999 micrometres. The first and the last go out as
             // relative cuts, and the middle one, a single micrometre longer, as an absolute cut.
             p.line({{0, 0}, {7.999f, 0}, {15.999f, 0}, {15.999f, 7.999f}}, p.layer(0));
         },
         {rec(RuidaJobBytes().travelTo(0, 0).cutX(7999)),
          rec(RuidaJobBytes().cutTo(15999, 0).cutY(7999))},
         {}, {}},
        {"25 s job start delay in three chunks", 5,
         [&](RuidaPlan &p, Protocol_Ruida &d, JobSetup &) {
             // The delay is split as 10 + 10 + 5 s, in microseconds. The expected bytes run
             // straight on into the first cut, so the delay has to come after the travel to the
             // start and directly before cutting.
             d.JobStartDelay = 25.0f;
             square(p, p.layer(0));
         },
         {hex("c611") + absBytes(10000000) + hex("c611") + absBytes(10000000) + hex("c611")
              + absBytes(5000000) + rec(RuidaJobBytes().cutX(2000))},
         {}, {}},
        {"Z to 3 mm and back after each path", 5,
         [&](RuidaPlan &p, Protocol_Ruida &d, JobSetup &s) {
             // The working height is the start height minus the layer's offset, 5 - 2 = 3 mm. Two
             // paths each go to 3 mm and back to 5 mm, hence two of each record.
             d.EnableZ = true;
             d.RelativeZOnly = false;
             s.zStart = 5.0f;
             CutSetting *a = p.layer(0);
             a->mainSubLayer().zOffset = 2.0f;
             square(p, a);
             p.line({{20, 20}, {22, 20}}, a);
         },
         {hex("800b") + absBytes(3000), hex("800b") + absBytes(5000)}, {},
         {{hex("800b") + absBytes(3000), 2}, {hex("800b") + absBytes(5000), 2}}},
        {"Z with OptimizeZ returns after the last path written only", 5,
         [&](RuidaPlan &p, Protocol_Ruida &d, JobSetup &s) {
             // Same heights and paths as in the case before, but the head stays at 3 mm between
             // the paths, so each record is expected once instead of twice.
             d.EnableZ = true;
             d.RelativeZOnly = false;
             d.OptimizeZ = true;
             s.zStart = 5.0f;
             CutSetting *a = p.layer(0);
             a->mainSubLayer().zOffset = 2.0f;
             square(p, a);
             p.line({{20, 20}, {22, 20}}, a);
             p.add(std::make_unique<PathShape>(), a); // nothing to write: not the last path
         },
         {hex("800b") + absBytes(3000), hex("800b") + absBytes(5000)}, {},
         {{hex("800b") + absBytes(3000), 1}, {hex("800b") + absBytes(5000), 1}}},
        {"dot mode: one C6 10 of at least 1 us per primitive", 5,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) {
             // Four points make three primitives and so three dots. The time of 0 is raised to 1
             // microsecond. The two absent entries are single bytes, so neither value may occur in
             // any record of the file.
             CutSetting *a = p.layer(0);
             a->mainSubLayer().dotMode = true;
             a->mainSubLayer().dotTime = 0.0f;
             p.line({{10, 10}, {11, 10}, {12, 10}, {13, 10}}, a);
         },
         {hex("c610") + absBytes(1)}, {hex("aa"), hex("a8")}, {{hex("c610") + absBytes(1), 3}}},
        {"scan codes: 180 bidirectional 1, -90 one-way 4, 45 none", 5,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) {
             // The table record CA 41 and the body record CA 01 number the same scan differently:
             // 2 and 1 for 180 degrees both ways, 3 and 4 for -90 one way, and 0 in both for 45.
             // The angle is set on the layer and on the path alike.
             CutSetting *a = p.layer(0, CutType::Fill);
             a->mainSubLayer().angle = 180.0f;
             p.scanLines(a, 0, 5, 0, 2, 0.1f, false)->scanAngle = 180.0f;
             CutSetting *b = p.layer(1, CutType::Fill);
             b->mainSubLayer().bidir = false;
             b->mainSubLayer().angle = -90.0f;
             p.scanLines(b, 0, 5, 2, 2, 0.1f, false)->scanAngle = -90.0f;
             CutSetting *c = p.layer(2, CutType::Fill);
             c->mainSubLayer().angle = 45.0f;
             p.scanLines(c, 0, 5, 4, 2, 0.1f, false)->scanAngle = 45.0f;
         },
         {hex("ca41 00 02"), hex("ca41 01 03"), hex("ca41 02 00"), hex("ca0101 ca0200"),
          hex("ca0104 ca0201"), hex("ca0100 ca0202")},
         {}, {}},
        {"model 1: no table, CA 22, job block or EB", 1,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) { square(p, p.layer(0)); },
         {hex("d8 12 d8 00 e7 03")}, {hex("c904"), hex("ca22"), hex("e754"), hex("f202"),
          hex("eb e700")}, {}},
        {"model 2: the same, and no E7 05 or CA 03", 2,
         [&](RuidaPlan &p, Protocol_Ruida &, JobSetup &) { square(p, p.layer(0)); },
         {hex("d8 12 d8 00 e7 03")}, {hex("c904"), hex("ca22"), hex("e754"), hex("f202"),
          hex("eb e700"), hex("e70500"), hex("ca03")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuidaPlan p;
        Protocol_Ruida driver;
        driver.setModelIndex(c.model);
        JobSetup setup;
        c.make(p, driver, setup);
        const QByteArray file = p.write(driver, setup);
        qsizetype at = 0;
        for (const QByteArray &want : c.present) {
            // The search starts behind the previous match, which enforces the order and keeps two
            // entries from sharing bytes. If one is missing, the position stays put and the later
            // entries are still looked for.
            const qsizetype found = file.indexOf(want, at);
            EXPECT_GE(found, 0) << want.toHex(' ').toStdString() << "\nin "
                                << file.toHex(' ').toStdString();
            if (found >= 0)
                at = found + want.size();
        }
        for (const QByteArray &never : c.absent)
            EXPECT_LT(file.indexOf(never), 0) << never.toHex(' ').toStdString();
        for (const auto &[needle, times] : c.counts)
            EXPECT_EQ(count(file, needle), times) << needle.toHex(' ').toStdString();
        const QJsonObject d = testsupport::decodeRuidaFile(file, c.model);
        EXPECT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
    }
}

// The Z move alone: below the table nothing goes, and once clamped the same height is not
// written again.
TEST(RdJobFile, ZMoveBelowZeroIsHeldAtZero)
{
    // Both calls need this same driver, because the second result depends on the height remembered
    // from the first.
    Protocol_Ruida driver;
    driver.RelativeZOnly = false;
    QByteArray out;
    driver.writeZMove(-2.0f, out);
    EXPECT_EQ(out, hex("800b") + absBytes(0));
    out.clear();
    // Nothing is written because the driver remembers the clamped height 0 and not the -2 it was
    // asked for.
    driver.writeZMove(0.0f, out);
    EXPECT_TRUE(out.isEmpty());
}

// A closed path whose primitives are all of length 0, and one with no primitives, both end
// within a second; a real shape still gets its overcut.
TEST(RdJobFile, OvercutEndsOnEveryClosedPath)
{
    RuidaPlan p;
    CutSetting *a = p.layer(0);
    a->mainSubLayer().overcut = 5.0f;
    auto dot = std::make_unique<PathShape>();
    // Four vertices on one point, joined 0-1-2-3-0, form a closed path with no length. An overcut
    // that walks the outline until 5 mm are used up gains nothing here, however often it goes
    // round.
    for (int i = 0; i < 4; ++i)
        dot->verts.append(PathVertex::at(Point2(3, 3)));
    for (int i = 0; i < 4; ++i)
        dot->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    PathShape *zero = p.add(std::move(dot), a);
    // If this path did not count as closed, no overcut would be tried on it and the test would
    // pass without testing anything.
    ASSERT_TRUE(zero->isClosed());
    p.add(std::make_unique<PathShape>(), a);
    p.line({{10, 10}, {15, 10}, {15, 15}, {10, 15}}, a, true);

    Protocol_Ruida driver;
    // The writer runs on a thread of its own so that this one can stop waiting after a second.
    auto done = std::async(std::launch::async, [&] { return p.write(driver); });
    if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the overcut walk did not end";
        // A future from std::async waits for its thread when destroyed, so a plain return would
        // hang as well. _Exit ends the process without running destructors.
        std::_Exit(1); // the writer's thread cannot be stopped
    }
    const QByteArray file = done.get();
    // The real square: four sides, then 5 mm of overcut along the first, which is its whole
    // length.
    EXPECT_GE(file.indexOf(rec(RuidaJobBytes().travelTo(10000, 10000).cutX(5000).cutY(5000)
                                   .cutX(-5000).cutY(-5000).cutX(5000))),
              0)
        << file.toHex(' ').toStdString();
    const QJsonObject d = testsupport::decodeRuidaFile(file, driver.modelIndex());
    EXPECT_FALSE(d.contains("error"));
}

// The previews of model 7: three groups of 144-pixel rows, fifteen of 300-pixel rows, the
// bottom row first and dark pixels as 1.
TEST(RdJobFile, PreviewsOfModel7)
{
    RuidaPlan p;
    CutSetting *a = p.layer(0);
    // A filled bar along the bottom of the bounds.
    p.line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, a, true);
    p.line({{0, 0}, {100, 0}}, a);
    Protocol_Ruida driver;
    driver.setModelIndex(7);
    const QByteArray file = p.write(driver);
    // Counting two-byte opcodes in the whole file works because data bytes keep their top bit
    // clear, so E7 cannot occur inside the picture data.
    EXPECT_EQ(count(file, hex("e711")), 3);
    EXPECT_EQ(count(file, hex("e712")), 15);
    const qsizetype small = file.indexOf(hex("e711"));
    ASSERT_GE(small, 0);
    const qsizetype large = file.indexOf(hex("e712"));
    ASSERT_GE(large, 0);
    // Every preview byte holds 7 bits; the padding bits of each row are 0.
    for (qsizetype g = 0; g < 3; ++g) {
        // A row of 144 pixels at 7 bits a byte takes 21 bytes, and 48 rows make 1008. Three such
        // groups give 144 rows. The two extra bytes in the step are the opcode.
        const QByteArray group = file.mid(small + g * (2 + 1008) + 2, 1008);
        ASSERT_EQ(file.mid(small + g * (2 + 1008), 2), hex("e711"));
        for (char b : group)
            ASSERT_EQ(uint8_t(b) & 0x80, 0);
    }
    for (qsizetype g = 0; g < 15; ++g)
        ASSERT_EQ(file.mid(large + g * (2 + 860), 2), hex("e712"));
    // Some pixel is dark and most are light.
    const QByteArray first = file.mid(small + 2, 1008);
    int dark = 0;
    for (char b : first)
        for (int bit = 0; bit < 7; ++bit)
            dark += (uint8_t(b) >> bit) & 1;
    EXPECT_GT(dark, 0);
    // The limit is half the pixels of one group, 3456. An inverted picture, with the light pixels
    // written as 1, would go over it.
    EXPECT_LT(dark, 48 * 144 / 2);
    const QJsonObject d = testsupport::decodeRuidaFile(file, 7);
    EXPECT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
}
