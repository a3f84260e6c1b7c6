// Whole plans built twice, their raster outputs held as vertex and primitive lists and as
// compact rows (CutBuilder::rasterRows), must write, play back and draw the same: every image
// mode at four angles on both image routes, vector and offset fills, one-way and several
// passes, cylinder correction, fast pause, a galvo job with repeats, the order options, a job
// resumed inside a raster, and random jobs mixing them. With rows on, the raster outputs must
// really hold rows where no stage has to edit them, so that a plan of lists both times cannot
// pass.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/pathengine/ThumbnailRenderer.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "planning/JobSetup.h"
#include "planning/MotionSimulator.h"
#include "planning/OrderingPass.h"

#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/RasterPictures.h"
#include "support/RasterPlanDigests.h"
#include "support/ScriptedMessageBoxes.h"

#include "CutBuilderFixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kDpi = 254.0f; // one line per pixel at 0.1 mm
constexpr float kPitch = 0.1f;
// Off the interval grid in both directions, so line placement and rounding show.
const Point2 kCentre{123.45f, 67.85f};
// The share of the first raster's burns a resumed job skips.
constexpr int kResumeDivisor = 3;

enum class Driver { Grbl, Marlin, Galvo };

// What the plan with rows on must hold: every raster output as rows, at least one, or none
// (a stage had to edit every one).
enum class Rows { All, Some, None };

// One laser job: its layers, shapes, ordering options and device set up by `make`.
struct Job;
using JobSetUp = std::function<void(Job &)>;

struct Job
{
    fixtures::OrderingBed bed;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    fixtures::PlanLayer layers[3] = {fixtures::PlanLayer(0, 0), fixtures::PlanLayer(1, 1), fixtures::PlanLayer(2, 2)};
    fixtures::PlanDoc doc;
    fixtures::PlanPrefs prefs;
    DeviceDefinition device;
    std::unique_ptr<Protocol> protocol;
    bool writesProgram = true;
    CutBuilder plan; // last but one: goes before what it points at
    JobSetup setup;

    Job(Driver driver, bool rows, const JobSetUp &make)
    {
        boxes.yesNoAnswers = QList<bool>(16, true);
        switch (driver) {
        case Driver::Grbl:
            protocol = std::make_unique<Protocol_GRBL>();
            break;
        case Driver::Marlin:
            protocol = std::make_unique<Protocol_Marlin>();
            break;
        case Driver::Galvo: {
            auto fake = std::make_unique<testsupport::FakeProtocol>();
            fake->galvo = true;
            protocol = std::move(fake);
            writesProgram = false;
            device.Width = 200.0f;
            device.Height = 200.0f;
            break;
        }
        }
        protocol->setDevice(&device);
        protocol->LoadSettings();
        plan.rasterRows = rows;
        if (make)
            make(*this);
        prefs.apply();
        plan.buildCuts(doc.list(), {0, 0}, protocol.get(), Matrix2x3());
        setup.originX = 0.0f;
        setup.originY = 0.0f;
    }
    ~Job() { plan.clear(); }

    CutSetting &layer(int i) { return layers[i].setting; }
    void addImage(const QImage &picture, bool alpha, int layerIndex = 0, Point2 centre = kCentre)
    {
        doc.add(testsupport::placedBitmap(picture, alpha, kPitch, centre), &layer(layerIndex));
    }
    void addPath(std::unique_ptr<PathShape> path, int layerIndex) { doc.add(std::move(path), &layer(layerIndex)); }
};

bool isRasterOutput(const Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path
           && (static_cast<const PathShape *>(shape)->plannerFlags & PathShape::rasterScanOutput)
           && static_cast<const PathShape *>(shape)->outputPrimCount() > 0;
}

