/*
 * Checks how tabs, small stretches left uncut, are turned into gaps in a path, and how a path is
 * perforated. Tab positions first become the cut lengths between gaps, then a plan of cuts, rests
 * and pulses, and finally pieces or one new path; the tests check each stage and then compare the
 * resulting geometry. A tab size of 1 is used throughout, with the gap centred on the tab. Much of
 * the effort goes into gaps that overlap one another or reach past the start of the path, where a
 * cut length turns negative.
 */
#include "document/shapes/PathShape.h"
#include "document/shapes/TabGaps.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using fixtures::polyline;

// The 40 mm square the examples use, starting at the origin, counter-clockwise.
std::unique_ptr<PathShape> square10() { return polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true); }

// A straight open line along x from 0 to length.
std::unique_ptr<PathShape> lineX(float length) { return polyline({{0, 0}, {length, 0}}, false); }

// Adds up the straight distances between end points, which equals the real length here because the
// test paths consist of straight lines.
float chordLength(const PathShape &p)
{
    float sum = 0;
    for (int i = 0; i < p.primCount(); ++i)
        sum += (p.vertexPos(p.prims.at(i).p1) - p.vertexPos(p.prims.at(i).p0)).length();
    return sum;
}

// A stretch along the x axis, in the direction in which it is cut.
struct Span
{
    float from;
    float to;
};

// The x ranges a result along the x axis cuts, one per connected run.
QList<Span> runsAlongX(const PathShape &p)
{
    QList<Span> runs;
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &prim = p.prims.at(i);
        const float a = p.vertexPos(prim.p0).x;
        const float b = p.vertexPos(prim.p1).x;
        if (i > 0 && prim.p0 == p.prims.at(i - 1).p1)
            runs.last().to = b;
        else
            runs.append({a, b});
    }
    // Runs are joined by vertex index, not by position: two stretches that meet at the same x
    // through different vertices stay separate, so a lost connection is noticed.
    return runs;
}

// A failed ASSERT leaves just this helper, and the calling test goes on.
void expectSpans(const QList<Span> &got, const QList<Span> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].from, want[i].from, 1e-4f);
        EXPECT_NEAR(got[i].to, want[i].to, 1e-4f);
    }
}

float planTotal(const QList<TabPlanItem> &plan)
{
    float sum = 0;
    for (const TabPlanItem &i : plan)
        sum += i.length;
    return sum;
}

} // namespace

// N tabs on the path give N + 1 lengths, measured between the gap edges. Tabs at 5 and 12 on a
// line of 20 give 5 - 0.5 = 4.5, then 7 - 1 = 6, then 8 - 0.5 = 7.5. Overlapping gaps show up as a
// negative length: tabs 0.4 apart give 0.4 - 1 = -0.6.
TEST(TabGaps, CutLengthsBetweenTabs)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> path;
        QList<Point2> tabs;
        QList<float> lengths;
    };
    // Tabs are matched to the nearest place on the path and sorted along it. One lying 1.5 off the
    // line is ignored. Past the end, 5 % of the length is allowed, here 1: 21.2 is dropped and
    // 20.4 is kept.
    Case cases[] = {
        {"two tabs on a line", lineX(20), {{5, 0}, {12, 0.3f}}, {4.5f, 6, 7.5f}},
        {"tabs in either order", lineX(20), {{12, 0}, {5, 0}}, {4.5f, 6, 7.5f}},
        {"square, two sides", square10(), {{5, 0}, {10, 5}}, {4.5f, 9, 24.5f}},
        {"a tab on the start", lineX(20), {{0, 0}}, {-0.5f, 19.5f}},
        {"two tabs closer than the width", lineX(20), {{5, 0}, {5.4f, 0}}, {4.5f, -0.6f, 14.1f}},
        {"too far from the line", lineX(20), {{5, 1.5f}}, {20}},
        {"beyond 5 % past the end", lineX(20), {{21.2f, 0}}, {20}},
        {"within 5 % past the end", lineX(20), {{20.4f, 0}}, {19.9f, -0.9f}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.path->tabs1 = c.tabs;
        const QList<float> got = c.path->tabCutLengths(1.0f);
        ASSERT_EQ(got.size(), c.lengths.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.lengths[i], 1e-4f) << i;
    }
}

