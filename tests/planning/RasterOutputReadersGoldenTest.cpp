// The raster output as the readers beyond the plain GRBL and Marlin programs take it, held
// against digests recorded from a known-good build: GRBL with clustered lines, a GRBL job
// resumed inside its raster, the custom G-code writer, the xTool writer, and the motion
// simulator of a controller that scans rows itself (overscan added per row). Every image mode,
// four scan angles, a noisy and a transparent picture. How raster rows are held or walked must
// leave all of them as they are.
//
// Regenerate (only when an output is meant to change): the failure prints the new table.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_XTool.h"
#include "planning/JobSetup.h"
#include "planning/MotionSimulator.h"
#include "planning/RasterRowBuilder.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"

#include "support/RasterPictures.h"
#include "support/RasterPlanDigests.h"
#include "support/RastersAsRows.h"

#include "DriverPlan.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRectF>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// At 25.4 mm to the inch, 254 dpi gives a line interval of 25.4 / 254 = 0.1 mm, the same as
// kPitch. Keep the two in step: changing one alone puts scan lines and pixel rows out of register,
// and the recorded digests would no longer describe the same raster.
constexpr float kDpi = 254.0f; // one line per pixel at 0.1 mm
constexpr float kPitch = 0.1f;
// Off the interval grid in both directions, so line placement and rounding show.
const Point2 kCentre{123.45f, 67.85f};
// The share of the raster's primitives a resumed job skips.
constexpr int kResumeDivisor = 3;

using Picture = testsupport::NamedPicture;
using testsupport::holePicture;

// The order matters: allCases compares against the address of element 0 to decide which picture is
// merged. The name becomes the first part of the case key, so renaming a picture also means
// renaming its entries in kRecorded.
const Picture kPictures[] = {{"noise", [] { return testsupport::noisePicture(9101, 40, 28); }, false},
                             {"hole", holePicture, true}};

// Keep these whole numbers. The case name holds int(a), so 30.0 and 30.5 would both become "30"
// and look up the same recorded entry.
const float kAngles[] = {0.0f, 30.0f, 90.0f, 180.0f};

// One row of the test table: a picture, a mode, an angle and a route. The same Case is planned
// anew for each reader, so nothing in it may change between them.
struct Case
{
    // Key into kRecorded, built as picture, mode and whole angle, for example "hole/grey/90". The
    // route is not part of it, because picture and mode already settle the route.
    std::string name;
    // Points into kPictures, which has static storage, so the pointer stays valid when cases are
    // copied or the vector grows. The Case does not own it.
    const Picture *picture;
    int32_t ditherMode;
    float angle;
    int32_t scanOpt;
};

// Builds the full product of pictures, modes and angles. The table has 96 entries to match: 2
// pictures, 12 mode names and 4 angles. A mode added to the shared kRasterModes list therefore
// needs eight new entries here, four for each picture, or its cases fail for want of a record.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    // The loop variable has to be a reference. Its address is compared with kPictures[0] and
    // stored in the Case; a copy would never match, and the stored pointer would dangle after the
    // loop.
    for (const Picture &p : kPictures)
        for (const testsupport::RasterMode &m : testsupport::kRasterModes)
            for (const float a : kAngles) {
                // The noise is merged, the picture with a hole scanned on its own; Hacktone is
                // always scanned on its own, since its merged route writes nothing at 0 and 180.
                const bool merged = &p == &kPictures[0] && m.ditherMode != DitherMode::Hacktone;
                // For noise, mode "grey" at 30 this gives the key "noise/grey/30" with MergeAll;
                // "hole/grey/30" gets Individual, as does "noise/hacktone/30". Changing the route
                // of a case keeps its key but changes its output, so its entry must then be
                // recorded again.
                cases.push_back({std::string(p.name) + "/" + m.name + "/" + std::to_string(int(a)), &p,
                                 m.ditherMode, a, merged ? ScanOpt::MergeAll : ScanOpt::Individual});
            }
    return cases;
}

// Shortens to 16 hex digits, the width of the digests in kRecorded. Another length would make
// every entry differ even with identical output.
QByteArray digest(const QByteArray &bytes)
{
    return testsupport::shortDigest(bytes, 16);
}

// Every raster output of the plan holds its burns as rows instead of the lists.
void holdRastersAsRows(CutBuilder &plan)
{
    // The shared helper returns how many outputs it converted. Zero would mean the readers still
    // got lists, and the comparison would then pass without having read a single row, so that
    // counts as a failure here.
    EXPECT_GT(testsupport::holdRastersAsRows(plan), 0);
}

// The plan's own rows are what the readers read: at least one raster output holds them.
void expectRowsHeld(const CutBuilder &plan)
{
    // Counts the outputs that hold rows. One is enough, since a plan's output may also contain
    // shapes that are not rasters.
    int held = 0;
    // The order of the tests matters: the pointer may be null, and the static_cast is valid only
    // once kind() has said that the shape is a path.
    for (const Shape *shape : plan.output)
        if (shape && shape->kind() == ShapeKind::Path && static_cast<const PathShape *>(shape)->rasterRows)
            ++held;
    // Without this check a plan that quietly fell back to lists would still match the table,
    // because lists and rows are held to the same digests.
    EXPECT_GT(held, 0);
}

// How the plan's raster outputs are held: as lists, as rows this test makes of the lists, or
// as the rows the plan itself makes.
enum class Held { Lists, TestRows, PlanRows };

