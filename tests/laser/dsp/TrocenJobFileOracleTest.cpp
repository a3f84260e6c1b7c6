// The Trocen UD5 file written from a cut plan: read back by a decoder written from the format's
// tables (extents, layers, moves and cuts as polylines, the cut counter and byte sum, the layer
// table), and the edge cases byte for byte.

#include "document/LayerPaletteEntry.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspJobFilePlans.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>

using testsupport::RuidaPlan;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QJsonObject decodeUd5(const QByteArray &file)
{
    return testsupport::decodeDspJobFile(QStringLiteral("ud5_decode.py"), file);
}

QByteArray writeUd5(RuidaPlan &p, JobSetup setup = {}, bool laser2 = false)
{
    Protocol_Trocen driver;
    driver.Laser2Enabled = laser2;
    return p.write(driver, setup);
}

// The layer table: from its first DD record to the end byte.
QByteArray layerTable(const QByteArray &file)
{
    return file.mid(file.indexOf(char(0xDD)));
}

void setColour(CutSetting *s, QColor c)
{
    auto *entry = new LayerPaletteEntry;
    entry->color = c;
    s->setPaletteEntry(entry);
}

} // namespace

TEST(TrocenJobFile, DecoderReadsThePlansCutsSpeedsAndPowers)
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
        const QByteArray file = writeUd5(p, setup);
        const QJsonObject d = decodeUd5(file);
        ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
        EXPECT_TRUE(d.value("sumOk").toBool());
        EXPECT_TRUE(d.value("endsInD0").toBool());
        EXPECT_EQ(d.value("counter").toInt(), d.value("cuts").toInt());
        EXPECT_GT(d.value("cuts").toInt(), 0);

        const auto want = testsupport::planSegments(p.plan, Point2(setup.originX, setup.originY));
        const auto got = testsupport::decodedSegments(d);
        ASSERT_GE(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(testsupport::nearUm(got[i].from, want[i].from)
                        && testsupport::nearUm(got[i].to, want[i].to));
        }
        double extra = 0.0;
        for (size_t i = want.size(); i < got.size(); ++i)
            extra += std::hypot(double(got[i].to.x) - got[i].from.x,
                                double(got[i].to.y) - got[i].from.y);
        EXPECT_NEAR(extra, overcut, 0.002);

        std::vector<const CutSetting *> changes;
        for (const Shape *s : p.plan.output)
            if (changes.empty() || changes.back() != s->cutSetting)
                changes.push_back(s->cutSetting);
        const QJsonArray layers = d.value("layers").toArray();
        ASSERT_EQ(layers.size(), qsizetype(changes.size()));
        for (size_t i = 0; i < changes.size(); ++i) {
            const SubLayer &s = changes[i]->constMainSubLayer();
            const QJsonObject l = layers.at(qsizetype(i)).toObject();
            EXPECT_EQ(l.value("number").toInt(), p.plan.jobSettings.indexOf(changes[i]) + 1);
            EXPECT_NEAR(l.value("speed").toDouble(), s.speed, 0.0005);
            const QJsonArray l1 = l.value("laser1").toArray();
            EXPECT_NEAR(l1.at(0).toDouble(), std::max(s.minPower, 16 / 163.83f), 0.004);
            EXPECT_NEAR(l1.at(1).toDouble(), s.maxPower, 0.004);
        }
        // The layer table: one record per setting, speeds x 10 and powers x 10.
        const QJsonArray table = d.value("table").toArray();
        ASSERT_EQ(table.size(), p.plan.jobSettings.size());
        for (qsizetype i = 0; i < table.size(); ++i) {
            const SubLayer &s = p.plan.jobSettings.at(i)->constMainSubLayer();
            const QJsonObject r = table.at(i).toObject();
            EXPECT_EQ(r.value("number").toInt(), i + 1);
            EXPECT_EQ(r.value("speed").toInt(), std::lround(s.speed * 10));
            EXPECT_EQ(r.value("max").toInt(), int(s.maxPower * 10));
        }
        if (kind == DspPlanKind::Fill) {
            const QJsonArray scans = d.value("scanPowers").toArray();
            ASSERT_FALSE(scans.isEmpty());
            EXPECT_EQ(scans.at(0).toInt(), int(std::lround((10.0 + 80.0 * 0.5) * 163.83)));
        }
        if (kind == DspPlanKind::SubLayers) // around the second sub-layer's move, and at its end
            EXPECT_EQ(d.value("marks").toInt(), 2);
    }
}