// The power may come as a fraction or in percent. Values below 1 are taken as they are, values
// from 1 up are divided by 100, so 0.999 stays 0.999 while 1 becomes 0.01.
TEST(TabGaps, TabCutPowerAndPulseWidthNormalisation)
{
    struct Case
    {
        float power;
        float width;
        float wantPower;
        float wantWidth;
        bool on;
    };
    const Case cases[] = {
        {0, 0.05f, 0, 0.05f, false},
        {0.3f, 0.05f, 0.3f, 0.05f, true},
        {0.999f, 0.05f, 0.999f, 0.05f, true},
        {1, 0.05f, 0.01f, 0.05f, true}, // 1 % stays 1 %
        {30, 0.05f, 0.3f, 0.05f, true},
        {100, 0.05f, 1.0f, 0.05f, true},
        {30, 1.0f, 0.3f, 0.5f, true}, // a pulse width of the tab size is halved
        {30, 0.0f, 0.3f, 0.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.power);
        SCOPED_TRACE(c.width);
        const TabPulseSettings s = normalizedTabPulse(1.0f, c.power, c.width);
        EXPECT_FLOAT_EQ(s.power, c.wantPower);
        EXPECT_FLOAT_EQ(s.width, c.wantWidth);
        // Pulses are off when either the power or the pulse width is 0; the gap is then left
        // entirely uncut.
        EXPECT_EQ(s.on, c.on);
    }
}