// One picture planned for one driver, whose device the caller may set up first.
struct Planned : fixtures::DriverPlan<Protocol>
{
    // Plans the picture in a fixed order: choose how rasters are held, adjust the device, let the
    // driver load it, fill the layer, build the cuts, and convert or check the result last. Each
    // step reads what the earlier ones set, so moving one changes the output or leaves a setting
    // without effect. prepare may be left out when the driver needs no special device.
    Planned(const Case &c, Held held, std::unique_ptr<Protocol> driver,
            const std::function<void(DeviceDefinition &, Protocol &)> &prepare = {})
        : DriverPlan(std::move(driver))
    {
        // Has to be set before buildCuts, which makes the raster outputs. Lists and TestRows both
        // plan with false; they part ways only after the build, when TestRows converts the
        // finished lists.
        plan.rasterRows = held == Held::PlanRows;
        // The default argument is an empty std::function, which tests false. Calling it without
        // this test would throw std::bad_function_call.
        if (prepare)
            prepare(device, *protocol);
        // Comes after prepare, so that LoadSettings on the next line sees the device as the caller
        // left it. Settings such as the clustering switch would otherwise be put in too late for
        // the driver to load them.
        protocol->setDevice(&device);
        protocol->LoadSettings();
        CutSetting &s = layer.setting;
        testsupport::setImageLayer(s, c.scanOpt, c.angle, c.ditherMode, kDpi, 5.0f);
        // The picture is made afresh for each plan. The digests rely on it coming out the same
        // every time, which is why the noise is built from a fixed seed.
        auto bitmap = testsupport::placedBitmap(c.picture->make(), c.picture->alpha, kPitch, kCentre);
        // The document takes the bitmap over, so the local variable must not be used after this
        // line. The layer setting is passed by address and has to be complete by now, since
        // buildCuts works from it.
        doc.add(std::move(bitmap), &s);
        // The plan is built for this particular driver, so two drivers may get different plans
        // from the same picture. That is another reason why each reader has its own Planned.
        plan.buildCuts(doc.list(), {0, 0}, protocol.get(), Matrix2x3());
        // Possible only now, because there are no raster outputs to convert before buildCuts has
        // run. The conversion checks its own count, so expectRowsHeld is left to the PlanRows
        // case.
        if (held == Held::TestRows)
            holdRastersAsRows(plan);
        if (held == Held::PlanRows)
            expectRowsHeld(plan);
        // The origin is set outright so that the recorded coordinates do not hang on the defaults
        // of the job setup.
        setup.originX = 0.0f;
        setup.originY = 0.0f;
    }

    // The program's digest and size; "missing" when it lacks `expected`.
    QByteArray program(const char *expected = nullptr)
    {
        // Writes the whole job into memory. A failure comes back as a word in place of the digest,
        // so it shows in the case's line and the first test can count it.
        QByteArray job;
        QRectF bounds;
        // A cancelled plan is caught before GenerateCuts is called, as the condition stops at the
        // first true part. Both causes give the same word, "refused".
        if (plan.cancelled || !protocol->GenerateCuts(&plan, &setup, job, bounds))
            return QByteArrayLiteral("refused");
        // Looks for a text that proves an option took effect. With no expected text the check is
        // skipped. Without it, an option that never reached the writer would yield a valid digest
        // of the wrong kind of program.
        if (expected && !job.contains(expected))
            return QByteArrayLiteral("missing");
        // The version line is taken out before hashing, since it would tie the digest to one build
        // of the program. The byte count beside the digest gives a first hint of how far two
        // programs differ, which the digest alone cannot.
        return digest(testsupport::withoutVersionLine(job)) + ' ' + QByteArray::number(job.size());
    }

    // The first raster path of the output and its primitive count; -1 for none.
    int firstRaster(int &primitives) const
    {
        // Walks the output in order and stops at the first match. The index it returns is a
        // position in plan.output, counting null entries and other shapes too, because that is
        // what resumeShape is given.
        for (qsizetype i = 0; i < plan.output.size(); ++i) {
            const Shape *shape = plan.output.at(i);
            // Tests for null, then for the kind, and only then casts and reads the flag. The flag
            // sets raster output apart from other paths in the plan.
            if (shape && shape->kind() == ShapeKind::Path
                && (static_cast<const PathShape *>(shape)->plannerFlags & PathShape::rasterScanOutput)) {
                // The count has to come out the same whether the burns are held as lists or as
                // rows. The resume point is worked out from it, and a different count would move
                // that point and change the resumed program.
                primitives = static_cast<const PathShape *>(shape)->outputPrimCount();
                return int(i);
            }
        }
        // The caller's primitives is left as it was here, so it needs a starting value of its own.
        return -1;
    }
};

// Estimate, totals and every move of a playback, in bits.
QByteArray simulation(const CutBuilder &plan, const DeviceDefinition &device)
{
    // Runs the plan through the simulator twice over: once for the estimate, then as a playback
    // whose moves are hashed. The device settings go in before the paths, and both before run().
    MotionSimulator sim;
    sim.loadSettings(&device);
    testsupport::loadPlanPaths(sim, plan);
    const float estimate = sim.run();
    // Read right after run() and before the playback, so the number belongs to the estimate
    // whatever the playback does to the simulator.
    const int32_t segments = sim.segmentCount;
    const QByteArray moves = testsupport::playbackMoves(sim);
    // The estimate is written as its bits, because rounded decimal text could hide a change in the
    // last places of the float. The moves are too many to list, so they appear as a digest.
    return testsupport::floatBits(estimate) + ' ' + QByteArray::number(segments) + ' ' + digest(moves);
}

