// The laser status line's text: the state, progress and times it shows, and its tags.

#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(LaserStatus, ShowsTheStateTimesAndTags)
{
    // The text is compared whole, so a case also fixes the order of the parts and the two spaces
    // between them.
    struct Case
    {
        const char *what;
        std::function<void(LaserStatus &)> set;
        const char *text;
    };
    // Times are seconds shown as h:mm:ss with the fraction cut, not rounded: 3725 is 1 hour, 2
    // minutes and 5 seconds, so 1:02:05, and 76.6 gives 0:01:16. A negative time or alarm number
    // means there is none to show. States 8 and -1 are refused and leave the earlier "Ready" in
    // place.
    const Case cases[] = {
        {"new", [](LaserStatus &) {}, "Disconnected"},
        {"times hidden while disconnected", [](LaserStatus &s) { s.setTimes(5, 10); },
         "Disconnected"},
        {"ready after a job", [](LaserStatus &s) { s.setState(1); s.setTimes(65, 3725); },
         "Ready  0:01:05 / 1:02:05"},
        {"busy half way",
         [](LaserStatus &s) { s.setState(2); s.setProgress(0.5f); s.setTimes(30, 60); },
         "Busy  50%  0:00:30 / 0:01:00"},
        {"whole seconds, as the preview gives its times",
         [](LaserStatus &s) { s.setState(2); s.setProgress(0.5f); s.setTimes(29.9f, 76.6f); },
         "Busy  50%  0:00:29 / 0:01:16"},
        {"progress above 1 is full",
         [](LaserStatus &s) { s.setState(2); s.setProgress(1.5f); }, "Busy  100%"},
        {"untimed run", [](LaserStatus &s) { s.setState(3); s.setTimes(-1, -1); }, "Running"},
        {"paused half way keeps progress and times",
         [](LaserStatus &s) { s.setState(6); s.setProgress(0.5f); s.setTimes(30, 60); },
         "Paused  50%  0:00:30 / 0:01:00"},
        {"paused loop without progress or time", [](LaserStatus &s) { s.setState(6); }, "Paused"},
        {"state out of range ignored", [](LaserStatus &s) { s.setState(1); s.setState(8); s.setState(-1); },
         "Ready"},
        {"a link that waits for its controller", [](LaserStatus &s) { s.setState(7); s.setTimes(5, 10); },
         "Waiting for controller"},
        {"locked with its alarm", [](LaserStatus &s) { s.setState(4); s.setAlarmCode(3); }, "Locked (alarm 3)"},
        {"locked without an alarm number", [](LaserStatus &s) { s.setState(4); s.setAlarmCode(-1); }, "Locked"},
        {"locked keeps the last job's times, not its progress",
         [](LaserStatus &s) { s.setState(4); s.setProgress(0.5f); s.setTimes(44, 60); },
         "Locked  0:00:44 / 0:01:00"},
        {"the alarm number belongs to Locked alone",
         [](LaserStatus &s) { s.setAlarmCode(9); s.setState(5); }, "Not answering"},
        {"all tags",
         [](LaserStatus &s) {
             // The tags follow the state in the order feeder, auto feed, print and cut. They show
             // even while disconnected, unlike the times.
             s.setFeederEnabled(true);
             s.setAutoFeed(true);
             s.setPrintAndCut(true, false);
         },
         "Disconnected  Feeder  Auto Feed  Print and Cut"},
        {"scaled print and cut", [](LaserStatus &s) { s.setPrintAndCut(true, true); },
         "Disconnected  Print and Cut (scaled)"},
        {"scaled without print and cut", [](LaserStatus &s) { s.setPrintAndCut(false, true); },
         "Disconnected"},
        {"mirror on clears print and cut",
         [](LaserStatus &s) { s.setPrintAndCut(true, true); s.setMirrored(true); },
         "Disconnected  Mirrored"},
        {"mirror off leaves print and cut",
         [](LaserStatus &s) { s.setPrintAndCut(true, false); s.setMirrored(false); },
         "Disconnected  Print and Cut"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so nothing set earlier carries over; it starts disconnected,
        // which is why the cases that set only tags begin with that word.
        LaserStatus s;
        c.set(s);
        EXPECT_EQ(s.text(), QString::fromLatin1(c.text));
    }
}

// The colour says what the operator has to do: a controller that must be unlocked or that
// does not answer is painted in the warning colour, never like one waiting for work.
TEST(LaserStatus, EachStateHasTheToneOfWhatItAsks)
{
    using Tone = LaserStatus::Tone;
    struct Case
    {
        int state;
        Tone tone;
    };
    // Paused shares the tone of a running job, and Waiting that of a missing link.
    const Case cases[] = {
        {LaserStatus::Disconnected, Tone::Offline}, {LaserStatus::Ready, Tone::Good},
        {LaserStatus::Busy, Tone::Working},         {LaserStatus::BusyUntimed, Tone::Working},
        {LaserStatus::Locked, Tone::Warning},       {LaserStatus::NotAnswering, Tone::Warning},
        {LaserStatus::Paused, Tone::Working},       {LaserStatus::Waiting, Tone::Offline},
    };
    LaserStatus s;
    // The reference colour is read from a locked object instead of being written out here, so a
    // new palette does not break the test. The Locked case therefore matches itself, and
    // NotAnswering is the one that proves the colour is shared.
    s.setState(LaserStatus::Locked);
    const QColor warning = s.stateColour();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        s.setState(c.state);
        // setState ignores a value out of its range; without this check the tone and colour of the
        // previous case would be judged instead.
        ASSERT_EQ(s.state(), c.state);
        EXPECT_EQ(s.tone(), c.tone);
        // Compares two truths, so it fails both when a warning tone lacks the colour and when
        // another tone has it. For Ready, both sides must be false.
        EXPECT_EQ(s.stateColour() == warning, c.tone == Tone::Warning) << s.stateColour().name().toStdString();
    }
}

} // namespace