TEST(TabGaps, PulseTrainsFillEachGapExactly)
{
    struct Case
    {
        const char *name;
        float power;
        float rest;  // full rest length
        float pulse; // full pulse length
    };
    // The pulse width of 0.05 is one period, shared out by the power: at 30 % the pulse takes
    // 0.015 and the rest 0.035.
    const Case cases[] = {
        {"30 %", 30, 0.035f, 0.015f},
        {"1 %", 1, 0.0495f, 0.0005f},
        {"full power: no rests", 100, 0, 0.05f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TabPlanItem> plan =
            tabSplitPlan({4.5f, 9.0f, 24.5f}, true, 1.0f, normalizedTabPulse(1.0f, c.power, 0.05f));
        ASSERT_GE(plan.size(), 4);
        EXPECT_EQ(plan.first(), (TabPlanItem{TabPlanItem::Cut, 4.5f}));
        EXPECT_EQ(plan.last(), (TabPlanItem{TabPlanItem::Cut, 24.5f}));
        // Between the cuts: two trains of exactly the tab size each.
        float train = 0;
        int trains = 0;
        int32_t previousKind = TabPlanItem::Cut;
        // The first and last items are the outer cuts and are left out, so the train before the
        // last cut has to be checked after the loop.
        for (qsizetype i = 1; i + 1 < plan.size(); ++i) {
            const TabPlanItem &item = plan[i];
            EXPECT_GT(item.length, 0.0f);
            if (item.kind == TabPlanItem::Cut) {
                // The lengths passed in hold one cut between the two gaps, the 9.
                EXPECT_FLOAT_EQ(item.length, 9.0f);
                EXPECT_NEAR(train, 1.0f, 1e-5f);
                train = 0;
                ++trains;
                previousKind = TabPlanItem::Cut;
                continue;
            }
            const float full = item.kind == TabPlanItem::Gap ? c.rest : c.pulse;
            // The last item of a train may be cut short so that the train ends exactly at the
            // gap's edge.
            const bool lastOfTrain = plan[i + 1].kind == TabPlanItem::Cut;
            if (!lastOfTrain) {
                EXPECT_FLOAT_EQ(item.length, full);
            } else {
                EXPECT_LE(item.length, full + 1e-6f);
            }
            if (c.rest > 0) {
                // Rest and pulse alternate, each train beginning with a rest.
                EXPECT_NE(item.kind, previousKind);
                if (previousKind == TabPlanItem::Cut) {
                    EXPECT_EQ(item.kind, TabPlanItem::Gap);
                }
            } else {
                EXPECT_EQ(item.kind, TabPlanItem::Pulse);
            }
            previousKind = item.kind;
            train += item.length;
        }
        EXPECT_NEAR(train, 1.0f, 1e-5f);
        EXPECT_EQ(trains, 1); // the cut between the two trains
        // The three cuts add up to 38 and the two gaps to 2, which is the perimeter of the square.
        EXPECT_NEAR(planTotal(plan), 40.0f, 1e-4f);
    }
}

// A negative cut length means that a gap starts before the previous one ended. The plan must
// absorb it by shortening gaps and cuts, since an item without a positive length would move the
// tool backwards or nowhere.
TEST(TabGaps, PlansNeverStepBack)
{
    // With zero power a gap is planned as a single rest.
    const TabPulseSettings off = normalizedTabPulse(1.0f, 0, 0.05f);
    const TabPulseSettings pulses = normalizedTabPulse(1.0f, 30, 0.05f);
    using K = TabPlanItem;
    struct Case
    {
        const char *name;
        QList<float> lengths;
        bool closed;
        TabPulseSettings pulse;
        QList<TabPlanItem> plan; // empty: only the general checks
        float total;
    };
    // On a closed path the part of a gap that crosses the start is taken from the cut at the other
    // end: with -0.5 first, the last cut shrinks from 30.5 to 30. Likewise an overhang of 0.7 at
    // the end shortens the first cut from 4.5 to 3.8. In the merging case the second gap adds 1 -
    // 0.6 = 0.4.
    const Case cases[] = {
        {"open, tab on the start", {-0.5f, 19.5f}, false, off, {{K::Gap, 0.5f}, {K::Cut, 19.5f}}, 20},
        {"closed, tab on the start", {-0.5f, 9, 30.5f}, true, off,
         {{K::Gap, 0.5f}, {K::Cut, 9}, {K::Gap, 1}, {K::Cut, 30}}, 40.5f},
        {"closed, last gap past the end", {4.5f, 35.2f, -0.7f}, true, off,
         {{K::Gap, 0.7f}, {K::Cut, 3.8f}, {K::Gap, 1}, {K::Cut, 35.2f}}, 40.7f},
        {"two tabs merge", {4.5f, -0.6f, 14.1f}, false, off, {{K::Cut, 4.5f}, {K::Gap, 1}, {K::Gap, 0.4f},
         {K::Cut, 14.1f}}, 20},
        {"touching gaps plan no empty cut", {4.5f, 0, 14.5f}, false, off,
         {{K::Cut, 4.5f}, {K::Gap, 1}, {K::Gap, 1}, {K::Cut, 14.5f}}, 21},
        // A gap of 0.02 is shorter than one rest: the rest ends with it, no pulse steps back.
        {"gap shorter than a rest", {4.0f, -0.98f, 5.0f}, false, pulses, {}, 10.02f},
        // The start overlap eats the whole last stretch of a closed path.
        {"closed, the last stretch is covered", {-0.5f, 38.8f, 0.2f}, true, off,
         {{K::Gap, 0.5f}, {K::Cut, 38.8f}, {K::Gap, 1}}, 40.3f},
        // The first gap reaches past the start and the second overlaps it: the second adds
        // only what lies beyond the first.
        {"open, the start gap overlapped by the next", {-0.3f, -0.3f, 18.6f}, false, off,
         {{K::Gap, 0.7f}, {K::Gap, 0.7f}, {K::Cut, 18.6f}}, 20},
        {"closed, the start gap overlapped by the next", {-0.3f, -0.3f, 38.6f}, true, off,
         {{K::Gap, 0.7f}, {K::Gap, 0.7f}, {K::Cut, 38.3f}}, 39.7f},
        {"open, three gaps chained from the start", {-0.4f, -0.6f, -0.6f, 18.6f}, false, off,
         {{K::Gap, 0.6f}, {K::Gap, 0.4f}, {K::Gap, 0.4f}, {K::Cut, 18.6f}}, 20},
        {"open, the start gap overlapped, with pulses", {-0.3f, -0.3f, 18.6f}, false, pulses, {}, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TabPlanItem> plan = tabSplitPlan(c.lengths, c.closed, 1.0f, c.pulse);
        for (const TabPlanItem &item : plan)
            EXPECT_GT(item.length, 0.0f);
        EXPECT_NEAR(planTotal(plan), c.total, 1e-4f);
        // Cases without a listed plan are checked by their total and by the sign of the lengths
        // alone.
        if (!c.plan.isEmpty()) {
            ASSERT_EQ(plan.size(), c.plan.size());
            for (qsizetype i = 0; i < plan.size(); ++i) {
                EXPECT_EQ(plan[i].kind, c.plan[i].kind) << i;
                EXPECT_NEAR(plan[i].length, c.plan[i].length, 1e-4f) << i;
            }
        }
    }
}

TEST(TabGaps, CutLengthIsPathLengthMinusTheGaps)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<PathShape> path;
        QList<Point2> tabs;
        // Overlaps count once and parts beyond an open end do not count: gaps around 5 and 5.4
        // cover 4.5..5.9, which is 1.4, and a tab on the start of a line takes 0.5.
        float uncut; // total length of the merged gaps on the path
    };
    // On the square a gap across the start corner counts in full, because its front half lies on
    // the last side. Tabs at 0.2 and 0.9 cover -0.3..1.4, which is 1.7; on the open line the same
    // pair leaves 1.4 uncut.
    Case cases[] = {
        {"line, two tabs", lineX(20), {{5, 0}, {12, 0}}, 2},
        {"square, three tabs", square10(), {{5, 0}, {10, 5}, {3, 10}}, 3},
        {"square, tab at the start", square10(), {{0, 0}, {10, 5}}, 2},
        {"square, tab across the last corner", square10(), {{0, 0.2f}}, 1},
        {"line, tab at the start", lineX(20), {{0, 0}}, 0.5f},
        {"line, two tabs merging", lineX(20), {{5, 0}, {5.4f, 0}}, 1.4f},
        {"line, tab on a corner of a polyline", polyline({{0, 0}, {10, 0}, {10, 10}}, false), {{10, 0}}, 1},
        // A gap past the start overlapped by the next: one uncut stretch from the start.
        {"line, tab at the start overlapped by the next", lineX(20), {{0.2f, 0}, {0.9f, 0}}, 1.4f},
        {"line, three tabs chained from the start", lineX(20), {{0.9f, 0}, {0.1f, 0}, {0.5f, 0}}, 1.4f},
        {"square, tab at the start overlapped by the next", square10(), {{0.2f, 0}, {0.9f, 0}}, 1.7f},
        {"square, overlapped start gap and one more tab", square10(), {{0, 0}, {0.6f, 0}, {10, 5}}, 2.6f},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.path->tabs1 = c.tabs;
        // A copy of the primitives, to show at the end that building the result did not alter the
        // source.
        const QList<PathPrimitive> before = c.path->prims.items;
        std::unique_ptr<PathShape> gapped(c.path->withTabGaps(1.0f, 0, 0.05f));
        ASSERT_TRUE(gapped);
        EXPECT_NEAR(chordLength(*gapped), chordLength(*c.path) - c.uncut, 1e-4f);
        // The plan behind it never steps back, with or without pulses in the gaps.
        for (float power : {0.0f, 30.0f}) {
            SCOPED_TRACE(power);
            const QList<TabPlanItem> plan = tabSplitPlan(c.path->tabCutLengths(1.0f), c.path->allSubpathsClosed(),
                                                         1.0f, normalizedTabPulse(1.0f, power, 0.05f));
            ASSERT_FALSE(plan.isEmpty());
            for (const TabPlanItem &item : plan)
                EXPECT_GT(item.length, 0.0f);
        }
        EXPECT_EQ(c.path->prims.items, before); // the source keeps its geometry
    }
}