// Builds the line that is compared with kRecorded as a whole: five readers, each with a label and
// its results, separated by single spaces. Order, labels and spacing are part of the comparison.
// Every reader sits in its own block with its own plan, so none sees what another did to a plan,
// and each plan is freed before the next is made.
QByteArray outputLine(const Case &c, Held held)
{
    QByteArray line;
    {
        // The setting is added through prepare, before the driver loads its settings. Setting it
        // on the finished Planned would come after LoadSettings.
        Planned clustered(c, held, std::make_unique<Protocol_GRBL>(), [](DeviceDefinition &d, Protocol &) {
            d.Settings.insert(QStringLiteral("GCodeClustering"), true);
        });
        // The program must contain this marker line, or the result reads "missing". The digest
        // therefore stands for a clustered program and not for plain GRBL output.
        line += "clustered " + clustered.program("; GCode clustering enabled");
    }
    {
        // The resume point depends on the finished plan, so the setup is filled after construction
        // and before program() writes the job.
        Planned resumed(c, held, std::make_unique<Protocol_GRBL>());
        int primitives = 0;
        const int shape = resumed.firstRaster(primitives);
        resumed.setup.resumeJob = true;
        resumed.setup.resumeShape = shape;
        resumed.setup.resumePass = 0;
        // Integer division rounds down: with 700 primitives the job resumes at element 233, with
        // fewer than three at element 0. Starting inside the raster makes the writer find its
        // place partway through the burns, a path that a full job does not take.
        resumed.setup.resumeElement = primitives / kResumeDivisor;
        // Without a raster, shape is -1 and no program is written; the word "none" is put in
        // instead and counted as a refusal by the first test. That also keeps -1 from being used
        // as a shape index.
        line += " resumed " + (shape < 0 ? QByteArrayLiteral("none") : resumed.program());
    }
    {
        Planned custom(c, held, std::make_unique<Protocol_GCode_Custom>(), [](DeviceDefinition &d, Protocol &) {
            // Replaces the whole settings object, unlike the clustering case, which inserts one
            // key. The writer then finds these two keys and no others, so its output does not
            // depend on what the fixture's device carries.
            d.Settings = QJsonObject{{"GCodeFlavor", "grbl"}, {"S_Scale", 1000}};
        });
        line += " custom " + custom.program();
    }
    {
        Planned xtool(c, held, std::make_unique<Protocol_XTool>(), [](DeviceDefinition &d, Protocol &p) {
            d.Width = 400.0f;
            d.Height = 300.0f;
            // The cast is valid because the same call passes a Protocol_XTool as the driver. This
            // prepare function must not be reused with another driver.
            auto &x = static_cast<Protocol_XTool &>(p);
            // The name below is written under the driver's own lock. The lock ends with the
            // lambda, so it is no longer held when the constructor goes on to setDevice and
            // LoadSettings.
            QMutexLocker lock(&x.requestLock);
            // Given by hand because the test talks to no machine that could report it. It has to
            // be in place before the settings are loaded and the plan is built.
            x.reportedControllerName = QStringLiteral("xTool D1 Pro");
        });
        line += " xtool " + xtool.program();
    }
    {
        // Neither streaming nor galvo: the controller scans rows itself.
        Planned dsp(c, held, std::make_unique<Protocol_GRBL>());
        // Changed only after the plan has been built, so the cuts are those of an ordinary GRBL
        // device. The simulator loads the device afterwards, and it alone sees the change.
        dsp.device.isStreaming = false;
        line += " dsp " + simulation(dsp.plan, dsp.device);
    }
    return line;
}

