// The custom G-code job writer with its shortcuts (a move block written in one pass, a scan
// segment's single word, its step taken from the table) against the same writer with every
// block walking its steps and every step rounded by the division:
// random raster and vector plans in every flavour, Start From mode and unit system, with odd
// pitches and origins, bidirectional rows, white gaps and rotary scales, write the same bytes.
#include "GCodeJobPlans.h"

#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace jobplans;

namespace {

constexpr int kMmUnitKind = 0;
constexpr int kInchUnitKind = 2;

struct Random
{
    std::mt19937 engine;
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(engine); }
    float between(float low, float high)
    {
        return std::uniform_real_distribution<float>(low, high)(engine);
    }
};

// Rows of segments at an odd pitch, every other row right to left, with white runs and
// powers that change every few pixels; an image layer or a fill.
void randomRaster(Plan &plan, Random &random)
{
    const bool image = random.pick(3) != 0;
    CutSetting *layer = plan.layer(QStringLiteral("Scan"), image ? CutType::Image : CutType::Fill,
                                   [&random](SubLayer &l) {
                                       l.speed = random.between(5.0f, 400.0f);
                                       l.maxPower = random.between(10.0f, 100.0f);
                                       l.minPower = random.between(0.0f, 10.0f);
                                       l.numPasses = 1 + random.pick(2);
                                   });
    if (image)
        layer->ditherMode = DitherMode::Grayscale;
    const int rows = 2 + random.pick(12);
    const int cols = 3 + random.pick(60);
    const float pitch = random.between(0.01f, 0.9f);
    const float lineStep = random.between(0.01f, 0.9f);
    const Point2 at{random.between(-300.0f, 300.0f), random.pick(4) == 0
                                                         ? random.between(500.0f, 900.0f)
                                                         : random.between(-300.0f, 300.0f)};
    const int runs = 1 + random.pick(6);
    const int whites = random.pick(4);
    auto path = std::make_unique<PathShape>();
    for (int r = 0; r < rows; ++r) {
        const int first = path->vertCount();
        const bool back = random.pick(2) == 0;
        for (int c = 0; c <= cols; ++c) {
            const int col = back ? cols - c : c;
            PathVertex v = PathVertex::at({at.x + float(col) * pitch, at.y + float(r) * lineStep});
            const int shade = (r * 7 + (c / runs) * 13) % 256;
            v.c0x = whites != 0 && shade % (whites + 3) == 0 ? 0.0f : float(shade) / 255.0f;
            path->verts.append(v);
        }
        for (int c = 0; c < cols; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + c, first + c + 1});
    }
    plan.add(std::move(path), layer);
}

void randomVectors(Plan &plan, Random &random)
{
    CutSetting *layer = plan.layer(QStringLiteral("Cut"), CutType::Line, [&random](SubLayer &l) {
        l.speed = random.between(1.0f, 100.0f);
        l.maxPower = random.between(1.0f, 100.0f);
        l.numPasses = 1 + random.pick(2);
    });
    for (int p = 0; p < 4; ++p) {
        std::vector<Point2> points;
        const int count = 2 + random.pick(20);
        for (int i = 0; i < count; ++i)
            points.push_back({random.between(-50.0f, 150.0f), random.between(-50.0f, 150.0f)});
        plan.add(fixtures::polyline(points, random.pick(2) == 0), layer);
    }
}

} // namespace

TEST(CustomJobShortcuts, RandomPlansWriteWhatTheStepsWrite)
{
    const char *const flavours[] = {"grbl",     "grbl_m3", "gerbil_stm", "smoothie",
                                    "linuxcnc", "marlin",  "uccnc"};
    Random random{std::mt19937(20261229)};
    for (int round = 0; round < 120; ++round) {
        const char *flavour = flavours[random.pick(7)];
        const int mode = random.pick(3);
        const int units = random.pick(2) == 0 ? kMmUnitKind : kInchUnitKind;
        const bool raster = random.pick(4) != 0;
        const bool rotary = random.pick(3) == 0;
        SCOPED_TRACE(std::string(flavour) + " round " + std::to_string(round) + " mode "
                     + std::to_string(mode) + (units == kMmUnitKind ? " mm" : " in")
                     + (raster ? " raster" : " vectors") + (rotary ? " rotary" : ""));
        ScopedUnitKind scopedUnits(units);
        Plan plan;
        if (raster)
            randomRaster(plan, random);
        else
            randomVectors(plan, random);
        plan.setup.startFrom = mode;
        plan.setup.originX = random.between(-20.0f, 20.0f);
        plan.setup.originY = random.between(-20.0f, 20.0f);
        if (rotary) {
            plan.setup.rotaryEnabled = true;
            plan.setup.rotaryAxis = random.pick(2) == 0 ? 1 : 3;
            plan.setup.rotaryDiameter = random.between(10.0f, 120.0f);
            plan.setup.rotarySteps = random.between(90.0f, 720.0f);
        }
        // Neither shortcut, both, and each on its own.
        QByteArray jobs[4];
        // The tracked values the job ends with, bit for bit: a step off by its last bit writes
        // the same text for a long while before the position it adds up to shows.
        std::string ends[4];
        for (int shortcuts = 0; shortcuts < 4; ++shortcuts) {
            DeviceDefinition device;
            device.Settings = QJsonObject{{"GCodeFlavor", flavour}, {"S_Scale", 1000}};
            Protocol_GCode_Custom driver;
            driver.SetDevice(&device);
            driver.LoadSettings();
            driver.blocks->setPlainRuns((shortcuts & 1) != 0);
            driver.tabledSteps = (shortcuts & 2) != 0;
            QRectF bounds;
            ASSERT_TRUE(driver.GenerateCuts(&plan.builder, &plan.setup, jobs[shortcuts], bounds));
            for (const GCodeTemplateVars::Entry &e : driver.jobVars->entries) {
                for (const float value : {e.value, e.delta, e.last}) {
                    uint32_t bits = 0;
                    std::memcpy(&bits, &value, sizeof bits);
                    ends[shortcuts] += std::to_string(bits) + ' ';
                }
            }
        }
        ASSERT_GT(jobs[0].size(), 100);
        for (int shortcuts = 1; shortcuts < 4; ++shortcuts)
        {
            ASSERT_EQ(jobs[shortcuts].toStdString(), jobs[0].toStdString()) << shortcuts;
            ASSERT_EQ(ends[shortcuts], ends[0]) << shortcuts;
        }
    }
}
