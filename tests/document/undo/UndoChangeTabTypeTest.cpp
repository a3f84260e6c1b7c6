/*
 * Switches a list of shapes between manual and automatic tabs, on three paths with one, two and
 * three tabs. The command applies itself in its constructor, so the tests compare the shapes'
 * states and the recorded events right after construction and again after undo and redo. Taking
 * the events also empties the recorder, which ties each comparison to the steps since the previous
 * one.
 */
#include "document/undo/UndoChangeTabType.h"

#include "document/shapes/PathShape.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::RecordedEvent;
using Tabs = QList<Point2>;

const std::vector<RecordedEvent> kTabsChanged{{1023, nullptr}};

// Keeps tabs1 whatever the flag says, so a changed list shows up on an automatic shape too.
struct TabState
{
    bool manual;
    Tabs tabs;
    bool operator==(const TabState &) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages.
void PrintTo(const TabState &t, std::ostream *os)
{
    *os << (t.manual ? "manual" : "automatic") << " with " << t.tabs.size() << " tabs";
}

TabState stateOf(const Shape &s)
{
    return {s.activeTabsManual(), s.tabs1};
}

class UndoChangeTabTypeTest : public ::testing::Test
{
protected:
    // Shape i carries i + 1 tabs of its own.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            shapes.push_back(fixtures::rect(float(20 * i), 0, 10, 10));
            Tabs tabs;
            // Shape 2 starts at x 40 and gets tabs at x 40, 41 and 42. Counts and points differ
            // between shapes, so tabs restored to the wrong shape are noticed.
            for (int t = 0; t <= i; ++t)
                tabs.append(Point2(float(20 * i + t), 0.0f));
            shapes.back()->setTabPoints(tabs, true);
            listed.append(shapes.back().get());
        }
    }
    std::vector<TabState> states() const
    {
        std::vector<TabState> out;
        for (const auto &s : shapes)
            out.push_back(stateOf(*s));
        return out;
    }

    // Owns the shapes; `listed` holds plain pointers to them in the same order, and its first
    // entry is the one whose type decides.
    std::vector<std::unique_ptr<PathShape>> shapes;
    QList<Shape *> listed;
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoChangeTabTypeTest, TheFirstShapesTypeDecidesWhetherAnythingChanges)
{
    struct Case
    {
        const char *what;
        bool firstManual;
        bool automatic;
    };
    const Case cases[] = {
        {"manual to manual", true, false},
        {"automatic to automatic", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shapes[0]->setTabsAutomatic(!c.firstManual);
        // The others have the other type; they are left alone as well.
        for (size_t i = 1; i < shapes.size(); ++i)
            shapes[i]->setTabsAutomatic(c.firstManual);
        const std::vector<TabState> before = states();
        recorder.take();

        // In the first case shape 0 is manual, shapes 1 and 2 are automatic, and manual is asked
        // for. The match on shape 0 is enough to make the constructor, undo and redo do nothing.
        UndoChangeTabType cmd(listed, c.automatic);
        EXPECT_EQ(cmd.name(), "Change tab type");
        EXPECT_EQ(states(), before);
        cmd.undo();
        EXPECT_EQ(states(), before);
        cmd.redo();
        EXPECT_EQ(states(), before);
        EXPECT_TRUE(recorder.take().empty());
    }
}

TEST_F(UndoChangeTabTypeTest, UndoOfAutomaticBringsBackEachShapesManualTabs)
{
    const std::vector<TabState> manual = states();

    UndoChangeTabType cmd(listed, true);
    EXPECT_EQ(recorder.take(), kTabsChanged);
    for (const auto &s : shapes)
        EXPECT_FALSE(s->activeTabsManual());
    // Automatic tabs are generated into the same list.
    for (const auto &s : shapes)
        s->tabs1 = {Point2(99.0f, 99.0f)};

    // The first undo has to replace the 99, 99 tabs with the saved ones; the second round catches
    // a redo that spoils what was saved.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cmd.undo();
        EXPECT_EQ(states(), manual);
        EXPECT_EQ(recorder.take(), kTabsChanged);
        cmd.redo();
        for (const auto &s : shapes)
            EXPECT_FALSE(s->activeTabsManual());
        EXPECT_EQ(recorder.take(), kTabsChanged);
    }
}

TEST_F(UndoChangeTabTypeTest, UndoOfManualSwitchesBackToAutomatic)
{
    for (const auto &s : shapes)
        s->setTabsAutomatic(true);
    const std::vector<TabState> automatic = states();
    recorder.take();

    UndoChangeTabType cmd(listed, false);
    EXPECT_EQ(recorder.take(), kTabsChanged);
    for (const auto &s : shapes)
        EXPECT_TRUE(s->activeTabsManual());

    cmd.undo();
    EXPECT_EQ(states(), automatic);
    EXPECT_EQ(recorder.take(), kTabsChanged);
}

// A layer without shapes hands over an empty list.
TEST_F(UndoChangeTabTypeTest, EmptyListChangesAndSendsNothing)
{
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        UndoChangeTabType cmd({}, automatic);
        cmd.undo();
        cmd.redo();
        // With no shapes there is no first one to read a type from, so this also covers that
        // lookup.
        EXPECT_TRUE(recorder.take().empty());
    }
}