TEST(TabGaps, GapsAndPulsesOnALine)
{
    auto line = lineX(20);
    line->tabs1 = {{5, 0}, {12, 0}};

    const QList<PathShape *> pieces = line->splitAtTabs(1.0f, 0, 0.05f);
    // Two gaps split the line into three cuts with the gaps in between, listed in path order.
    ASSERT_EQ(pieces.size(), 5);
    const bool gap[] = {false, true, false, true, false};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((pieces[i]->tabPiece & PathShape::kTabPiece) != 0, gap[i]);
        // A gap piece has no geometry at all; the tabPiece flag is what tells it apart.
        EXPECT_EQ(pieces[i]->primCount() == 0, gap[i]);
        EXPECT_TRUE(pieces[i]->transform.isIdentity());
        EXPECT_EQ(pieces[i]->cutSetting, nullptr);
    }
    // The caller owns the pieces.
    qDeleteAll(pieces);

    std::unique_ptr<PathShape> plain(line->withTabGaps(1.0f, 0, 0.05f));
    expectSpans(runsAlongX(*plain), {{0, 4.5f}, {5.5f, 11.5f}, {12.5f, 20}});

    // With pulses every cut runs forward, and inside the gaps only pulses fire.
    std::unique_ptr<PathShape> pulsed(line->withTabGaps(1.0f, 30, 0.05f));
    const QList<Span> runs = runsAlongX(*pulsed);
    float inGaps = 0;
    for (const Span &r : runs) {
        EXPECT_GT(r.to, r.from);
        const bool inGap = (r.from >= 4.5f - 1e-4f && r.to <= 5.5f + 1e-4f)
            || (r.from >= 11.5f - 1e-4f && r.to <= 12.5f + 1e-4f);
        if (inGap) {
            // 30 % of the pulse width 0.05.
            EXPECT_NEAR(r.to - r.from, 0.015f, 1e-5f);
            inGaps += r.to - r.from;
        } else {
            EXPECT_TRUE(r.to <= 4.5f + 1e-4f || (r.from >= 5.5f - 1e-4f && r.to <= 11.5f + 1e-4f)
                        || r.from >= 12.5f - 1e-4f);
        }
    }
    // Three cuts, plus 1 / 0.05 = 20 pulses in each of the two gaps.
    EXPECT_EQ(runs.size(), 3 + 2 * 20);
    EXPECT_NEAR(inGaps, 2 * 0.3f, 1e-4f);
    // The cuts are 20 - 2 = 18 long and the pulses add 2 * 20 * 0.015 = 0.6.
    EXPECT_NEAR(chordLength(*pulsed), 18.6f, 1e-3f);
}

