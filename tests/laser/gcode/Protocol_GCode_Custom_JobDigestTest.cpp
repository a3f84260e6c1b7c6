// The custom G-code job writer's whole programs held to recorded digests: mid-sized vector and
// raster plans in every flavour, Start From mode and unit system, so that a faster runner,
// emitter or number writer has to write the very same bytes. The digests were taken from the
// writer before its runner was reworked for speed; a deliberate change of the output records
// new ones (the failure prints them).
#include "GCodeJobPlans.h"

#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace jobplans;

namespace {

// These sizes are part of what the digests record. Changing either circle constant alters the 42
// vector digests, and changing a raster constant alters the 42 raster ones.
constexpr int kCircles = 60;
constexpr int kCircleSegments = 37;
constexpr int kRasterRows = 40;
constexpr int kRasterCols = 90;
// Read as millimetres, this pitch is exactly 0.005 inch, so the columns fall on short decimals in
// both unit systems.
constexpr float kRasterPitch = 0.127f;
// Both values go straight to ScopedUnitKind. The digest name tests only for kMmUnitKind and labels
// anything else "in", so a third kind added to the loop would need its own label to avoid sharing
// the inch keys.
constexpr int kInchUnitKind = 2;
constexpr int kMmUnitKind = 0;

// Circles of different radii and places (numbers with every count of places), two passes on
// every third one, and an overcut; then an open polyline with a Z step per pass.
void vectorPlan(Plan &plan)
{
    // Speed and power carry fractions here, while the second layer uses whole numbers, so the
    // number writer meets both forms. The overcut is set on this layer only and so belongs to the
    // 40 circles that are not multiples of three.
    CutSetting *cut = plan.layer(QStringLiteral("Cut"), CutType::Line, [](SubLayer &l) {
        l.speed = 23.7f;
        l.maxPower = 61.3f;
        l.overcut = 0.7f;
    });
    // Serves the 20 circles with p divisible by 3 and the open polyline, so the two passes and the
    // Z step apply to closed and open shapes alike.
    CutSetting *twice = plan.layer(QStringLiteral("Twice"), CutType::Line, [](SubLayer &l) {
        l.numPasses = 2;
        l.speed = 11.0f;
        l.maxPower = 100.0f;
        l.zPerPass = 0.35f;
    });
    // Lays the circles out eight to a row: p = 10 gives column 2, row 1, centre (17.7666, 3.9507)
    // and radius 0.4. The largest radius is 2.84, a diameter of 5.68, which is less than both the
    // column and row spacing, so circles never overlap. The first row is centred at Y -2.05, which
    // brings negative coordinates into the job.
    for (int p = 0; p < kCircles; ++p) {
        const float cx = 3.1f + float(p % 8) * 7.3333f;
        const float cy = -2.05f + float(p / 8) * 6.0007f;
        const float r = 0.4f + float(p % 5) * 0.61f;
        std::vector<Point2> points;
        // The last point stops one step short of the first (i = 36, about 350 degrees), and
        // closing the shape is left to the true flag passed to polyline. The angle is computed in
        // double and narrowed to float before scaling; altering that arithmetic can move a last
        // digit and with it the digest.
        for (int i = 0; i < kCircleSegments; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / kCircleSegments;
            points.push_back({cx + r * float(std::cos(a)), cy + r * float(std::sin(a))});
        }
        auto path = fixtures::polyline(points, true);
        plan.add(std::move(path), p % 3 == 0 ? twice : cut);
    }
    // Tiny offsets from the axis put numbers close to zero through the writer: at three decimals
    // 0.0004 would round to zero but 0.0021 to 0.002. The final X of -3 adds a negative end point.
    plan.line({{0.0004f, 0.0f}, {10.5f, 0.0021f}, {10.5f, 7.25f}, {-3.0f, 7.25f}}, twice);
}

void rasterPlan(Plan &plan)
{
    CutSetting *image = plan.layer(QStringLiteral("Image"), CutType::Image, [](SubLayer &l) {
        l.speed = 150.0f;
        l.maxPower = 80.0f;
        l.minPower = 5.0f;
    });
    // The dither mode sits on the layer itself, not on the SubLayer that the lambda fills in, so
    // it is set separately, before the raster is added.
    image->ditherMode = DitherMode::Grayscale;
    addRaster(plan, image, kRasterRows, kRasterCols, kRasterPitch, [](int r, int c) {
        // Runs of equal power between changes, and white stretches.
        const int v = (r * 7 + (c / 3) * 13) % 256;
        // Integer division makes each value last three columns. In row 0, columns 0 to 11 give 0,
        // 13, 26 and 39, all blank; column 12 gives 52, or about 0.204. Column 60 wraps from 260
        // to 4 and starts a second blank stretch, up to column 68. Each row adds 7, so the
        // stretches shift from row to row.
        return v < 40 ? 0.0f : float(v) / 255.0f;
    }, {1.5f, 2.25f});
}

// Keeps the first 16 of the 40 lowercase hex digits, which is 64 bits of the hash. Recorded
// entries must have the same length and case, because they are compared as plain strings.
QByteArray digestOf(const QByteArray &job)
{
    return QCryptographicHash::hash(job, QCryptographicHash::Sha1).toHex().left(16);
}

} // namespace