// An image layer of 5-45 % whose burns carry greys of 50-95 %: the decoded file holds no power
// above the layer's maximum (neither the layer's records nor a C6 or C7), and the scan powers
// are the layer's minimum plus each burn's share of its range.
TEST(TrocenJobFile, AnImageLayersScanPowersStayWithinItsRange)
{
    constexpr int kRows = 10;
    RuidaPlan p;
    CutSetting *image = p.layer(0, CutType::Image, 4);
    image->mainSubLayer().minPower = 5.0f;
    image->mainSubLayer().maxPower = 45.0f;
    p.scanLines(image, 10, 50, 10, kRows, 0.1f, true);
    const QJsonObject d = decodeUd5(writeUd5(p));
    ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();

    const int max = int(std::lround(45 * 163.83));
    const QJsonArray layers = d.value("layers").toArray();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_LE(layers.at(0).toObject().value("laser1").toArray().at(1).toDouble(), 45.0 + 0.004);
    QList<int> want;
    for (int r = 0; r < kRows; ++r)
        want.append(int(std::lround((5.0 + 40.0 * double(0.5f + 0.05f * float(r))) * 163.83)));
    for (const char *key : {"scanPowers", "changes"}) {
        SCOPED_TRACE(key);
        const QJsonArray values = d.value(QLatin1String(key)).toArray();
        ASSERT_FALSE(values.isEmpty());
        QList<int> distinct;
        for (const QJsonValue &v : values) {
            EXPECT_LE(v.toInt(), max);
            if (distinct.isEmpty() || distinct.last() != v.toInt())
                distinct.append(v.toInt());
        }
        EXPECT_EQ(distinct, want);
    }
}

TEST(TrocenJobFile, EdgeCases)
{
    // Relative cuts count two each, an absolute cut one; the counter sits at offsets 8-12.
    {
        RuidaPlan p;
        p.line({{0, 0}, {1, 0}, {1, 1}, {2, 2}}, p.layer(0));
        const QByteArray rel = writeUd5(p);
        // The first cut after the first move is relative too: the move gave the position.
        EXPECT_EQ(rel.mid(6, 7), hex("e805 0000000006"));
        RuidaPlan q;
        q.line({{0, 0}, {50, 0}}, q.layer(0));
        EXPECT_EQ(writeUd5(q).mid(6, 7), hex("e805 0000000001"));
    }

    // The byte sum covers the patched counter and stops at D8 10, before the previews and the
    // layer table: changing a layer-table byte leaves it valid.
    {
        RuidaPlan p;
        p.line({{0, 0}, {1, 0}}, p.layer(0));
        QByteArray file = writeUd5(p);
        EXPECT_TRUE(decodeUd5(file).value("sumOk").toBool());
        const qsizetype speed = file.lastIndexOf(hex("dd02"));
        ASSERT_GT(speed, 0);
        file[speed + 3] = char(file.at(speed + 3) ^ 1);
        EXPECT_TRUE(decodeUd5(file).value("sumOk").toBool());
        file[8] = char(file.at(8) ^ 1); // the counter is covered
        EXPECT_FALSE(decodeUd5(file).value("sumOk").toBool());
    }

    // A Scan+Cut layer has two records, the second with DD 07 01; (255, 128, 0) is 1F 20 00;
    // 100.04 mm/s is DD 02 07 68; laser 2 off in the device gives DD 05/06 00 00.
    {
        RuidaPlan p;
        CutSetting *s = p.layer(0, CutType::LegacyScanCut);
        setColour(s, QColor(255, 128, 0));
        s->mainSubLayer().speed = 100.04f;
        s->mainSubLayer().enableLaser2 = true;
        s->mainSubLayer().maxPower2 = 40.0f;
        s->mainSubLayer().minPower2 = 20.0f;
        p.line({{0, 0}, {1, 0}}, s);
        const QByteArray table = layerTable(writeUd5(p));
        const QByteArray record = hex("dd000001 dd0700 dd011f2000 dd020768 dd030000 dd040000"
                                      " dd050000 dd060000 dd130000 dd140000 dd150000 dd160000"
                                      " dd7f");
        const QByteArray got = table.left(table.size() - 1);
        ASSERT_EQ(got.size(), 2 * record.size());
        EXPECT_EQ(got.mid(4, 3), hex("dd0700"));
        EXPECT_EQ(got.mid(record.size() + 4, 3), hex("dd0701"));
        EXPECT_EQ(got.mid(7, 9), hex("dd011f2000dd020768"));
        EXPECT_EQ(got.mid(24, 8), hex("dd050000dd060000"));
        EXPECT_EQ(got.right(record.size() - 24).left(8), hex("dd050000dd060000"));
        // With laser 2 enabled in the device the sub-layer's laser 2 powers are written.
        const QByteArray on = layerTable(writeUd5(p, {}, true));
        EXPECT_EQ(on.mid(24, 8), hex("dd050310dd060148"));
    }

    // The first move is written at (-100, -100) mm: a 100 mm square with the origin at its far
    // corner.
    {
        RuidaPlan p;
        p.line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, p.layer(0), true);
        JobSetup setup;
        setup.originX = 100.0f;
        setup.originY = 100.0f;
        const QJsonObject d = decodeUd5(writeUd5(p, setup));
        ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
        const QJsonArray first = d.value("paths").toArray().at(0).toObject().value("points").toArray();
        ASSERT_EQ(first.size(), 5);
        EXPECT_DOUBLE_EQ(first.at(0).toArray().at(0).toDouble(), -100.0);
        EXPECT_DOUBLE_EQ(first.at(0).toArray().at(1).toDouble(), -100.0);
    }
}