// case -> "clustered <digest> <bytes> resumed … custom … xtool … dsp <estimate> <segments> <moves>"
const std::map<std::string, std::string> kRecorded = {
    {"noise/threshold/0",
     "clustered 06e1b8a294e214d2 4707 resumed 12b37b5f4c77d210 4666"
     " custom b8bf0fc365b021b6 6868 xtool ecf0f96cd092817f 6873"
     " dsp 4011d9ba60000000 624 6d39ee1d82b9637d"},
    {"noise/threshold/30",
     "clustered a7cf1c4d7567696a 5901 resumed cc5e86757ef76317 6013"
     " custom 300c8fa5a83b1b3c 8913 xtool db67316df4e3523e 8917"
     " dsp 4005ca6ba0000000 464 45a2d39e63907b84"},
    {"noise/threshold/90",
     "clustered 9675ce1767f940d5 4889 resumed 4918fbbe58ae26d6 4872"
     " custom d7fe4228fa77ed15 7162 xtool 82e4f5b20434762c 7171"
     " dsp 4016bbf220000000 666 f416de2fe2f11dd7"},
    {"noise/threshold/180",
     "clustered 889148fd5c42681b 4684 resumed d0c67cad125fceda 4708"
     " custom b471537da013059c 6910 xtool e56215102b7e28c3 6915"
     " dsp 4011e60c80000000 624 87c13e12525cdceb"},
    {"noise/ordered/0",
     "clustered 7ea766adef370809 4731 resumed dc3a5c3e0b4c0d37 5357"
     " custom 787b5eea99b4c42c 7933 xtool 01813b0890367ef0 7938"
     " dsp 4011d076a0000000 716 e41ff0cc10d76515"},
    {"noise/ordered/30",
     "clustered 62214a8b5d6b078b 6503 resumed d62a1752522fdf2a 9927"
     " custom e8f7dd04732ad48c 14817 xtool 36a103a06b88199b 14822"
     " dsp 400608efc0000000 768 2b2c9bde7088474e"},
    {"noise/ordered/90",
     "clustered c935aa3f7c4727d4 5026 resumed f68050a7d09c128e 5622"
     " custom efca55cc88c23d18 8315 xtool 1a721d1630536af3 8324"
     " dsp 4016b3a5c0000000 766 c6b5202287033b3f"},
    {"noise/ordered/180",
     "clustered f38b9fe5055d9470 4779 resumed cc168b3d5b74e702 5409"
     " custom 3d1ea8f12a1d017c 7979 xtool 5191b06c8c9e97de 7984"
     " dsp 4011dd30e0000000 716 cfcd4aacfe7dc411"},
    {"noise/atkinson/0",
     "clustered 8a902d5ff9da8ce3 4872 resumed 1224afe353ebe3c4 4947"
     " custom 9f20c8c9f21ea5bd 7290 xtool 427fc27c31a18ee7 7295"
     " dsp 4011dc5c00000000 660 2c8c7e7f2598e1c7"},
    {"noise/atkinson/30",
     "clustered 6e8ebea86666a70b 6297 resumed 5db4c8afab8354ff 7192"
     " custom 04feec50120f55bd 10681 xtool 25bcb07887b06868 10687"
     " dsp 4005df9ec0000000 560 1305c3236821a68e"},
    {"noise/atkinson/90",
     "clustered c5b3a3a3e55d564a 4935 resumed 9c697da8ca084025 5009"
     " custom c3d62b6cf384c1a2 7388 xtool 92769ea0050036c0 7397"
     " dsp 4016c55c40000000 686 acb792634ddb957e"},
    {"noise/atkinson/180",
     "clustered 9d8db82203cd15f2 4883 resumed 49e4fd59fec0d4ab 4984"
     " custom d7c2f87dc389accb 7320 xtool 5738dd2c77ab5bb3 7325"
     " dsp 4011e7c920000000 660 4567149f419ba3b5"},
    {"noise/floyd/0",
     "clustered 405d4582b46f6412 4980 resumed d7eaeff8220121d5 5395"
     " custom ebafb4239235aecf 7970 xtool c9d5d5fce7078bd1 7975"
     " dsp 4011d77ce0000000 718 88092022838a9f8c"},
    {"noise/floyd/30",
     "clustered 8a96c88f31d99118 6616 resumed ced2cc31d223ea18 9425"
     " custom b839a017b85cbc33 14042 xtool 54d43a161ae58353 14048"
     " dsp 4005fa7080000000 734 1f1137ad8df7ff63"},
    {"noise/floyd/90",
     "clustered c8592057dcdadc25 5024 resumed 21c09be1d36c30f3 5344"
     " custom 969eb8b2986e670d 7885 xtool 1ce8b90505cbc9bd 7894"
     " dsp 4016c63fc0000000 730 9d854fe54924e0cb"},
    {"noise/floyd/180",
     "clustered ac4f375f03875761 5008 resumed 1d7119d1bb271501 5417"
     " custom 7d0ee7818e99dfda 7992 xtool 6eeee11298acf60d 7997"
     " dsp 4011e1a340000000 718 03528a7033052c3d"},
    {"noise/stucki/0",
     "clustered aa67a8540281839c 4848 resumed 22877a91ab423253 4950"
     " custom 9b67fab82133c690 7292 xtool ad140034cb662c15 7297"
     " dsp 4011db66a0000000 660 c5d569f9236300e5"},
    {"noise/stucki/30",
     "clustered 137c91138c5e822c 6230 resumed 42fbdee2b8b30ffe 7387"
     " custom 6a1232b6807079be 10989 xtool 456c95ab49260119 10994"
     " dsp 4005e9ba60000000 576 4c29c2d5ad0c002e"},
    {"noise/stucki/90",
     "clustered 2d6b8cd79a359c09 5039 resumed de3c04adfd036778 5150"
     " custom b5d07d868f68ee1b 7572 xtool a6f77fe29d6c5781 7581"
     " dsp 4016c38f20000000 702 9d49c1cf47e42a54"},
    {"noise/stucki/180",
     "clustered cf0bbb1ef280d7be 4848 resumed bea27d7b3005c673 4983"
     " custom edefee9c30be11ae 7318 xtool 35ef3a6ae715c0de 7323"
     " dsp 4011e88580000000 660 10bf2da5d0857348"},
    {"noise/jarvis/0",
     "clustered 408a9410e12d1aef 4883 resumed e195012f944bc881 4957"
     " custom 27d7da54efb9b1e2 7321 xtool 0807d428fc8dc43a 7326"
     " dsp 4011dbcb20000000 662 e5c4fa9581289261"},
    {"noise/jarvis/30",
     "clustered 8e9d2a1598cc077d 6340 resumed 7aeab77d7edbee52 7026"
     " custom 26b22d72d4727338 10441 xtool d5655d296d6a540b 10446"
     " dsp 4005e76280000000 546 6f51783d1d03941d"},
    {"noise/jarvis/90",
     "clustered c0350c0d19614db0 4934 resumed 7d0ace89e43eb5b4 5001"
     " custom df26094cdff4045b 7351 xtool c01b405c7fcb0006 7360"
     " dsp 4016c669c0000000 684 11d93a4e93ea05a9"},
    {"noise/jarvis/180",
     "clustered 1bca76024e95bf24 4806 resumed d8b11c2ccfa7c1a7 4974"
     " custom 90ecaef6d8ed46d5 7335 xtool 9a1657892f34247e 7340"
     " dsp 4011e73e80000000 662 eae631260e63de28"},
    {"noise/newsprint/0",
     "clustered 6723a98e2b673aed 4138 resumed abc006bd07284710 3891"
     " custom 70796dbce89d112c 5723 xtool 9de9995b5e40bab4 5728"
     " dsp 4011d8a540000000 524 618ded54f56fe00b"},
    {"noise/newsprint/30",
     "clustered 20f44d3dbd53677c 5261 resumed 06fe96de24288da4 4834"
     " custom 3391ef3461989fbc 7117 xtool 1934691f92264dab 7122"
     " dsp 4005c71760000000 370 0c9ceb8cf0ed5ab3"},
    {"noise/newsprint/90",
     "clustered ce10601c66bac23b 4239 resumed 329517c1460be28f 3858"
     " custom fac8d5cb5ef9230f 5674 xtool ae6926d188ebfa1d 5683"
     " dsp 4016a75ce0000000 536 8d9ca8c8194c7458"},
    {"noise/newsprint/180",
     "clustered 433f33dd63df766a 4201 resumed 6ba52cd473cd9b84 3916"
     " custom 262f409c3a60aa92 5750 xtool cae1a15b87e6e326 5755"
     " dsp 4011e2c700000000 524 6634c1d6807fe9ad"},
    {"noise/halftone/0",
     "clustered 0ca3077f9fa8fdc8 4192 resumed af886acb385e3878 3707"
     " custom 720aeda79aeac87f 5456 xtool 0e6b60c9ba992757 5461"
     " dsp 4011ce58c0000000 502 7a34553a07cd9307"},
    {"noise/halftone/30",
     "clustered ba416c5e9576fd90 5039 resumed 290ffbbe684e9852 4243"
     " custom 8f2b733ea9c8bed0 6288 xtool 35a19d2605e93882 6293"
     " dsp 4004e9a0e0000000 324 c616005622ded675"},
    {"noise/halftone/90",
     "clustered 63ce140f67591e70 4050 resumed 521966683a31c9fd 3515"
     " custom 12bdc768c349b655 5159 xtool f2a76913d2c3a4cf 5168"
     " dsp 4016b91e60000000 494 7b696bfa03b277a3"},
    {"noise/halftone/180",
     "clustered 387cb2f5994ba4e8 4218 resumed ea2ca9bb0068a7b5 3760"
     " custom c6253e4f9a324826 5507 xtool 3b4c2ee5d26ebfb0 5512"
     " dsp 4011d94cc0000000 502 89caa9f780238212"},
    {"noise/sketch/0",
     "clustered 3baee2d58cf9f4b6 4790 resumed 203e82845d9b1306 5093"
     " custom 51704a301dc95330 7528 xtool 2c173a58ef2b6fc1 7533"
     " dsp 4011cc3720000000 680 fe883c268bce8d8d"},
    {"noise/sketch/30",
     "clustered 1d29ebe2906e2a97 6188 resumed 0044eb73c32d73c8 7192"
     " custom 5ab8938a98e2cce4 10663 xtool 67193e0ea184fba8 10667"
     " dsp 400629b9e0000000 556 fc808e2a88979f43"},
    {"noise/sketch/90",
     "clustered 4c85be023f575e01 4814 resumed cf5e1e99020d1034 5177"
     " custom 3e77502242b7769e 7631 xtool 86dae7ba0b79f567 7640"
     " dsp 4016a36da0000000 704 de271f155779eeb2"},
    {"noise/sketch/180",
     "clustered cdb47a23e1af696d 4788 resumed 8332bfe36dc1f781 5134"
     " custom 868f5143f957478f 7578 xtool 22a2ac893a40f307 7583"
     " dsp 4011d73260000000 680 674e8464a84f618a"},
    {"noise/grey/0",
     "clustered 782fe43cf53768ca 8140 resumed 9c8bd29031a24cc1 10992"
     " custom 216b1ea5e313b67d 16390 xtool f90513eddf4f2bc1 16399"
     " dsp 4012149500000000 1200 52fe1b60a500120d"},
    {"noise/grey/30",
     "clustered 710d78433f2633a6 10030 resumed 9a735ecd1709e20a 16956"
     " custom 5f7c244b446fba77 25394 xtool ca055b8e7fd27dfb 25399"
     " dsp 400689f8c0000000 1159 4dede2dba7f8d953"},
    {"noise/grey/90",
     "clustered 691f50fb8cf18d3d 8481 resumed 6a9100c32357cf7d 11129"
     " custom 96ccbba01f2910e9 16576 xtool 0c47483fc6970c38 16585"
     " dsp 4017227900000000 1238 43e2033140d047c4"},
    {"noise/grey/180",
     "clustered 93d4900f2b5b2518 8167 resumed 6354c5190f718ed0 11008"
     " custom 4e61996952ee5907 16417 xtool dc7d01fd7909ad40 16426"
     " dsp 401271ed20000000 1200 97dbdbfeaacd60c8"},
    {"noise/dot/0",
     "clustered 02051633218be425 9791 resumed dbc20dc8c6f4fe31 6609"
     " custom 502b4393de18b457 9794 xtool bbef3e10593a2b1e 12036"
     " dsp 4012017800000000 1176 fe56fc4fc210fc9d"},
    {"noise/dot/30",
     "clustered 886b218835850a12 18225 resumed 0d4c3947ddb4cc0c 12198"
     " custom 2fb1442c293c28a2 18233 xtool 85bd5e7884dbc218 20468"
     " dsp 40061d29e0000000 1119 b9863a38e340c321"},
    {"noise/dot/90",
     "clustered b5f6667d06191154 9824 resumed 08d85743020bfd1a 6628"
     " custom 4ddfe278d264e285 9827 xtool 3e76ad2f4b76e4a2 12069"
     " dsp 4017072a20000000 1200 926b17c6502a677e"},
    {"noise/dot/180",
     "clustered 3ff5b2796cdc8e69 9818 resumed acbdf5cff5f02e84 6603"
     " custom bbb37cdcfe0acdef 9821 xtool f5ed169b07dc6db2 12063"
     " dsp 40125ecfe0000000 1176 5d5d2714de18b401"},
    {"noise/hacktone/0",
     "clustered a94570c393d9cf82 14889 resumed 7233bad1bffbdb92 11519"
     " custom 24c5fef705f6392f 17232 xtool 48aab63eb7375fdd 17149"
     " dsp 401207f680000000 1332 7244d6bdad845e00"},
    {"noise/hacktone/30",
     "clustered 57253bac3b4715b8 28617 resumed 1c4deb4b533d7b85 24242"
     " custom 642c54e21411081d 36180 xtool 2bc4851b6a09922e 36182"
     " dsp 400ad96c60000000 1804 eed94bdd16a81679"},
    {"noise/hacktone/90",
     "clustered cd0b6294306944dd 14778 resumed 4459a442abe47fb6 11543"
     " custom f5d4c08463ad264d 17216 xtool b777223c026ced11 17140"
     " dsp 4017110e60000000 1356 f44d67efa28d51ed"},
    {"noise/hacktone/180",
     "clustered 18d91154714a55b4 14726 resumed cab3f9335c9e24e3 11487"
     " custom 82fe7f5732905277 17226 xtool d5c3b058644711ef 17142"
     " dsp 4012629100000000 1330 b640be8d350ed61d"},
    {"hole/threshold/0",
     "clustered d4408e8e690786ef 3260 resumed ebcc739d5f4fa024 3187"
     " custom fb37ac0a27626f3d 4646 xtool aa8db2cb459db42e 4655"
     " dsp 400f20f000000000 424 6dcca193d24f27bb"},
    {"hole/threshold/30",
     "clustered 22f3d7660008644a 4210 resumed f54931b0b86dde71 4265"
     " custom 4b171e332ee4222e 6267 xtool 6558078a06b8aa93 6270"
     " dsp 40026dfde0000000 322 f3b4c4138d894a41"},
    {"hole/threshold/90",
     "clustered b71ff70b327e0531 3369 resumed 0ed21e705cf1f4cb 3140"
     " custom fd5113c8805df20b 4613 xtool d408204566d8d91c 4622"
     " dsp 4014724be0000000 438 db4fd403e0959f24"},
    {"hole/threshold/180",
     "clustered 34e3cc623b6425b2 3282 resumed df02bad3af24b973 3195"
     " custom 378712ad7dc865f0 4668 xtool c94e03d74f8a786c 4677"
     " dsp 400fc8bbe0000000 424 51e3f514f099d286"},
    {"hole/ordered/0",
     "clustered 11af6c29c00557c8 3283 resumed 3c513fe239c5759c 3551"
     " custom 1cbb9d2e7edfd83e 5200 xtool fd03c9b51eceddc8 5209"
     " dsp 400f084620000000 470 8aec457be05ddfe0"},
    {"hole/ordered/30",
     "clustered c6c19ff06cfa9994 4886 resumed 2ab7eb0ca0cc58e3 6863"
     " custom 2e18abd4980fc594 10193 xtool aba222870255cdc7 10195"
     " dsp 4002c10ce0000000 524 f987ce35f85c083e"},
    {"hole/ordered/90",
     "clustered 01f8c8fd32b600c8 3598 resumed ed4884be85d39e88 3859"
     " custom 2d0377876c7fa7f5 5672 xtool f6bc2f8b1fbc080f 5681"
     " dsp 40146ca660000000 528 48f07b31ae861d70"},
    {"hole/ordered/180",
     "clustered f0ebc2f0a0cf6df3 3439 resumed 62dea26e720f82cc 3764"
     " custom 190b78172fd7077f 5550 xtool 61678889627b2870 5559"
     " dsp 400fbba300000000 498 1faf8357bc744ec0"},
    {"hole/atkinson/0",
     "clustered d03f009b577e102d 3401 resumed a712aaca7bf8ca42 3241"
     " custom 044b5f485768872a 4748 xtool 6a9562e605000abf 4757"
     " dsp 400f0ec320000000 432 68019c80f9397f11"},
    {"hole/atkinson/30",
     "clustered e43adc29b9fd742e 4610 resumed 72d0f00290743bf6 5042"
     " custom 1397472dcbe3d07d 7463 xtool 723081d4805965ae 7463"
     " dsp 40029290c0000000 386 362fca7e45d0366f"},
    {"hole/atkinson/90",
     "clustered 50b553c7834e3db6 3481 resumed e3c3166ddd315287 3338"
     " custom 0b832d5cb3323260 4872 xtool 947d6f4117e0aa6c 4881"
     " dsp 401473ac80000000 460 4001fe4b8337c33a"},
    {"hole/atkinson/180",
     "clustered 22932d4a1ab8e156 3401 resumed 776b6f27e720fd71 3310"
     " custom 4803c2805204003b 4859 xtool dd618ec2c4e04dc8 4868"
     " dsp 400fc7e920000000 440 5cd2a1525bb7d964"},
    {"hole/floyd/0",
     "clustered 04541f6b4f639585 3431 resumed 47c5203b284c1765 3601"
     " custom fe2de0a3520a3810 5281 xtool fe499f207fbec5c6 5290"
     " dsp 400f1a51e0000000 478 3856b24be1a3d6f3"},
    {"hole/floyd/30",
     "clustered f9827c268e06bf7c 4844 resumed 726589b1896ff51c 6085"
     " custom fd912456d5db0f31 9026 xtool e428e965cb2332c2 9023"
     " dsp 4002a54300000000 466 bab020c1b59584b2"},
    {"hole/floyd/90",
     "clustered e8fb875af977ea64 3539 resumed d703f118b37f1391 3664"
     " custom 8b7317dac9be6411 5356 xtool 7780705e9b527162 5365"
     " dsp 401479c2c0000000 502 386eb8a3caae203a"},
    {"hole/floyd/180",
     "clustered 3a4d86fa88d0a7a6 3554 resumed 39c077f825826c6a 3653"
     " custom aa7acd637b94376a 5408 xtool 9aac03344057c462 5417"
     " dsp 400fc76680000000 486 80b4c46d65377760"},
    {"hole/stucki/0",
     "clustered 3269519e4921a0f4 3396 resumed 95d5d34313347420 3373"
     " custom 565b47916e84579c 4930 xtool 7eb28a59c8fed5d0 4939"
     " dsp 400f13e940000000 448 cbf42bf254759442"},
    {"hole/stucki/30",
     "clustered 5aef72463ce6001c 4591 resumed 58c229ba96bd0a1a 5076"
     " custom 9946fc4ece48d3c8 7495 xtool d03ee87cb2d10750 7495"
     " dsp 40029e67c0000000 388 00f525c6c5855745"},
    {"hole/stucki/90",
     "clustered 24e99d3731799ce6 3401 resumed e93d092fe4e6afd6 3378"
     " custom 8149062b362a4e43 4934 xtool 4d64a4b0b4f8916f 4943"
     " dsp 40147838c0000000 466 7548546cff1a0e5f"},
    {"hole/stucki/180",
     "clustered 91f99de3e65f3430 3441 resumed 9e2a2953a2f31c82 3434"
     " custom 8eec246862326d2a 5057 xtool de7a89508ca31109 5066"
     " dsp 400fc24e00000000 456 542b0e5869569aef"},
    {"hole/jarvis/0",
     "clustered 4f202e3aee24e835 3395 resumed f7e962793cd017da 3374"
     " custom 8dcdc539c8d490fb 4929 xtool 5d6ca3aa0decc5c8 4938"
     " dsp 400f168e20000000 448 1eb06db10f12a783"},
    {"hole/jarvis/30",
     "clustered 68fd82315d653ff8 4534 resumed 086a8cc9d8d0b0b6 4922"
     " custom 5e1c0e6fd9a6c434 7310 xtool ec3c9cb84f36170e 7309"
     " dsp 40028f4d00000000 378 556418bafcda3551"},
    {"hole/jarvis/90",
     "clustered 7a0e8bf9ecc9c16e 3419 resumed 2b6b8fa5ad6e7137 3369"
     " custom 745197602a13fdc5 4927 xtool b8385c98de4ce7b2 4936"
     " dsp 4014748120000000 464 39a11f149a49d3ce"},
    {"hole/jarvis/180",
     "clustered ffc585e597d67019 3419 resumed cd1725acf097db77 3336"
     " custom 61d6b703d468f4dd 4911 xtool 950ce258bfab0435 4920"
     " dsp 400fc70260000000 444 c84158db0515ebf8"},
    {"hole/newsprint/0",
     "clustered 3d865de2f2eafc41 2875 resumed e575232f8eb1d639 2480"
     " custom 3e69d919c226b792 3596 xtool 1b636826872077d6 3605"
     " dsp 400f0327c0000000 332 2744979c552efe61"},
    {"hole/newsprint/30",
     "clustered 0ff99a0def92bc73 3900 resumed 40c839a7eee24df9 3661"
     " custom 3b5b3f8ea8a18b88 5369 xtool c3d087ce8f53f950 5371"
     " dsp 4002a567c0000000 274 a10f34a66d028354"},
    {"hole/newsprint/90",
     "clustered e77987519d6a0148 2987 resumed 761d6716b506df73 2657"
     " custom 52303cd888dbb988 3872 xtool 1a97908c57367b8f 3881"
     " dsp 4014715de0000000 374 a9604c69027f7a16"},
    {"hole/newsprint/180",
     "clustered 07f8f100695f14c6 2945 resumed 7ed48079032f37d1 2588"
     " custom 2d6bab4efe68cd3e 3773 xtool 9fe86822b8f8b395 3782"
     " dsp 400fbfb7c0000000 344 ebecaba490b74e37"},
    {"hole/halftone/0",
     "clustered ce1399116929dd32 2937 resumed b8c043c004db6554 2582"
     " custom e7774c152db58fc9 3766 xtool a61b39e9c56ae2a8 3775"
     " dsp 400f1dc540000000 348 8b32dea24808a1db"},
    {"hole/halftone/30",
     "clustered 0277236d63dc0173 3648 resumed 95868d8387606948 3151"
     " custom 7282e60df5c880d8 4599 xtool d9a632645bf39456 4603"
     " dsp 4001f79100000000 232 2d5437042d242be3"},
    {"hole/halftone/90",
     "clustered 18aefbd35f14f291 2899 resumed a54b2c96e5126b64 2535"
     " custom 3bae31fc248fb5eb 3679 xtool 19b59f464031a924 3688"
     " dsp 4014768b60000000 358 78eaf17f5d6383e3"},
    {"hole/halftone/180",
     "clustered 8693a39604db182e 2900 resumed 2d014d4ccb13ce9b 2451"
     " custom 14c4640c5e126a35 3562 xtool 78e01901cc6180e8 3571"
     " dsp 400fbe12c0000000 328 355cbb013ff43304"},
    {"hole/sketch/0",
     "clustered 4f473efec030741c 3220 resumed 749956f201dc6e49 3410"
     " custom e949e7eee48cd019 4986 xtool 97461987ceed47af 4995"
     " dsp 400f0e1880000000 452 3ed80ec7c05be7e4"},
    {"hole/sketch/30",
     "clustered 57c9b78eb90df51a 4645 resumed f4efe8f05ab05a73 5162"
     " custom dfd717c97b3a6d46 7630 xtool 8ff5db453cdfff6a 7629"
     " dsp 4002eb2ae0000000 392 a2968caab98db7eb"},
    {"hole/sketch/90",
     "clustered 5c66b0f20ba308f6 3413 resumed a96789c4e22597cd 3451"
     " custom 7db75a1d328904e8 5049 xtool d0dddb2ec1ec0b44 5058"
     " dsp 4014627e80000000 474 398d4b120076ce8a"},
    {"hole/sketch/180",
     "clustered 0231e02ca5b1d295 3251 resumed 2aa1a2c0447f25b9 3393"
     " custom 1e705211bdd56015 4999 xtool b476d12a6650be7c 5008"
     " dsp 400fa63240000000 450 a652d20f613711be"},
    {"hole/grey/0",
     "clustered 0cb9897298c1a70e 5712 resumed 18f6bfcba03e3196 7310"
     " custom 8e5c00ff45e9399c 10803 xtool 1eac09d6cf9761b9 10812"
     " dsp 400f8e6a20000000 800 6072a6ec28709009"},
    {"hole/grey/30",
     "clustered f0ce218123b80345 7163 resumed 9ee646ed2ca41ab5 11276"
     " custom a32dd88ff42c00d1 16893 xtool 39604e52ad600ea4 16890"
     " dsp 40032a5700000000 770 3542ef88de4034b3"},
    {"hole/grey/90",
     "clustered 4d11d2f2645db842 5781 resumed 6b58a86a7f44d588 7435"
     " custom 4531929e65f43c8d 10991 xtool 8079bf72cf3c95a2 11000"
     " dsp 4014d29120000000 838 a2317204407946b7"},
    {"hole/grey/180",
     "clustered 2c254459a4420bd3 5735 resumed b174b2606af163df 7343"
     " custom 0df79d945d8f6ee8 10826 xtool f08cb1f8435a7754 10835"
     " dsp 401020da00000000 800 bf3a2b24e0ab0a1d"},
    {"hole/dot/0",
     "clustered 3e4575b1400b4cbe 6374 resumed 582f67bb3c7f6e27 4334"
     " custom d42a5126c1e4a3e4 6377 xtool 64513d67660f2830 7817"
     " dsp 400f6da500000000 767 3a3f1b03d55781bb"},
    {"hole/dot/30",
     "clustered 7652830ab63ee30d 11804 resumed f9a85e27e47b9988 7947"
     " custom 2b5fdb83f3a6527f 11819 xtool 077b2c39d433c3d8 13247"
     " dsp 4002c8f640000000 719 95e791ecc9fa4057"},
    {"hole/dot/90",
     "clustered 31a9bd595f81aaf3 6407 resumed e5930d705b2814d9 4347"
     " custom 3f74da9c4b5d3a0a 6410 xtool 1e22a4882e38cef3 7850"
     " dsp 4014b9fdc0000000 791 143a1326223925f7"},
    {"hole/dot/180",
     "clustered 53939ab7e38fbf71 6397 resumed 22351b47ae9806cc 4322"
     " custom ece38a4110f32e4e 6400 xtool 16b7f78688caae32 7840"
     " dsp 40101077c0000000 767 3859cd70e175a3bf"},
    {"hole/hacktone/0",
     "clustered e6dbc7342aa8b09b 9909 resumed 1041d97b6a45466f 7740"
     " custom f19bfe0aea49b23a 11522 xtool a0e35b1150f5d9f8 11488"
     " dsp 400f73b7e0000000 900 a4f02f1dae48177b"},
    {"hole/hacktone/30",
     "clustered e600932aa8509a55 19983 resumed 54d5283a1300b3e2 16672"
     " custom b611a3c84b1649d5 24851 xtool 7858e5d5acdf66b9 24855"
     " dsp 4006a0f160000000 1236 5ce117ceab742a21"},
    {"hole/hacktone/90",
     "clustered 6286af43001d8ba9 10287 resumed e322f1b597cd51c8 7912"
     " custom 3ccf8c2e46ba5be8 11702 xtool 0cafdc07c3201ddf 11772"
     " dsp 4014bd8160000000 936 e830421b6e652408"},
    {"hole/hacktone/180",
     "clustered aa8872f578cb8b9e 10071 resumed 7aa2a924b720192c 7834"
     " custom 060196e23fe360d0 11566 xtool a50b1f85e6282702 11670"
     " dsp 40101b5f20000000 906 1aae15b66366dba4"},
};

} // namespace

