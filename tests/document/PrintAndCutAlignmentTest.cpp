// The two Print and Cut targets measured at the laser head: the process offset, the failed and
// half-known measurements, the separation check of both targets, and the log lines.

#include "document/PrintAndCutAlignment.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::FakeProtocol;

constexpr float kTol = 1e-4f;

OptionalFloat known(float v)
{
    return OptionalFloat{v, true};
}

// A 2 x 2 mark whose bounds centre is c.
std::unique_ptr<PathShape> markAt(Point2 c)
{
    return fixtures::rect(c.x - 1.0f, c.y - 1.0f, 2.0f, 2.0f);
}

struct Bench
{
    Bench()
    {
        appGlobals.device = &device;
        wasLogging = fileLoggingOn.load();
        fileLoggingOn = true;
    }
    ~Bench()
    {
        appGlobals.device = nullptr;
        fileLoggingOn = wasLogging;
    }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    void headAt(float x, float y)
    {
        protocol.results.remove(QStringLiteral("GetPosition"));
        protocol.reportedPosition.x = known(x);
        protocol.reportedPosition.y = known(y);
    }

    DeviceDefinition device;
    FakeProtocol protocol;
    PrintAndCutAlignment alignment;
    bool wasLogging = false;
};

} // namespace

TEST(PrintAndCutAlignment, MeasuresTheHeadLessTheProcessOffset)
{
    Bench bench;
    bench.device.EnableProcessOffset = true;
    bench.device.ProcessOffsetX = 2.0f;
    bench.device.ProcessOffsetY = -1.0f;
    const auto mark = markAt({10.0f, 20.0f});
    bench.headAt(100.0f, 50.0f);
    testsupport::LogCapture log;
    bench.alignment.setFirstTarget(mark.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_EQ(bench.alignment.firstTarget, mark.get());
    EXPECT_NEAR(bench.alignment.firstCenter.x, 10.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstCenter.y, 20.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstActual.x, 98.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstActual.y, 51.0f, kTol);
    EXPECT_TRUE(log.contains(QStringLiteral("1st Target:")));
    EXPECT_TRUE(log.contains(QStringLiteral("1st Actual: 98 51")));
    EXPECT_TRUE(log.contains(QStringLiteral("1st Valid: true")));

    // Switched off, the head position is stored as reported.
    bench.device.EnableProcessOffset = false;
    bench.alignment.setFirstTarget(mark.get(), &bench.protocol);
    EXPECT_NEAR(bench.alignment.firstActual.x, 100.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstActual.y, 50.0f, kTol);
}

TEST(PrintAndCutAlignment, SecondTargetNeedsAMeasurementAndSeparation)
{
    struct Row
    {
        const char *what;
        Point2 secondMark;
        bool answers;   // the driver's query succeeds
        bool yKnown;    // the reply knows the y axis
        Point2 secondHead;
        bool valid;
        bool distancesLogged;
    };
    const Row rows[] = {
        {"far apart both ways", {60, 20}, true, true, {150, 50}, true, true},
        {"0.9 mm apart in the design, 50 mm on the machine", {10.9f, 20}, true, true, {150, 50}, false, true},
        {"apart in the design, 0.5 mm on the machine", {60, 20}, true, true, {100.5f, 50}, false, true},
        {"the query fails", {60, 20}, false, true, {150, 50}, false, false},
        {"the reply leaves y unknown", {60, 20}, true, false, {150, 50}, false, false},
        {"no protocol", {60, 20}, true, true, {150, 50}, false, false},
    };
    for (const Row &r : rows) {
        Bench bench;
        const auto first = markAt({10.0f, 20.0f});
        const auto second = markAt(r.secondMark);
        bench.headAt(100.0f, 50.0f);
        bench.alignment.setFirstTarget(first.get(), &bench.protocol);
        ASSERT_TRUE(bench.alignment.firstValid) << r.what;

        bench.headAt(r.secondHead.x, r.secondHead.y);
        if (!r.answers)
            bench.protocol.results.insert(QStringLiteral("GetPosition"), false);
        bench.protocol.reportedPosition.y.valid = r.yKnown;
        const bool noProtocol = std::string(r.what) == "no protocol";
        testsupport::LogCapture log;
        bench.alignment.setSecondTarget(second.get(), noProtocol ? nullptr : &bench.protocol);
        EXPECT_EQ(bench.alignment.secondValid, r.valid) << r.what;
        EXPECT_EQ(log.contains(QStringLiteral("target dist:")), r.distancesLogged) << r.what;
        EXPECT_EQ(log.contains(QStringLiteral("Not enough separation - aborted")),
                  r.distancesLogged && !r.valid)
            << r.what;
        EXPECT_TRUE(log.contains(QStringLiteral("2nd Valid:"))) << r.what;
        // A refused second target leaves the first as it was.
        EXPECT_TRUE(bench.alignment.firstValid) << r.what;
    }
}

TEST(PrintAndCutAlignment, ANewFirstTargetIsCheckedAgainstTheKeptSecond)
{
    Bench bench;
    const auto first = markAt({10.0f, 20.0f});
    const auto second = markAt({60.0f, 20.0f});
    bench.headAt(100.0f, 50.0f);
    bench.alignment.setFirstTarget(first.get(), &bench.protocol);
    bench.headAt(150.0f, 50.0f);
    bench.alignment.setSecondTarget(second.get(), &bench.protocol);
    ASSERT_TRUE(bench.alignment.secondValid);

    // Re-set far from the second: the pair is kept.
    const auto moved = markAt({10.0f, 40.0f});
    bench.headAt(100.0f, 70.0f);
    bench.alignment.setFirstTarget(moved.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_TRUE(bench.alignment.secondValid);
    EXPECT_EQ(bench.alignment.secondTarget, second.get());

    // Re-set onto the second mark: two coincident targets cannot align anything.
    const auto onSecond = markAt({60.5f, 20.0f});
    bench.headAt(150.5f, 50.0f);
    testsupport::LogCapture log;
    bench.alignment.setFirstTarget(onSecond.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_FALSE(bench.alignment.secondValid);
    EXPECT_TRUE(log.contains(QStringLiteral("Not enough separation - aborted")));

    bench.alignment.reset();
    EXPECT_EQ(bench.alignment.firstTarget, nullptr);
    EXPECT_EQ(bench.alignment.secondTarget, nullptr);
    EXPECT_FALSE(bench.alignment.firstValid || bench.alignment.secondValid);
    EXPECT_EQ(bench.alignment.firstActual, Point2());
}
