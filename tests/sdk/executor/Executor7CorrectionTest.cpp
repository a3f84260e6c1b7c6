// The galvo correction upload of protocol-7 boards: the box factors' packet and the equal-scale
// tables, clipped to the field, as start, point and end packets per axis.

#include "CommandPackets.h"

#include <gtest/gtest.h>

#include <vector>

using sdktest::Bytes;
using sdktest::CommandBed;

namespace {

struct TablePacket
{
    std::uint16_t code;
    int kind;            // 1 start, 0 point, 2 end
    std::uint32_t set;   // board units
    std::uint32_t measured;
    std::int16_t slope;  // 4096 = 1.0
};

std::uint32_t be(const Bytes &p, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | p[at + static_cast<std::size_t>(i)];
    return v;
}

std::vector<TablePacket> tablePackets(const std::vector<Bytes> &packets)
{
    std::vector<TablePacket> out;
    for (const Bytes &p : packets) {
        EXPECT_EQ(p.size(), 14u);
        EXPECT_EQ(p[2], 14);
        out.push_back({static_cast<std::uint16_t>(be(p, 0, 2)), p[4], be(p, 6, 3), be(p, 9, 3),
                       static_cast<std::int16_t>(be(p, 12, 2))});
    }
    return out;
}

// A 100 mm field of 65535 units: 655.35 units per mm, centre 32768.
GalvoParam field100()
{
    GalvoParam galvo;
    galvo.galvoSize = 100.0;
    galvo.setResolution(65535);
    galvo.equiCorPar.bEquiScaleCor = true;
    return galvo;
}

std::uint32_t dev(double mm)
{
    const double v = static_cast<double>(static_cast<long long>(mm * 655.35 + 32768 + 0.01));
    return v < 0 ? 0 : (v > 65535 ? 65535 : static_cast<std::uint32_t>(v));
}

} // namespace

TEST(Executor7Correction, EqualScaleTablesAreClippedToTheField)
{
    struct Point
    {
        double set;
        double measured;
        std::int16_t slope;
    };
    struct Case
    {
        const char *name;
        std::vector<double> setX, actualX;
        std::vector<Point> expectedX;
    };
    const Case cases[] = {
        // Both ends outside: replaced by the lower and upper field crossings.
        {"both ends outside", {-60, -40, 0, 40, 60}, {-60, -40, 0, 40, 60},
         {{-50, -50, 0}, {-40, -40, 4096}, {0, 0, 4096}, {40, 40, 4096}, {50, 50, 4096}}},
        // A first point at the origin equals the walk's starting point and is dropped.
        {"origin first", {0, 10, 20}, {0, 11, 22}, {{10, 11, 0}, {20, 22, static_cast<std::int16_t>(10.0f / 11 * 4096)}}},
        // A point that differs from its predecessor in one coordinate only is dropped.
        {"one coordinate", {5, 5.0005, 10}, {5, 7, 12}, {{5, 5, 0}, {10, 12, static_cast<std::int16_t>(5.0f / 7 * 4096)}}},
        // The upper crossing on the measured side: the set edge comes first.
        {"upper by set", {40, 70}, {40, 55}, {{40, 40, 0}, {50, 45, static_cast<std::int16_t>(2.0f * 4096)}}},
        // The lower crossing lands on the next point itself: equal measured positions, slope 0.
        {"slope zero", {-60, -40}, {-70, -50}, {{-40, -50, 0}, {-40, -50, 0}}},
        // Everything below the field leaves an empty table.
        {"all below", {-80, -70}, {-80, -70}, {}},
        // Uneven vectors are walked as far as both go.
        {"uneven", {-10, 10, 20}, {-10, 10}, {{-10, -10, 0}, {10, 10, 4096}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommandBed bed(BOARD_PROTOCOL_1);
        GalvoParam galvo = field100();
        galvo.equiCorPar.setValX = c.setX;
        galvo.equiCorPar.actualValX = c.actualX;
        galvo.equiCorPar.setValY = {1, 2};
        galvo.equiCorPar.actualValY = {1, 2};
        const GalvoParam before = galvo;
        bed.probe7->sendGalvoEquiScaleParam(galvo);
        EXPECT_EQ(galvo.equiCorPar.setValX, before.equiCorPar.setValX); // the caller's copy is untouched

        const std::vector<TablePacket> packets = tablePackets(bed.queued());
        ASSERT_EQ(packets.size(), c.expectedX.size() + 2 + 4);
        EXPECT_EQ(packets.front().code, 0x02A0);
        EXPECT_EQ(packets.front().kind, 1);
        for (std::size_t i = 0; i < c.expectedX.size(); ++i) {
            SCOPED_TRACE(i);
            const TablePacket &p = packets[1 + i];
            EXPECT_EQ(p.code, 0x02A0);
            EXPECT_EQ(p.kind, 0);
            EXPECT_EQ(p.set, dev(c.expectedX[i].set));
            EXPECT_EQ(p.measured, dev(c.expectedX[i].measured));
            EXPECT_EQ(p.slope, c.expectedX[i].slope);
        }
        EXPECT_EQ(packets[c.expectedX.size() + 1].kind, 2);
        EXPECT_EQ(packets[c.expectedX.size() + 2].code, 0x02A1);
        EXPECT_EQ(packets.back().kind, 2);
    }
}

TEST(Executor7Correction, InversionNegatesAndSwapExchangesTheTables)
{
    CommandBed bed(BOARD_PROTOCOL_1);
    GalvoParam galvo = field100();
    galvo.bXInvert = true;
    galvo.bXYFlip = true;
    galvo.equiCorPar.setValX = {-30, 60};
    galvo.equiCorPar.actualValX = {-30, 60};
    galvo.equiCorPar.setValY = {-10, 10};
    galvo.equiCorPar.actualValY = {-12, 12};
    bed.probe7->sendGalvoEquiScaleParam(galvo);
    const std::vector<TablePacket> packets = tablePackets(bed.queued());
    // X, negated to (30, -60), keeps its one inside point: the point below the field opens a
    // lower crossing that no later point closes. With the swap X goes out on the second code.
    ASSERT_EQ(packets.size(), 3u + 4u);
    EXPECT_EQ(packets[0].code, 0x02A1);
    EXPECT_EQ(packets[1].set, dev(30));
    EXPECT_EQ(packets[2].kind, 2);
    EXPECT_EQ(packets[3].code, 0x02A0);
    EXPECT_EQ(packets[4].set, dev(-10));
    EXPECT_EQ(packets[4].measured, dev(-12));
    EXPECT_EQ(packets[5].slope, static_cast<std::int16_t>(20.0f / 24 * 4096));

    CommandBed off(BOARD_PROTOCOL_1);
    galvo.equiCorPar.bEquiScaleCor = false;
    off.probe7->sendGalvoEquiScaleParam(galvo);
    EXPECT_TRUE(off.queued().empty());
}