// Plans every case with lists and compares the whole line with the table. This is the test that
// prints a new table when something differs; the two below check rows against the same entries, so
// a table recorded here binds all three ways of holding a raster.
TEST(RasterOutputReadersGolden, EveryModeAndAngleReadsTheRecordedOutput)
{
    // Collects a row for every case, including those that match, so that the printed text can
    // replace the table in one piece.
    std::string printed;
    int refused = 0;
    for (const Case &c : allCases()) {
        // Names the case in every failure inside the loop, including those raised while a plan is
        // being constructed, whose own messages do not say which case they belong to.
        SCOPED_TRACE(c.name);
        const std::string got = outputLine(c, Held::Lists).toStdString();
        // Adds at most one per case, however many readers failed. The search cannot hit by
        // accident: the labels contain none of these words, and hex digests have no letters beyond
        // f.
        refused += got.find("refused") != std::string::npos || got.find("none") != std::string::npos
                   || got.find("missing") != std::string::npos;
        // Written as a C++ initialiser ready to paste. It puts the line in one string literal
        // where the table splits it over several; adjacent literals are joined, so both forms
        // compare equal.
        printed += "    {\"" + c.name + "\", \"" + got + "\"},\n";
        const auto found = kRecorded.find(c.name);
        // The test against end() comes first, so a case without an entry fails instead of reading
        // past the map. The message carries the new line.
        EXPECT_TRUE(found != kRecorded.end() && found->second == got) << got;
    }
    // A digest of a refused job would prove nothing about the raster.
    EXPECT_EQ(refused, 0);
    // Prints after any failure in this test, the refusal count included. Recording a table that
    // holds "refused", "none" or "missing" does not help: the lines would match, but the count
    // above would still fail.
    if (::testing::Test::HasFailure())
        std::printf("%s", printed.c_str());
}

