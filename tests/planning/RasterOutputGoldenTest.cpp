// The raster output end to end, held against digests recorded from a known-good build: for
// every image mode family, four scan angles and both image routes (merged and per shape), on
// random and drawn pictures, the G-code the GRBL and Marlin drivers write, the motion
// simulator's estimate and every move its playback consumes, and the thumbnail of the plan.
// Any change to how raster rows are held or walked must leave all of them as they are.
//
// Regenerate (only when an output is meant to change):
//   KF_RASTER_GOLDEN_OUT=/tmp/raster-golden.txt ./RasterOutputGoldenTest
// or scripts/make_raster_golden.sh, which writes tests/data/planning/raster-golden.txt.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/pathengine/ThumbnailRenderer.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "planning/JobSetup.h"
#include "planning/MotionSimulator.h"
#include "planning/RasterBufferPool.h"

#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/RasterPictures.h"
#include "support/RasterPlanDigests.h"

#include "DriverPlan.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kDpi = 254.0f; // one line per pixel at 0.1 mm
constexpr float kPitch = 0.1f;
// Off the interval grid in both directions, so line placement and rounding show.
const Point2 kCentre{123.45f, 67.85f};

// --- Pictures. ---

// Grey that changes at every pixel: a stretch per pixel, so the output lists of one raster
// pass a mebibyte and are kept for the next raster.
QImage largeGreyPicture()
{
    std::mt19937 rng(8703);
    QImage image(400, 300, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uint8_t((x * 7 + y * 13 + (rng() >> 29)) % 250);
    return image;
}

struct Picture
{
    const char *name;
    QImage (*make)();
    bool alpha;
};

const Picture kPictures[] = {
    {"noise", [] { return testsupport::noisePicture(8701, 48, 36); }, false},
    {"patches", testsupport::patchesPicture, false},
    {"gradient-hole", testsupport::gradientWithHolePicture, true},
    {"block", testsupport::blockPicture, false},
    {"large-grey", largeGreyPicture, false},
};
constexpr int kLargePicture = 4;

// --- The cases. ---

const float kAngles[] = {0.0f, 30.0f, 90.0f, 180.0f};

struct Route
{
    const char *name;
    int32_t scanOpt;
};

const Route kRoutes[] = {{"merged", ScanOpt::MergeAll}, {"pershape", ScanOpt::Individual}};

// Layer changes beyond the mode, for the writers' other branches.
struct Variant
{
    const char *name;
    std::function<void(CutSetting &)> apply;
};

struct Case
{
    QString name;
    int pictureIndex;
    int32_t ditherMode;
    float angle;
    int32_t scanOpt;
    std::function<void(CutSetting &)> variant;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int p = 0; p < kLargePicture; ++p)
        for (const testsupport::RasterMode &m : testsupport::kRasterModes)
            for (const float a : kAngles)
                for (const Route &r : kRoutes)
                    cases.push_back({QStringLiteral("%1/%2/%3/%4")
                                         .arg(QLatin1String(kPictures[p].name), QLatin1String(m.name))
                                         .arg(int(a))
                                         .arg(QLatin1String(r.name)),
                                     p, m.ditherMode, a, r.scanOpt, {}});
    const Variant variants[] = {
        {"oneway", [](CutSetting &s) { s.mainSubLayer().bidir = false; }},
        {"overscan", [](CutSetting &s) { s.mainSubLayer().overscan = true; }},
        {"ramp", [](CutSetting &s) { s.mainSubLayer().rampLength = 0.5f; }},
        {"negative", [](CutSetting &s) { s.negative = true; }},
        {"minpower", [](CutSetting &s) { s.mainSubLayer().minPower = 10.0f; }},
    };
    for (const Variant &v : variants)
        for (const int32_t mode : {DitherMode::Threshold, DitherMode::Grayscale, DitherMode::Dithered})
            for (const float a : {0.0f, 30.0f})
                for (const Route &r : kRoutes)
                    cases.push_back({QStringLiteral("patches/%1/%2/%3/%4")
                                         .arg(QLatin1String(v.name))
                                         .arg(mode)
                                         .arg(int(a))
                                         .arg(QLatin1String(r.name)),
                                     1, mode, a, r.scanOpt, v.apply});
    for (const int32_t mode : {DitherMode::Grayscale, DitherMode::Dithered})
        for (const float a : {0.0f, 30.0f})
            cases.push_back({QStringLiteral("large-grey/%1/%2/merged").arg(mode).arg(int(a)), kLargePicture, mode,
                             a, ScanOpt::MergeAll, {}});
    return cases;
}

// --- One plan, written and simulated. ---

using testsupport::floatBits;

QByteArray digest(const QByteArray &bytes)
{
    return testsupport::shortDigest(bytes, 24);
}

struct Planned : fixtures::DriverPlan<Protocol_GCode>
{
    // rows: the plan holds its raster outputs as rows (its default), else as lists.
    Planned(const Case &c, std::unique_ptr<Protocol_GCode> driver, bool rows) : DriverPlan(std::move(driver))
    {
        plan.rasterRows = rows;
        protocol->setDevice(&device);
        protocol->LoadSettings();
        CutSetting &s = layer.setting;
        testsupport::setImageLayer(s, c.scanOpt, c.angle, c.ditherMode, kDpi, 0.0f);
        if (c.variant)
            c.variant(s);
        const Picture &picture = kPictures[c.pictureIndex];
        auto bitmap = testsupport::placedBitmap(picture.make(), picture.alpha, kPitch, kCentre);
        doc.add(std::move(bitmap), &s);
        plan.buildCuts(doc.list(), {0, 0}, protocol.get(), Matrix2x3());
        setup.originX = 0.0f;
        setup.originY = 0.0f;
    }

