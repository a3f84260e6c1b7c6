// The laser status line's text: the state, progress and times it shows, and its tags.

#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(LaserStatus, ShowsTheStateTimesAndTags)
{
    struct Case
    {
        const char *what;
        std::function<void(LaserStatus &)> set;
        const char *text;
    };
    const Case cases[] = {
        {"new", [](LaserStatus &) {}, "Disconnected"},
        {"times hidden while disconnected", [](LaserStatus &s) { s.setTimes(5, 10); },
         "Disconnected"},
        {"ready after a job", [](LaserStatus &s) { s.setState(1); s.setTimes(65, 3725); },
         "Ready  0:01:05 / 1:02:05"},
        {"busy half way",
         [](LaserStatus &s) { s.setState(2); s.setProgress(0.5f); s.setTimes(30, 60); },
         "Busy  50%  0:00:30 / 0:01:00"},
        {"progress above 1 is full",
         [](LaserStatus &s) { s.setState(2); s.setProgress(1.5f); }, "Busy  100%"},
        {"untimed run", [](LaserStatus &s) { s.setState(3); s.setTimes(-1, -1); }, "Running"},
        {"state out of range ignored", [](LaserStatus &s) { s.setState(1); s.setState(7); },
         "Ready"},
        {"all tags",
         [](LaserStatus &s) {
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
        LaserStatus s;
        c.set(s);
        EXPECT_EQ(s.text(), QString::fromLatin1(c.text));
    }
}

} // namespace