TEST(TabGaps, GapOverlappingTheStartGapMergesWithIt)
{
    // The first tab's gap reaches past the start of the line, the next ones overlap it: the
    // line stays uncut from its start to the end of the last of them.
    struct Case
    {
        const char *name;
        QList<Point2> tabs;
        QList<Span> cuts;
    };
    // Tabs at 0.2 and 0.9 leave out -0.3..0.7 and 0.4..1.4, so the first cut begins at 1.4. Adding
    // 0.5 in between leaves that edge where it was.
    const Case cases[] = {
        {"two tabs", {{0.2f, 0}, {0.9f, 0}}, {{1.4f, 20}}},
        {"three tabs", {{0.1f, 0}, {0.5f, 0}, {0.9f, 0}}, {{1.4f, 20}}},
        {"and a tab further on", {{0.2f, 0}, {0.9f, 0}, {10, 0}}, {{1.4f, 9.5f}, {10.5f, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto line = lineX(20);
        line->tabs1 = c.tabs;
        std::unique_ptr<PathShape> plain(line->withTabGaps(1.0f, 0, 0.05f));
        expectSpans(runsAlongX(*plain), c.cuts);

        // With pulses the cuts stay where they were and every pulse lies inside a gap.
        std::unique_ptr<PathShape> pulsed(line->withTabGaps(1.0f, 30, 0.05f));
        QList<Span> cuts;
        for (const Span &r : runsAlongX(*pulsed)) {
            EXPECT_GT(r.to, r.from);
            // Cuts and pulses are told apart by length: a pulse is 0.015 long, while the shortest
            // cut listed is 8.1.
            if (r.to - r.from > 0.015f + 1e-4f)
                cuts.append(r);
            else
                EXPECT_TRUE(std::none_of(c.cuts.begin(), c.cuts.end(), [&](const Span &cut) {
                    // The two stretches overlap by more than the tolerance; merely touching at an
                    // edge is allowed.
                    return r.to > cut.from + 1e-4f && r.from < cut.to - 1e-4f;
                })) << r.from << ".." << r.to;
        }
        expectSpans(cuts, c.cuts);
    }
}

TEST(TabGaps, NoTabsOnThePathGiveNoPieces)
{
    // No tabs, a tab 2 away from the line, and one 1.5 past the end, where 1 is the limit.
    for (QList<Point2> tabs : {QList<Point2>{}, QList<Point2>{{5, 2}}, QList<Point2>{{21.5f, 0}}}) {
        SCOPED_TRACE(tabs.size());
        auto line = lineX(20);
        line->tabs1 = tabs;
        EXPECT_TRUE(line->splitAtTabs(1.0f, 30, 0.05f).isEmpty());
        std::unique_ptr<PathShape> gapped(line->withTabGaps(1.0f, 30, 0.05f));
        // The result is an object without geometry, not a copy of the line, so a caller has to
        // handle the path without tabs itself.
        EXPECT_EQ(gapped->primCount(), 0);
        EXPECT_EQ(gapped->vertCount(), 0);
    }
}

TEST(TabGaps, PerforationTiming)
{
    struct Case
    {
        const char *name;
        float length;
        float on, off, firstOn;
        QList<Span> cuts;
    };
    // With a first cut of 2 the pattern runs 0..2, skips 0.5, then alternates 1 and 0.5 up to 6.5;
    // the remaining 0.5 is a skip. A line of 1.2 begins with the skip, so the cut of 0.8 reaches
    // the end. A line of 0.5 is cut whole.
    const Case cases[] = {
        {"first cut 2, then 1", 7, 1, 0.5f, 2, {{0, 2}, {2.5f, 3.5f}, {4, 5}, {5.5f, 6.5f}}},
        {"no first length: on-length", 4, 1, 0.5f, 0, {{0, 1}, {1.5f, 2.5f}, {3, 4}}},
        {"short path starts with a skip", 1.2f, 1, 0.4f, 0, {{0.4f, 1.2f}}},
        {"shorter than both: cut whole", 0.5f, 1, 0.4f, 0, {{0, 0.5f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto line = lineX(c.length);
        std::unique_ptr<PathShape> dotted(line->perforated(c.on, c.off, c.firstOn));
        expectSpans(runsAlongX(*dotted), c.cuts);
    }
}

TEST(TabGaps, PerforationRunsAcrossCornersAndSkipsEmptySegments)
{
    // The repeated point makes a segment of length 0, which must neither use up any of the pattern
    // nor yield a primitive. The path is 1 + 0 + 1 + 2 = 4 long.
    auto path = polyline({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 3}}, false);
    path->verts[3].c0x = 0.7f; // a power scale riding on the vertex
    std::unique_ptr<PathShape> dotted(path->perforated(1.5f, 1.0f, 0));
    // Cut 0..1.5 over the corner as one run, skip to 2.5, cut the rest.
    ASSERT_EQ(dotted->primCount(), 3);
    // Sharing a vertex is what keeps the cut connected around the corner.
    EXPECT_EQ(dotted->prims.at(0).p1, dotted->prims.at(1).p0);
    // 1.5 along the path is 0.5 up the second side; the skip of 1 then ends at (1, 1.5).
    EXPECT_EQ(dotted->vertexPos(dotted->prims.at(1).p1), Point2(1, 0.5f));
    EXPECT_EQ(dotted->vertexPos(dotted->prims.at(2).p0), Point2(1, 1.5f));
    EXPECT_EQ(dotted->vertexPos(dotted->prims.at(2).p1), Point2(1, 3));
    // New vertices carry the c0x of the walked segment's end vertex.
    EXPECT_EQ(dotted->verts.at(dotted->prims.at(1).p1).c0(), Point2(0.7f, 0));
    // This vertex comes from the last segment, whose end vertex still has the default value, so
    // the 0.7 did not carry over.
    EXPECT_EQ(dotted->verts.at(dotted->prims.at(2).p1).c0(), Point2(1, 0));
}

TEST(TabGaps, PerforatedTabGapsPerforateOnlyTheCuts)
{
    auto line = lineX(10);
    line->tabs1 = {{5, 0}};
    std::unique_ptr<PathShape> r(line->withPerforatedTabGaps(1.0f, 0, 0.05f, 1, 1, 0));
    // The pattern begins anew after the gap: the second cut starts with a full 1 at 5.5. Carried
    // on from the start of the line, it would have cut 6..7 and 8..9.
    expectSpans(runsAlongX(*r), {{0, 1}, {2, 3}, {4, 4.5f}, {5.5f, 6.5f}, {7.5f, 8.5f}, {9.5f, 10}});
}