    QByteArray program()
    {
        QByteArray job;
        QRectF bounds;
        if (plan.cancelled || !protocol->GenerateCuts(&plan, &setup, job, bounds))
            return QByteArrayLiteral("refused");
        return testsupport::withoutVersionLine(job);
    }
};

// Estimate, totals and every move of a playback, in bits.
QByteArray simulation(const CutBuilder &plan, const DeviceDefinition &device)
{
    MotionSimulator sim;
    sim.loadSettings(&device);
    testsupport::loadPlanPaths(sim, plan);
    const float estimate = sim.run();
    const QByteArray totals = floatBits(estimate) + ' ' + floatBits(sim.totalTime) + ' '
                              + floatBits(sim.cutDistance) + ' ' + QByteArray::number(sim.segmentCount);
    const QByteArray moves = testsupport::playbackMoves(sim);
    return totals + ' ' + digest(moves);
}

QByteArray thumbnail(const CutBuilder &plan)
{
    ThumbnailRenderer r;
    r.setShapes(plan.output);
    r.setSize(96, 96);
    r.render(true, false);
    const QImage &image = r.image;
    return digest(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
}

QByteArray outputLine(const Case &c, bool rows = true)
{
    QByteArray line = c.name.toUtf8();
    {
        Planned grbl(c, std::make_unique<Protocol_GRBL>(), rows);
        const QByteArray job = grbl.program();
        line += " grbl " + digest(job) + ' ' + QByteArray::number(job.size());
        line += " sim " + simulation(grbl.plan, grbl.device);
        line += " thumb " + thumbnail(grbl.plan);
    }
    {
        Planned marlin(c, std::make_unique<Protocol_Marlin>(), rows);
        const QByteArray job = marlin.program();
        line += " marlin " + digest(job) + ' ' + QByteArray::number(job.size());
    }
    return line;
}

QMap<QByteArray, QByteArray> readGolden(bool &found)
{
    QMap<QByteArray, QByteArray> lines;
    QFile file(testsupport::dataPath(QStringLiteral("planning/raster-golden.txt")));
    found = file.open(QIODevice::ReadOnly);
    if (!found)
        return lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        lines.insert(raw.left(raw.indexOf(' ')), raw);
    }
    return lines;
}

} // namespace

TEST(RasterOutputGolden, EveryModeAngleAndRouteWritesTheRecordedOutput)
{
    const std::vector<Case> cases = allCases();
    const QByteArray outPath = qgetenv("KF_RASTER_GOLDEN_OUT");
    if (!outPath.isEmpty()) {
        QByteArray all = "# name grbl <sha256/24> <bytes> sim <estimate> <total> <cut distance> <segments> <moves> thumb "
                         "<image> marlin <sha256/24> <bytes>\n";
        for (const Case &c : cases)
            all += outputLine(c) + '\n';
        QFile out(QString::fromLocal8Bit(outPath));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(all), all.size());
        GTEST_SKIP() << "wrote " << cases.size() << " digests to " << outPath.constData();
    }
    bool found = false;
    const QMap<QByteArray, QByteArray> golden = readGolden(found);
    ASSERT_TRUE(found) << "tests/data/planning/raster-golden.txt is missing";
    ASSERT_EQ(golden.size(), qsizetype(cases.size())) << "the recorded cases and this table differ";
    int refused = 0;
    for (const Case &c : cases) {
        const QByteArray got = outputLine(c);
        refused += got.contains(" refused") ? 1 : 0;
        EXPECT_EQ(got, golden.value(c.name.toUtf8())) << c.name.toStdString();
    }
    // A digest of a refused job would prove nothing about the raster.
    EXPECT_EQ(refused, 0);
}

// A raster planned right after another one was discarded writes into the storage the first
// one left behind; what it writes must not depend on that. Only rasters held as lists keep
// such storage.
TEST(RasterOutputGolden, RastersPlannedAgainInKeptStorageWriteTheRecordedOutput)
{
    bool found = false;
    const QMap<QByteArray, QByteArray> golden = readGolden(found);
    ASSERT_TRUE(found);
    RasterBufferPool &pool = RasterBufferPool::instance();
    pool.release();
    for (const Case &c : allCases()) {
        if (c.pictureIndex != kLargePicture)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(outputLine(c, false), golden.value(c.name.toUtf8()));
        // The plans of the first line are gone and their storage is kept.
        EXPECT_GT(pool.keptLists(), 0);
        EXPECT_EQ(outputLine(c, false), golden.value(c.name.toUtf8()));
    }
    pool.release();
}

// The digests must see a small change of what is burned: otherwise the table above would pass
// a fault.
TEST(RasterOutputGolden, ASmallPowerChangeShowsInBothPrograms)
{
    Case c{QStringLiteral("probe"), 3, DitherMode::Grayscale, 30.0f, ScanOpt::Individual, {}};
    const QByteArray before = outputLine(c);
    c.variant = [](CutSetting &s) { s.mainSubLayer().maxPower = 61.0f; };
    const QByteArray after = outputLine(c);
    const QList<QByteArray> a = before.split(' '), b = after.split(' ');
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a.at(2), b.at(2)) << "GRBL program";
    EXPECT_NE(a.last(), b.last()) << "Marlin program size or digest";
}