TEST(CustomJobDigest, EveryFlavourModeAndUnitWritesTheRecordedBytes)
{
    // Seven flavours, two plans, three modes and two unit kinds make 84 table entries. The
    // gerbil_stm entries equal the grbl ones throughout, so a change meant for just one of the two
    // makes their digests part.
    const char *const flavours[] = {"grbl",     "grbl_m3", "gerbil_stm", "smoothie",
                                    "linuxcnc", "marlin",  "uccnc"};
    // flavour/plan/mode/units -> digest.
    const std::map<std::string, std::string> recorded = {
        {"grbl/vectors/0/mm", "622077bb90920eed"},
        {"grbl/vectors/0/in", "3f56fdadb6ae27b9"},
        {"grbl/vectors/1/mm", "9a6c9141f8cecf83"},
        {"grbl/vectors/1/in", "2bcfeb8a82d32949"},
        {"grbl/vectors/2/mm", "8184db6ef939894b"},
        {"grbl/vectors/2/in", "dd0e3597e8d2cff5"},
        {"grbl/raster/0/mm", "fa2991100b07d79a"},
        {"grbl/raster/0/in", "f2d482309c07632e"},
        {"grbl/raster/1/mm", "f81c8091654395e4"},
        {"grbl/raster/1/in", "64ea6b3d60813000"},
        {"grbl/raster/2/mm", "ad6efdc2a2b027c1"},
        {"grbl/raster/2/in", "4c9f8ed481d170e3"},
        {"grbl_m3/vectors/0/mm", "90c2efc0cebb797d"},
        {"grbl_m3/vectors/0/in", "30b1797818d036dd"},
        {"grbl_m3/vectors/1/mm", "31f6cd61a66f1485"},
        {"grbl_m3/vectors/1/in", "a7786c8345d686a2"},
        {"grbl_m3/vectors/2/mm", "62a2c96a382cdf29"},
        {"grbl_m3/vectors/2/in", "7dc502157046da38"},
        {"grbl_m3/raster/0/mm", "5458b76b875b4147"},
        {"grbl_m3/raster/0/in", "4b271543be22c158"},
        {"grbl_m3/raster/1/mm", "639ae5e1d88912e8"},
        {"grbl_m3/raster/1/in", "4c40de9e0739dcdd"},
        {"grbl_m3/raster/2/mm", "46509ec3a9607bb4"},
        {"grbl_m3/raster/2/in", "8d55e1a4fe296e44"},
        {"gerbil_stm/vectors/0/mm", "622077bb90920eed"},
        {"gerbil_stm/vectors/0/in", "3f56fdadb6ae27b9"},
        {"gerbil_stm/vectors/1/mm", "9a6c9141f8cecf83"},
        {"gerbil_stm/vectors/1/in", "2bcfeb8a82d32949"},
        {"gerbil_stm/vectors/2/mm", "8184db6ef939894b"},
        {"gerbil_stm/vectors/2/in", "dd0e3597e8d2cff5"},
        {"gerbil_stm/raster/0/mm", "fa2991100b07d79a"},
        {"gerbil_stm/raster/0/in", "f2d482309c07632e"},
        {"gerbil_stm/raster/1/mm", "f81c8091654395e4"},
        {"gerbil_stm/raster/1/in", "64ea6b3d60813000"},
        {"gerbil_stm/raster/2/mm", "ad6efdc2a2b027c1"},
        {"gerbil_stm/raster/2/in", "4c9f8ed481d170e3"},
        {"smoothie/vectors/0/mm", "a8dbaf4f7b2bbaf3"},
        {"smoothie/vectors/0/in", "78341e294edd6724"},
        {"smoothie/vectors/1/mm", "ef2d31fe9e804f1d"},
        {"smoothie/vectors/1/in", "749572df3967e289"},
        {"smoothie/vectors/2/mm", "3420ba0c2506a69c"},
        {"smoothie/vectors/2/in", "5be16a81de2fdd58"},
        {"smoothie/raster/0/mm", "01e38c7e4b8f02a3"},
        {"smoothie/raster/0/in", "a6e72f7a507cd6bb"},
        {"smoothie/raster/1/mm", "63bbbac22faaf1de"},
        {"smoothie/raster/1/in", "d9942bd0a9d95256"},
        {"smoothie/raster/2/mm", "d240856b99fd4232"},
        {"smoothie/raster/2/in", "c9bcbb1763e74811"},
        {"linuxcnc/vectors/0/mm", "5f4a33ba77d8ad54"},
        {"linuxcnc/vectors/0/in", "533b6cc7ec21a6e0"},
        {"linuxcnc/vectors/1/mm", "029a300562548d77"},
        {"linuxcnc/vectors/1/in", "d04351c49e8ce695"},
        {"linuxcnc/vectors/2/mm", "da436376d99c2110"},
        {"linuxcnc/vectors/2/in", "445b0dad9e3c6199"},
        {"linuxcnc/raster/0/mm", "863716ff6f466876"},
        {"linuxcnc/raster/0/in", "29d062f8cd221011"},
        {"linuxcnc/raster/1/mm", "9b1b781931486f93"},
        {"linuxcnc/raster/1/in", "899cb13971632a09"},
        {"linuxcnc/raster/2/mm", "5ad93826ec4f0866"},
        {"linuxcnc/raster/2/in", "9d68112d4f0431da"},
        {"marlin/vectors/0/mm", "c291e9729cb6b0ca"},
        {"marlin/vectors/0/in", "43384cf1cd205d1a"},
        {"marlin/vectors/1/mm", "70e403c91d5d0445"},
        {"marlin/vectors/1/in", "f318230cc1d090f2"},
        {"marlin/vectors/2/mm", "9cad2a87c7a2fa68"},
        {"marlin/vectors/2/in", "63f37b0488f1ec10"},
        {"marlin/raster/0/mm", "d6b79e04e5e258bb"},
        {"marlin/raster/0/in", "8df0fd718e7a9b03"},
        {"marlin/raster/1/mm", "3d00f524256443d4"},
        {"marlin/raster/1/in", "00b9f0086284ea2c"},
        {"marlin/raster/2/mm", "1b13da74c66f744e"},
        {"marlin/raster/2/in", "16c000361a86aacd"},
        {"uccnc/vectors/0/mm", "a2df129bb762a2ab"},
        {"uccnc/vectors/0/in", "051914129606881e"},
        {"uccnc/vectors/1/mm", "e16a621b854f5914"},
        {"uccnc/vectors/1/in", "b109649c5c3d6d77"},
        {"uccnc/vectors/2/mm", "f6c03bbd77f5f10a"},
        {"uccnc/vectors/2/in", "bb8a876d1f36bfcc"},
        {"uccnc/raster/0/mm", "4e7faa0371261694"},
        {"uccnc/raster/0/in", "72e8cba76a0344be"},
        {"uccnc/raster/1/mm", "7bf9eea8b11fd062"},
        {"uccnc/raster/1/in", "52820bceff8656f0"},
        {"uccnc/raster/2/mm", "3a20714b78946216"},
        {"uccnc/raster/2/in", "cc3166a85246b11c"},
    };
    // Collects a row for every combination, matching or not, in the table's own layout, so the
    // output can replace the whole table.
    std::string printed;
    for (const char *flavour : flavours) {
        for (int planKind = 0; planKind < 2; ++planKind) {
            for (int mode = 0; mode <= 2; ++mode) {
                for (int units : {kMmUnitKind, kInchUnitKind}) {
                    const std::string name = std::string(flavour) + "/" +
                        (planKind == 0 ? "vectors" : "raster") + "/" + std::to_string(mode) +
                        "/" + (units == kMmUnitKind ? "mm" : "in");
                    // Names the combination in any failure below, including the two ASSERT lines,
                    // which carry no message of their own.
                    SCOPED_TRACE(name);
                    // Declared first in the loop body, so it is in place before the settings load
                    // and the plan is built, and is destroyed after them.
                    ScopedUnitKind scopedUnits(units);
                    // The driver is handed this object's address, so the device is declared before
                    // it and outlives it. Fresh objects on each turn keep one combination from
                    // affecting the next.
                    DeviceDefinition device;
                    device.Settings = QJsonObject{{"GCodeFlavor", flavour}, {"S_Scale", 1000}};
                    Protocol_GCode_Custom driver;
                    driver.SetDevice(&device);
                    driver.LoadSettings();
                    Plan plan;
                    if (planKind == 0)
                        vectorPlan(plan);
                    else
                        rasterPlan(plan);
                    // The origin is the same in all three modes and lies off zero on both axes, so
                    // differences between the mode digests come from startFrom alone.
                    plan.setup.startFrom = mode;
                    plan.setup.originX = 1.25f;
                    plan.setup.originY = -0.5f;
                    QByteArray job;
                    QRectF bounds;
                    // A failed ASSERT leaves the test function at once: later combinations are not
                    // run and the table is not printed.
                    ASSERT_TRUE(driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
                    // Stops an empty or nearly empty job from being hashed and its digest recorded
                    // as if it were good output.
                    ASSERT_GT(job.size(), 1000);
                    const std::string digest = digestOf(job).toStdString();
                    printed += "        {\"" + name + "\", \"" + digest + "\"},\n";
                    const auto found = recorded.find(name);
                    // A name absent from the table fails just like a wrong digest. EXPECT lets the
                    // loops carry on, so one run gathers all the new digests.
                    EXPECT_TRUE(found != recorded.end() && found->second == digest)
                        << "digest " << digest;
                }
            }
        }
    }
    if (::testing::Test::HasFailure())
        std::printf("%s", printed.c_str());
}
