// The position-laser tool against a recording driver: one head move per distinct target while
// the button is held, none while the pointer stands still or the button is up, and every
// target held on the 300 x 200 mm bed.

#include "ui/tools/PositionLaserTool.h"

#include "laser/MachineControlTestFixture.h"
#include "support/EditWindowBed.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace machinecontroltest;

namespace {

using testsupport::EditWindowBed;

// Targets come back as recorded call arguments turned into floats, so they are compared to a
// thousandth of a millimetre rather than bit for bit.
constexpr float kTol = 1e-3f;
constexpr float kBedW = 300.0f;
constexpr float kBedH = 200.0f;

// Answers the tools' keyboard query with no keys held, so the result does not depend on the
// keyboard of the machine running the tests.
Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

class PositionLaserToolTest : public MachineControlTest
{
public:
    // The base fixture is set up first, and only then is its control made the global instance that
    // the tool reaches. The two global hooks set here outlive a test unless TearDown clears them.
    void SetUp() override
    {
        MachineControlTest::SetUp();
        Core_MachineControl::setInstance(&control);
        ToolKeyboard::setQuery(&noKeys);
        // Whole millimetres snap to themselves; no shape is there to pull them aside.
        bed.prefs.setGridSnapEnabled(true);
        bed.prefs.setGridSnap(1.0f);
        bed.prefs.setObjSnapEnabled(false);
    }
    // Runs in the reverse order of SetUp: both global pointers are cleared before the base fixture
    // takes its own parts down, so neither refers to a finished test.
    void TearDown() override
    {
        ToolKeyboard::setQuery(nullptr);
        Core_MachineControl::setInstance(nullptr);
        MachineControlTest::TearDown();
    }

    // The (x, y) of every JogXY the driver was sent.
    std::vector<Point2> jogTargets() const
    {
        std::vector<Point2> out;
        for (const FakeProtocol::Call &c : fake.log)
            if (c.name == QLatin1String("JogXY"))
                out.emplace_back(c.args.at(0).toFloat(), c.args.at(1).toFloat());
        return out;
    }

    // The size check is an ASSERT because the loop indexes `got` by the length of `want`. It
    // leaves only this helper, so the calling test carries on with its next case.
    static void expectTargets(const std::vector<Point2> &got, const std::vector<Point2> &want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x, want[i].x, kTol);
            EXPECT_NEAR(got[i].y, want[i].y, kTol);
        }
    }

    EditWindowBed bed{{800, 600}, {kBedW, kBedH}};
};

// One step of a pointer script, in scene millimetres.
struct Step
{
    enum Kind { Press, Move, Release } kind;
    Point2 p;
};

} // namespace

// Each case gets a new tool and an empty log, so the last target of one case cannot suppress the
// first send of the next. In the corner case (-20, 230) is held to (0, 200); the later points
// (-25, 240) and (-30, 250) are held to the same corner and add nothing, leaving two sends.
TEST_F(PositionLaserToolTest, EachDistinctTargetIsSentOnceAndHeldOnTheBed)
{
    struct Case
    {
        const char *what;
        std::vector<Step> steps;
        std::vector<Point2> sent;
    };
    const Case cases[] = {
        {"holding still sends the press point only",
         {{Step::Press, {50, 60}}, {Step::Move, {50, 60}}, {Step::Move, {50, 60}}, {Step::Release, {50, 60}}},
         {{50, 60}}},
        {"each new point once",
         {{Step::Press, {50, 60}}, {Step::Move, {51, 60}}, {Step::Move, {51, 60}}, {Step::Move, {51, 61}},
          {Step::Release, {51, 61}}},
         {{50, 60}, {51, 60}, {51, 61}}},
        {"past the corner the head stops at the corner, once",
         {{Step::Press, {100, 100}}, {Step::Move, {-20, kBedH + 30}}, {Step::Move, {-25, kBedH + 40}},
          {Step::Release, {-30, kBedH + 50}}},
         {{100, 100}, {0, kBedH}}},
        {"along the outside of one edge the head follows inside it",
         {{Step::Press, {kBedW + 10, 50}}, {Step::Move, {kBedW + 20, 50}}, {Step::Move, {kBedW + 20, 70}}},
         {{kBedW, 50}, {kBedW, 70}}},
        {"the button up sends nothing",
         {{Step::Move, {10, 10}}, {Step::Press, {20, 20}}, {Step::Release, {20, 20}}, {Step::Move, {30, 30}}},
         {{20, 20}}},
        {"the release point is a target too",
         {{Step::Press, {20, 20}}, {Step::Release, {25, 20}}},
         {{20, 20}, {25, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.log.clear();
        PositionLaserTool tool(bed.view.get());
        for (const Step &s : c.steps) {
            if (s.kind == Step::Press)
                tool.mousePress(s.p);
            else if (s.kind == Step::Move)
                tool.mouseMove(s.p);
            else
                tool.mouseRelease(s.p);
        }
        expectTargets(jogTargets(), c.sent);
    }
}

TEST_F(PositionLaserToolTest, AFailedMoveStillCountsAsSent)
{
    // The driver answers false to the jog but still logs the call. Press, move and release share
    // one point, so a tool that retried after a failure would leave two or three entries instead
    // of one.
    fake.results.insert(QStringLiteral("JogXY"), false);
    PositionLaserTool tool(bed.view.get());
    tool.mousePress({40, 40});
    tool.mouseMove({40, 40});
    tool.mouseRelease({40, 40});
    expectTargets(jogTargets(), {{40, 40}});
    EXPECT_TRUE(logs.contains(QStringLiteral("Cannot SetLaserPosition: Protocol::JogXY failed.")));
}

TEST_F(PositionLaserToolTest, ADragOnTheViewDrivesTheHead)
{
    bed.view->setTool(ToolCatalogue::kPositionLaserId);
    ASSERT_NE(dynamic_cast<PositionLaserTool *>(bed.view->tool.get()), nullptr);
    // Maps a scene point to the nearest whole pixel. The rounding error does not reach the
    // expected targets, because SetUp's 1 mm grid snap pulls the point back to the whole
    // millimetre.
    const auto at = [this](Point2 scene) { return bed.view->viewTransform.map(scene.toQPointF()).toPoint(); };
    const QPoint start = at({50, 60});
    const QPoint outside = at({-20, kBedH + 30});
    QTest::mousePress(bed.view.get(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(bed.view.get(), start);
    QTest::mouseMove(bed.view.get(), outside);
    QTest::mouseMove(bed.view.get(), outside);
    QTest::mouseRelease(bed.view.get(), Qt::LeftButton, Qt::NoModifier, outside);
    // This move comes after the release, at a point different from the last target, so a tool
    // still tracking the pointer would add a third entry.
    QTest::mouseMove(bed.view.get(), start);
    expectTargets(jogTargets(), {{50, 60}, {0, kBedH}});
}