// The previews: one table of at most 127 colours, a 208 x 208 and a 136 x 136 index picture,
// both showing the job (some pixels away from the background colour), after the byte sum.
TEST(TrocenJobFile, PreviewsShareOneColourTable)
{
    RuidaPlan p;
    CutSetting *a = p.layer(0);
    setColour(a, QColor(255, 0, 0));
    CutSetting *b = p.layer(1, CutType::Line, 2);
    setColour(b, QColor(0, 0, 255));
    p.line({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, a, true);
    p.line({{10, 10}, {90, 90}}, b);
    const QByteArray file = writeUd5(p);
    const QJsonObject d = decodeUd5(file);
    ASSERT_FALSE(d.contains("error")) << d.value("error").toString().toStdString();
    EXPECT_TRUE(d.value("sumOk").toBool());
    EXPECT_LT(file.indexOf(hex("d810")), file.indexOf(hex("d9d1")));
    const QJsonArray colours = d.value("colours").toArray();
    EXPECT_GE(colours.size(), 2);
    EXPECT_LE(colours.size(), 127);
    for (const char *name : {"large", "small"}) {
        SCOPED_TRACE(name);
        const QJsonArray rows = d.value(name).toArray();
        ASSERT_EQ(rows.size(), QString::fromLatin1(name) == "large" ? 208 : 136);
        // The most common index is the background; the shapes give others.
        QHash<int, int> counts;
        for (const QJsonValue &row : rows)
            for (const QJsonValue &v : row.toArray())
                ++counts[v.toInt()];
        int background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            background = std::max(background, it.value());
        EXPECT_GT(counts.size(), 1);
        EXPECT_LT(background, rows.size() * rows.size());
    }
}

// The small encodings of both files against Python's reading of the format tables: the
// TopWisdom 35-bit absolute number and colour channels, the Trocen RGB565 colour and the
// layer-table speed. Each row: the Python expression and the bytes the writer gives.
TEST(DspJobFileBytes, AgreeWithPython)
{
    auto bytesOf = [](const QByteArray &file, const QByteArray &opcode, int size) {
        const qsizetype at = file.indexOf(opcode);
        return at < 0 ? QByteArray() : file.mid(at + opcode.size(), size);
    };
    // TopWisdom: a red layer, and a job whose first extent is -100000 µm.
    RuidaPlan tw;
    CutSetting *red = tw.layer(0);
    setColour(red, QColor(255, 0, 0));
    tw.line({{0, 0}, {100, 0}, {100, 100}}, red);
    Protocol_Topwisdom topWisdom;
    const QByteArray out = tw.write(topWisdom);
    // Trocen: an orange layer at 100.04 mm/s.
    RuidaPlan tr;
    CutSetting *orange = tr.layer(0);
    setColour(orange, QColor(255, 128, 0));
    orange->mainSubLayer().speed = 100.04f;
    tr.line({{0, 0}, {1, 0}}, orange);
    const QByteArray ud5 = writeUd5(tr);

    struct Row { const char *python; QByteArray got; };
    const Row rows[] = {
        {"bytes(((v & (2**35 - 1)) >> (7 * g)) & 0x7F for g in range(4, -1, -1))"
         " for v in [-100000]",
         bytesOf(out, hex("e3010002"), 5)},
        {"bytes(x for c in (0, 0, 255) for x in (0, c >> 2)) for v in [0]",
         bytesOf(out, hex("e011"), 8).mid(2)},
        {"struct.pack('BBB', 255 >> 3, 128 >> 2, 0 >> 3) for v in [0]", bytesOf(ud5, hex("dd01"), 3)},
        {"bytes(((v >> 7) & 0x7F, v & 0x7F)) for v in [round(100.04 * 10)]",
         bytesOf(ud5, hex("dd02"), 2)},
    };
    QByteArray script = "import struct, sys\n";
    for (const Row &r : rows)
        script += "sys.stdout.write(b''.join(" + QByteArray(r.python) + ").hex() + '\\n')\n";
    script.replace("sys.stdout.write(b''.join(", "sys.stdout.write(b''.join([");
    script.replace(").hex() + '\\n')", "]).hex() + '\\n')");
    const testsupport::ToolResult result = testsupport::runPython(script);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].python);
        EXPECT_EQ(rows[i].got.toHex(), lines.at(qsizetype(i)).trimmed());
    }
    EXPECT_GE(uint8_t(bytesOf(out, hex("e3010002"), 1).at(0)), 0x78);
}