void putFloat(QByteArray &out, float v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void putInt(QByteArray &out, int32_t v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

// Every output shape as the writers see it: its place, flags, box, and every burn with its
// indices and vertex bits, read through the cursor whichever way the path holds them.
QByteArray planDump(const CutBuilder &plan)
{
    QByteArray out;
    for (const Shape *shape : plan.output) {
        if (!shape) {
            out += "null;";
            continue;
        }
        putInt(out, int32_t(shape->kind()));
        putInt(out, shape->orderKey);
        putInt(out, shape->cutSetting ? shape->cutSetting->priority : -1);
        const Rect2 &box = const_cast<Shape *>(shape)->bounds();
        for (float v : {box.x, box.y, box.width, box.height})
            putFloat(out, v);
        if (shape->kind() != ShapeKind::Path)
            continue;
        const auto *path = static_cast<const PathShape *>(shape);
        putInt(out, path->plannerFlags);
        putInt(out, path->StartV);
        putInt(out, path->Direction);
        putFloat(out, path->scanAngle);
        putInt(out, path->outputPrimCount());
        RasterBurnCursor burns(*path);
        putInt(out, burns.vertexCount());
        while (burns.next()) {
            putInt(out, burns.p0());
            putInt(out, burns.p1());
            for (const PathVertex *v : {&burns.from(), &burns.to()}) {
                out.append(reinterpret_cast<const char *>(&v->vx), 6 * sizeof(float));
                out.append(char(v->sm));
            }
        }
    }
    return out;
}

// Estimate, totals and every move of a playback.
QByteArray simulation(const CutBuilder &plan, const DeviceDefinition &device)
{
    MotionSimulator sim;
    sim.loadSettings(&device);
    testsupport::loadPlanPaths(sim, plan);
    const float estimate = sim.run();
    return testsupport::floatBits(estimate) + ' ' + testsupport::floatBits(sim.totalTime) + ' '
           + testsupport::floatBits(sim.cutDistance) + ' ' + QByteArray::number(sim.segmentCount) + ' '
           + testsupport::shortDigest(testsupport::playbackMoves(sim), 24);
}

QByteArray thumbnail(const CutBuilder &plan)
{
    ThumbnailRenderer r;
    r.setShapes(plan.output);
    r.setSize(96, 96);
    r.render(true, false);
    const QImage &image = r.image;
    return testsupport::shortDigest(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
                                    24);
}

struct Outcome
{
    QByteArray line;   // everything compared between the two plans
    int rasters = 0;   // raster outputs with burns
    int heldAsRows = 0;
};

Outcome planned(Driver driver, bool rows, const JobSetUp &make, bool resume)
{
    Outcome o;
    Job job(driver, rows, make);
    if (job.plan.cancelled) {
        o.line = "cancelled";
        return o;
    }
    for (const Shape *shape : job.plan.output) {
        if (!isRasterOutput(shape))
            continue;
        ++o.rasters;
        if (static_cast<const PathShape *>(shape)->rasterRows)
            ++o.heldAsRows;
    }
    o.line = "plan " + testsupport::shortDigest(planDump(job.plan), 24);
    o.line += " sim " + simulation(job.plan, job.device);
    o.line += " thumb " + thumbnail(job.plan);
    if (job.writesProgram) {
        if (resume) {
            for (qsizetype i = 0; i < job.plan.output.size(); ++i) {
                if (!isRasterOutput(job.plan.output.at(i)))
                    continue;
                job.setup.resumeJob = true;
                job.setup.resumeShape = int(i);
                job.setup.resumePass = 0;
                job.setup.resumeElement =
                    static_cast<const PathShape *>(job.plan.output.at(i))->outputPrimCount() / kResumeDivisor;
                break;
            }
        }
        QByteArray program;
        QRectF bounds;
        if (!job.protocol->GenerateCuts(&job.plan, &job.setup, program, bounds)) {
            o.line += " refused";
        } else {
            program = testsupport::withoutVersionLine(program);
            o.line += " program " + testsupport::shortDigest(program, 24) + ' ' + QByteArray::number(program.size());
        }
    }
    return o;
}

struct Case
{
    std::string name;
    Driver driver;
    JobSetUp make;
    Rows rows;
    bool resume = false;
};

// Plans the case both ways; true when the outputs agree and rows are held as expected.
void checkCase(const Case &c)
{
    SCOPED_TRACE(c.name);
    const Outcome lists = planned(c.driver, false, c.make, c.resume);
    const Outcome rows = planned(c.driver, true, c.make, c.resume);
    EXPECT_EQ(lists.line, rows.line);
    EXPECT_EQ(lists.line.contains("refused") || lists.line.contains("cancelled"), false) << lists.line.constData();
    EXPECT_GT(lists.rasters, 0);
    EXPECT_EQ(lists.heldAsRows, 0);
    EXPECT_EQ(rows.rasters, lists.rasters);
    switch (c.rows) {
    case Rows::All:
        EXPECT_EQ(rows.heldAsRows, rows.rasters);
        break;
    case Rows::Some:
        EXPECT_GT(rows.heldAsRows, 0);
        break;
    case Rows::None:
        EXPECT_EQ(rows.heldAsRows, 0);
        break;
    }
}

void imageLayer(CutSetting &s, int32_t scanOpt, float angle, int32_t ditherMode)
{
    testsupport::setImageLayer(s, scanOpt, angle, ditherMode, kDpi, 5.0f);
}

void fillLayer(CutSetting &s, float angle, float interval)
{
    SubLayer &main = s.mainSubLayer();
    main.type = CutType::Fill;
    main.angle = angle;
    main.interval = interval;
    main.speed = 200.0f;
    main.maxPower = 40.0f;
    main.overscan = false;
}

std::unique_ptr<PathShape> disc(Point2 centre, float radius)
{
    return fixtures::polyline(fixtures::regularPoints(centre, radius, 40), true);
}

// Two pictures, a fill and an outline on their own layers: the order search has raster and
// outline candidates in one pass.
void mixedJob(Job &j, int32_t ditherMode, float angle)
{
    imageLayer(j.layer(0), ScanOpt::Individual, angle, ditherMode);
    j.addImage(testsupport::noisePicture(7101, 30, 20), false, 0, {40.0f, 30.0f});
    j.addImage(testsupport::gradientWithHolePicture(), true, 0, {90.0f, 70.0f});
    fillLayer(j.layer(1), angle, 0.2f);
    j.addPath(fixtures::rect(10.0f, 60.0f, 12.0f, 8.0f), 1);
    j.addPath(disc({70.0f, 20.0f}, 5.0f), 1);
    SubLayer &line = j.layer(2).mainSubLayer();
    line.type = CutType::Line;
    line.speed = 20.0f;
    line.maxPower = 70.0f;
    j.addPath(fixtures::rect(5.0f, 5.0f, 20.0f, 15.0f), 2);
    j.addPath(disc({100.0f, 20.0f}, 8.0f), 2);
}

void orderOptions(Job &j, bool innerToOuter, bool reduceTravel, bool allowReverse, bool optimalEntry)
{
    j.plan.setOption(CutBuilder::OptimizeCuts, true);
    j.prefs.p.Optimize_InnerToOuter = innerToOuter;
    j.prefs.p.Optimize_ReduceTravel = reduceTravel;
    j.prefs.p.Optimize_AllowReverse = allowReverse;
    j.prefs.p.Optimize_OptimalEntryPoint = optimalEntry;
}

} // namespace

// Every image mode at 0, 30, 90 and 180 degrees, merged into one image scan and scanned shape
// by shape, on GRBL and Marlin: a plain photo plan holds every raster as rows.
TEST(PlanRasterRows, EveryImageModeAngleAndRoutePlansTheSameAsLists)
{
    const float angles[] = {0.0f, 30.0f, 90.0f, 180.0f};
    const int32_t routes[] = {ScanOpt::MergeAll, ScanOpt::Individual};
    for (const testsupport::RasterMode &m : testsupport::kRasterModes)
        for (const float a : angles)
            for (const int32_t route : routes)
                for (const Driver driver : {Driver::Grbl, Driver::Marlin}) {
                    const int32_t mode = m.ditherMode;
                    // Hacktone's merged route writes nothing at 0 and 180 degrees.
                    if (mode == DitherMode::Hacktone && route == ScanOpt::MergeAll)
                        continue;
                    checkCase({std::string(m.name) + "/" + std::to_string(int(a)) + "/" + std::to_string(route)
                                   + (driver == Driver::Grbl ? "/grbl" : "/marlin"),
                               driver,
                               [=](Job &j) {
                                   imageLayer(j.layer(0), route, a, mode);
                                   j.addImage(testsupport::noisePicture(7001, 36, 24), false);
                                   j.addImage(testsupport::blockPicture(), false, 0, {150.0f, 60.0f});
                               },
                               Rows::All});
                }
}

// The planning stages beyond the scan, each on a job it changes.
TEST(PlanRasterRows, EveryStageAfterTheScanPlansTheSameAsLists)
{
    const auto photo = [](int32_t mode, float angle) {
        return [=](Job &j) {
            imageLayer(j.layer(0), ScanOpt::Individual, angle, mode);
            j.addImage(testsupport::patchesPicture(), false);
        };
    };
    const std::vector<Case> cases = {
        {"fills", Driver::Grbl,
         [](Job &j) {
             fillLayer(j.layer(0), 0.0f, 0.1f);
             j.addPath(fixtures::rect(10.0f, 10.0f, 20.0f, 10.0f), 0);
             j.addPath(disc({50.0f, 20.0f}, 6.0f), 0);
             fillLayer(j.layer(1), 30.0f, 0.15f);
             j.addPath(disc({80.0f, 40.0f}, 7.0f), 1);
         },
         Rows::All},
        {"offset fill beside a fill", Driver::Grbl,
         [](Job &j) {
             fillLayer(j.layer(0), 90.0f, 0.2f);
             j.addPath(fixtures::rect(10.0f, 10.0f, 20.0f, 10.0f), 0);
             fillLayer(j.layer(1), 0.0f, 0.5f);
             j.layer(1).mainSubLayer().type = CutType::OffsetFill;
             j.addPath(disc({60.0f, 30.0f}, 6.0f), 1);
         },
         Rows::All},
        {"one way", Driver::Grbl,
         [&](Job &j) {
             photo(DitherMode::Grayscale, 30.0f)(j);
             j.layer(0).mainSubLayer().bidir = false;
         },
         Rows::All},
        {"several passes", Driver::Marlin,
         [&](Job &j) {
             photo(DitherMode::Dithered, 0.0f)(j);
             j.layer(0).mainSubLayer().numPasses = 3;
         },
         Rows::All},
        {"cross-hatched fill over several angles", Driver::Grbl,
         [](Job &j) {
             fillLayer(j.layer(0), 0.0f, 0.3f);
             j.layer(0).mainSubLayer().crossHatch = true;
             j.layer(0).mainSubLayer().numPasses = 2;
             j.layer(0).mainSubLayer().anglePerPass = 15.0f;
             j.addPath(disc({50.0f, 20.0f}, 6.0f), 0);
         },
         Rows::None},
        {"cylinder correction", Driver::Grbl,
         [&](Job &j) {
             photo(DitherMode::Grayscale, 0.0f)(j);
             j.protocol->SetCylinderCorrection(true, 0, 80.0f, 150.0f, true);
         },
         Rows::None},
        {"fast pause", Driver::Grbl,
         [&](Job &j) {
             // 0.3 mm at 150 mm/s: the threshold runs of the patches are split, the grey
             // stretches of a pixel each are not.
             photo(DitherMode::Threshold, 0.0f)(j);
             imageLayer(j.layer(1), ScanOpt::Individual, 0.0f, DitherMode::Grayscale);
             j.addImage(testsupport::noisePicture(7002, 20, 12), false, 1, {40.0f, 40.0f});
             j.plan.fastPauseInterval = 0.002f;
         },
         Rows::Some},
        {"3-D slices after a photo", Driver::Grbl,
         [&](Job &j) {
             // The slices are written to lists by the scanner that held the photo's rows.
             photo(DitherMode::Grayscale, 0.0f)(j);
             imageLayer(j.layer(1), ScanOpt::Individual, 0.0f, DitherMode::Slice3D);
             j.layer(1).mainSubLayer().numPasses = 3;
             j.addImage(testsupport::noisePicture(7004, 24, 16), false, 1, {40.0f, 40.0f});
         },
         Rows::Some},
        {"galvo with repeats", Driver::Galvo,
         [](Job &j) {
             j.prefs.p.Optimize_ByLayer = 0;
             fillLayer(j.layer(0), 0.0f, 0.2f);
             j.layer(0).globalRepeat = 3;
             j.addPath(fixtures::rect(10.0f, 10.0f, 20.0f, 10.0f), 0);
             j.addPath(disc({50.0f, 20.0f}, 6.0f), 0);
         },
         Rows::All},
        {"galvo with repeats and cylinder correction", Driver::Galvo,
         [](Job &j) {
             j.prefs.p.Optimize_ByLayer = 0;
             fillLayer(j.layer(0), 0.0f, 0.2f);
             j.layer(0).globalRepeat = 2;
             j.addPath(fixtures::rect(10.0f, 10.0f, 20.0f, 10.0f), 0);
             auto &fake = static_cast<testsupport::FakeProtocol &>(*j.protocol);
             fake.cylinder.enabled = true;
             fake.cylinder.diameter = 80.0f;
             fake.cylinder.focus = 150.0f;
         },
         Rows::None},
        {"inner to outer", Driver::Grbl, [](Job &j) {
             mixedJob(j, DitherMode::Grayscale, 0.0f);
             orderOptions(j, true, false, false, false);
         },
         Rows::All},
        {"reduce travel, reverse, best entry", Driver::Grbl, [](Job &j) {
             mixedJob(j, DitherMode::Stucki, 30.0f);
             orderOptions(j, false, true, true, true);
         },
         Rows::All},
        {"every order option", Driver::Marlin, [](Job &j) {
             mixedJob(j, DitherMode::Threshold, 90.0f);
             orderOptions(j, true, true, true, true);
             j.prefs.p.Optimize_ChooseCorners = true;
             j.prefs.p.Optimize_ReduceDirChanges = true;
             j.prefs.p.Optimize_HideBacklash = true;
         },
         Rows::All},
        {"overlap removal", Driver::Grbl, [](Job &j) {
             mixedJob(j, DitherMode::Atkinson, 0.0f);
             j.addPath(fixtures::rect(25.0f, 5.0f, 10.0f, 15.0f), 2); // shares an edge
             j.plan.setOption(CutBuilder::RemoveOverlaps, true);
             j.prefs.p.Optimize_OverlapDist = 0.05f;
         },
         Rows::All},
        {"resumed inside a raster", Driver::Grbl, photo(DitherMode::Grayscale, 30.0f), Rows::All, true},
        {"resumed inside a merged raster", Driver::Grbl,
         [](Job &j) {
             imageLayer(j.layer(0), ScanOpt::MergeAll, 0.0f, DitherMode::Jarvis);
             j.addImage(testsupport::noisePicture(7003, 30, 20), false);
         },
         Rows::All, true},
    };
    for (const Case &c : cases)
        checkCase(c);
}

// Random jobs: pictures and fills of random size, mode, angle and interval, with random
// passes, directions, order options and driver.
TEST(PlanRasterRows, RandomJobsPlanTheSameAsLists)
{
    constexpr int kJobs = 24;
    for (int seed = 1; seed <= kJobs; ++seed) {
        std::mt19937 rng(uint32_t(9300 + seed));
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        const int32_t mode = testsupport::kRasterModes[pick(int(std::size(testsupport::kRasterModes)))].ditherMode;
        const float angle = pick(3) == 0 ? float(pick(360)) : float(90 * pick(4));
        const int32_t route = pick(2) == 0 && mode != DitherMode::Hacktone ? ScanOpt::MergeAll : ScanOpt::Individual;
        const bool bidir = pick(3) != 0;
        const int passes = 1 + pick(3);
        const int w = 8 + pick(40), h = 6 + pick(30);
        const bool withFill = pick(2) == 0;
        const float fillAngle = float(pick(180));
        const float interval = 0.1f + 0.05f * float(pick(5));
        const bool optimize = pick(2) == 0;
        const bool options[] = {pick(2) == 0, pick(2) == 0, pick(2) == 0, pick(2) == 0};
        const bool resume = pick(4) == 0;
        const Driver driver = pick(2) == 0 ? Driver::Grbl : Driver::Marlin;
        const uint32_t pictureSeed = rng();
        const JobSetUp make = [=](Job &j) {
            imageLayer(j.layer(0), route, angle, mode);
            j.layer(0).mainSubLayer().bidir = bidir;
            j.layer(0).mainSubLayer().numPasses = passes;
            j.addImage(testsupport::noisePicture(pictureSeed, w, h), false);
            j.addImage(testsupport::noisePicture(pictureSeed + 1, h, w), false, 0, {60.0f, 30.0f});
            if (withFill) {
                fillLayer(j.layer(1), fillAngle, interval);
                j.layer(1).mainSubLayer().bidir = bidir;
                j.addPath(disc({30.0f, 80.0f}, 4.0f + float(w) / 10.0f), 1);
                j.addPath(fixtures::rect(150.0f, 20.0f, float(h) / 2.0f, float(w) / 3.0f), 1);
            }
            if (optimize)
                orderOptions(j, options[0], options[1], options[2], options[3]);
        };
        checkCase({"seed " + std::to_string(seed), driver, make, Rows::All, resume});
    }
}
