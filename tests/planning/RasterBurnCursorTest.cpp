#include "document/shapes/RasterBurnCursor.h"

#include "document/shapes/PathShape.h"
#include "planning/RasterScannerOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// One burn as the scanner writes it: a point, or a stretch with vertices of its own.
struct Burn
{
    bool point;
    Point2 from;
    Point2 to; // unused for a point
    float power;
    bool sweepStart;
    bool endsLine = false; // the scanner flushes its line after this burn
};

struct Written
{
    PathShape path;
    std::vector<int32_t> p0, p1;
};

// Writes the burns through the scanner's own line writer and notes the indices each must get:
// a point one vertex, a stretch two of its own.
void write(const std::vector<Burn> &burns, Written &w)
{
    RasterOutputLine line(w.path);
    int32_t vertex = w.path.vertCount();
    for (const Burn &b : burns) {
        if (b.point)
            line.point(b.from, b.power, b.sweepStart);
        else
            line.stretch(b.from, b.to, b.power, b.sweepStart);
        w.p0.push_back(vertex);
        vertex += b.point ? 1 : 2;
        w.p1.push_back(vertex - 1);
        if (b.endsLine)
            line.flush();
    }
    line.flush();
}

bool sameBits(const PathVertex &a, const PathVertex &b)
{
    return std::memcmp(&a.vx, &b.vx, 6 * sizeof(float)) == 0 && a.sm == b.sm;
}

PathVertex expectedVertex(Point2 p, float power, bool sweepStart)
{
    return rasterOutputVertex(p, power, sweepStart);
}

} // namespace

TEST(RasterBurnCursor, YieldsEveryBurnWithItsVerticesIndicesAndFlags)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        std::vector<Burn> burns;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one point", {{true, {1.5f, 2.0f}, {}, 0.25f, true}}},
        {"one stretch", {{false, {0.0f, 0.1f}, {3.3f, 0.1f}, 0.75f, false}}},
        {"a sweep: lead point, stretches, trailing point",
         {{true, {-0.5f, 1.0f}, {}, 1.0f, true},
          {false, {0.0f, 1.0f}, {0.3f, 1.0f}, 0.4f, false},
          {false, {0.3f, 1.0f}, {0.9f, 1.0f}, 0.0f, false},
          {true, {1.4f, 1.0f}, {}, 1.0f, false, true}}},
        {"two lines back and forth, flushed apart",
         {{false, {0.0f, 0.0f}, {2.0f, 0.0f}, 0.5f, true, true},
          {false, {2.0f, 0.1f}, {0.0f, 0.1f}, 0.6f, true},
          {true, {-0.2f, 0.1f}, {}, 0.6f, false, true}}},
        {"a slanted stretch and a power that is no number",
         {{false, {0.125f, -7.0f}, {1.0f / 3.0f, -6.5f}, nan, false},
          {true, {5.0f, 5.0f}, {}, -0.0f, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Written w;
        write(c.burns, w);
        RasterBurnCursor cursor(w.path);
        EXPECT_EQ(cursor.burnCount(), static_cast<int>(c.burns.size()));
        EXPECT_EQ(cursor.primitiveIndex(), -1);
        EXPECT_TRUE(cursor.reads(w.path));
        for (size_t k = 0; k < c.burns.size(); ++k) {
            SCOPED_TRACE(k);
            const Burn &b = c.burns[k];
            ASSERT_TRUE(cursor.next());
            EXPECT_EQ(cursor.primitiveIndex(), static_cast<int>(k));
            EXPECT_EQ(cursor.p0(), w.p0[k]);
            EXPECT_EQ(cursor.p1(), w.p1[k]);
            EXPECT_EQ(cursor.isPoint(), b.point);
            EXPECT_TRUE(sameBits(cursor.from(), expectedVertex(b.from, b.power, b.sweepStart)));
            const PathVertex end = b.point ? expectedVertex(b.from, b.power, b.sweepStart)
                                           : expectedVertex(b.to, b.power, false);
            EXPECT_TRUE(sameBits(cursor.to(), end));
            // The very vertices of the lists, not copies that merely compare equal.
            EXPECT_EQ(&cursor.from(), &w.path.verts.at(w.p0[k]));
            EXPECT_EQ(&cursor.to(), &w.path.verts.at(w.p1[k]));
        }
        EXPECT_FALSE(cursor.next());
        EXPECT_FALSE(cursor.next()) << "stays at the end";
        EXPECT_EQ(cursor.primitiveIndex(), static_cast<int>(c.burns.size()));
    }
}

TEST(RasterBurnCursor, SeekStartsAtTheBurnAndACopyReadsOnByItself)
{
    Written w;
    std::vector<Burn> burns;
    for (int i = 0; i < 9; ++i)
        burns.push_back({i % 3 == 0, {float(i), 0.0f}, {float(i) + 0.5f, 0.0f}, float(i) / 10.0f,
                         i % 4 == 0, i % 2 == 1});
    write(burns, w);
    const int n = static_cast<int>(burns.size());
    struct Case
    {
        int seek;
        int firstBurn;
    };
    const Case cases[] = {{-4, 0}, {0, 0}, {1, 1}, {4, 4}, {n - 1, n - 1}, {n, n}, {n + 7, n}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seek);
        RasterBurnCursor cursor(w.path);
        // A cursor part way through seeks as well as a fresh one.
        cursor.next();
        cursor.next();
        cursor.seek(c.seek);
        int expected = c.firstBurn;
        while (cursor.next()) {
            ASSERT_LT(expected, n);
            EXPECT_EQ(cursor.primitiveIndex(), expected);
            EXPECT_EQ(cursor.p0(), w.p0[size_t(expected)]);
            EXPECT_EQ(cursor.p1(), w.p1[size_t(expected)]);
            ++expected;
        }
        EXPECT_EQ(expected, n);
    }

    RasterBurnCursor cursor(w.path);
    cursor.seek(2);
    cursor.next();
    RasterBurnCursor ahead = cursor;
    ASSERT_TRUE(ahead.next());
    ASSERT_TRUE(ahead.next());
    EXPECT_EQ(ahead.primitiveIndex(), 4);
    EXPECT_EQ(cursor.primitiveIndex(), 2) << "the copy moved the original";
    EXPECT_EQ(cursor.p0(), w.p0[2]);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.primitiveIndex(), 3);
}

TEST(RasterBurnCursor, ReadsOnlyThePathItWasMadeOnAsItWas)
{
    Written a, b;
    write({{false, {0, 0}, {1, 0}, 0.5f, true}}, a);
    write({{false, {0, 0}, {1, 0}, 0.5f, true}}, b);
    RasterBurnCursor cursor(a.path);
    EXPECT_TRUE(cursor.reads(a.path));
    EXPECT_FALSE(cursor.reads(b.path)) << "an equal path is another path";
    RasterOutputLine more(a.path);
    more.point({2, 0}, 1.0f, false);
    more.flush();
    EXPECT_FALSE(cursor.reads(a.path)) << "the path grew since";
    EXPECT_FALSE(RasterBurnCursor().reads(a.path));
    RasterBurnCursor none;
    EXPECT_EQ(none.burnCount(), 0);
    EXPECT_FALSE(none.next());
}