// The same plans with every raster output holding its burns as rows: every reader writes and
// plays what it does from the lists.
TEST(RasterOutputReadersGolden, RastersHeldAsRowsReadTheRecordedOutput)
{
    // Matching the entries recorded from lists shows that converting to rows loses nothing the
    // readers use. Refusals need no count of their own here, because no recorded entry contains
    // such a word and a refused job would simply not match.
    for (const Case &c : allCases()) {
        SCOPED_TRACE(c.name);
        const std::string got = outputLine(c, Held::TestRows).toStdString();
        const auto found = kRecorded.find(c.name);
        EXPECT_TRUE(found != kRecorded.end() && found->second == got) << got;
    }
}

// The same plans as the plan itself holds them by default, rows from the scanners.
TEST(RasterOutputReadersGolden, RastersThePlanHoldsAsRowsReadTheRecordedOutput)
{
    // Here the rows do not pass through lists first, so this covers the building of rows during
    // planning as well as the reading of them. If this test fails while the one above passes, look
    // first at how the plan makes its rows, since the readers handled converted ones correctly.
    for (const Case &c : allCases()) {
        SCOPED_TRACE(c.name);
        // PlanRows also makes the constructor check that rows are really held, so a match cannot
        // come from a plan that used lists after all.
        const std::string got = outputLine(c, Held::PlanRows).toStdString();
        const auto found = kRecorded.find(c.name);
        EXPECT_TRUE(found != kRecorded.end() && found->second == got) << got;
    }
}
