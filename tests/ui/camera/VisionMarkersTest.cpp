// The marker history on a hand-set clock: the frame window (history 1, a tag seen once in
// eight, a lowered history, frames sharing a millisecond, mismatched counts, a wall clock set
// back an hour), the averages and their cache, clear keeping the tracks, the id font, and the
// two overlay layers painted (the markers kept as a screenshot).
#include "ui/camera/GridcrossInteractionLayer.h"
#include "ui/camera/VisionMarkersInteractionLayer.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <set>
#include <string>

namespace {

// Time stands still until a test changes a field, and the two readings move independently, so wall
// time can jump back while nowMs keeps rising.
class HandClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return ms; }
    int64_t secondsSinceEpoch() const override { return wallSeconds; }
    int64_t ms = 5000;
    int64_t wallSeconds = 1800000000;
};

// Exposes what the overlay decides from: whether a tag was seen in the newest frame.
class ProbedMarkers : public VisionMarkersInteractionLayer
{
public:
    using VisionMarkersInteractionLayer::VisionMarkersInteractionLayer;
    // Looks the id up with count before tracks[id], because operator[] on a missing id would
    // insert an empty track and change the state under test. It takes the layer's mutex itself, so
    // the caller must not already hold it.
    bool current(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !frameTimes.empty() && tracks.count(id) && tracks[id].newest == frameTimes.back();
    }
    size_t frames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frameTimes.size();
    }
};

// Tag `id` in frame `n`: a 20-pixel square that moves one pixel right per frame.
std::vector<cv::Point2f> square(int id, int n)
{
    // Tag 7 in frame 4 starts at x = 7 * 30 + 4 = 214. The corners run clockwise on screen from
    // the top left, so corner 2 is the bottom right at y = 30.
    const float x = float(id * 30 + n), y = 10.0f;
    return {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
}

struct Frame
{
    // One addFrame call together with what changes just before it. With advanceMs 0 the frame gets
    // the same time stamp as the one before it.
    std::vector<int> ids;
    int advanceMs = 1;
    int history = 0;           // set before the frame when not 0
    bool extraCorners = false; // one corner list more than ids
    bool wallBackHour = false; // the wall clock goes back an hour before the frame
};

struct HistoryCase
{
    const char *name;
    std::vector<Frame> frames;
    std::set<int> averaged; // ids with samples after the last frame
    std::set<int> current;  // of those, the ones seen in the newest frame
    size_t frameCount;
};

// Tag 5 appears only in the first frame, tag 6 in that frame and in the `newer` ones after it. No
// history is set, so the layer's default window of eight applies: with 7 newer frames tag 5 is
// still inside, with 8 it has dropped out. The wall clock jump, if asked for, comes before the
// fourth frame.
std::vector<Frame> onceInEight(int newer, bool wallBack)
{
    std::vector<Frame> out{{{5, 6}}};
    for (int i = 0; i < newer; ++i)
        out.push_back({{6}, 1, 0, false, wallBack && i == 2});
    return out;
}

// Twenty frames with tags 100 to 119 fit in a history of 32. The last frame lowers it to 4, which
// must drop 17 frames in one call and leave 117, 118, 119 and 200.
std::vector<Frame> loweredHistory()
{
    std::vector<Frame> out;
    for (int i = 0; i < 20; ++i)
        out.push_back({{100 + i}, 1, i == 0 ? 32 : 0});
    out.push_back({{200}, 1, 4});
    return out;
}

// In the shared-millisecond row, tags 1 and 2 are both stamped 5001 and tag 3 is stamped 5002.
// With a history of 2 the third frame pushes one entry out, and expiring by time then removes the
// samples of both older tags, although two frame times remain.
const HistoryCase kHistoryCases[] = {
    {"HistoryOneKeepsLatest", {{{1, 2}, 1, 1}, {{2, 3}}}, {2, 3}, {2, 3}, 1},
    {"SeenOnceInEightIsDimmed", onceInEight(7, false), {5, 6}, {6}, 8},
    {"SeenOnceExpiresAfterEightNewer", onceInEight(8, false), {6}, {6}, 8},
    {"WallClockBackAnHourSameWindow", onceInEight(7, true), {5, 6}, {6}, 8},
    {"WallClockBackAnHourStillExpires", onceInEight(8, true), {6}, {6}, 8},
    {"LoweredHistoryExpiresSurplusAtOnce", loweredHistory(), {117, 118, 119, 200}, {200}, 4},
    {"FramesInOneMillisecondExpireTogether", {{{1}, 1, 2}, {{2}, 0}, {{3}, 1}}, {3}, {3}, 2},
    {"MismatchedCountsIgnoredWhole", {{{1}, 1, 1}, {{2}, 1, 0, true}}, {1}, {1}, 1},
};

void PrintTo(const HistoryCase &c, std::ostream *os) { *os << c.name; }

class MarkerHistory : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(MarkerHistory, KeepsTheFrameWindow)
{
    const HistoryCase &c = GetParam();
    HandClock clock;
    ProbedMarkers markers(&clock);
    int n = 0;
    for (const Frame &f : c.frames) {
        // The clock and the history change before addFrame, so a new history already limits the
        // frame it arrives with. The first frame of a row that advances by 1 is stamped 5001.
        clock.ms += f.advanceMs;
        if (f.wallBackHour)
            clock.wallSeconds -= 3600;
        if (f.history)
            markers.historyLength = f.history;
        MarkerCorners corners;
        for (int id : f.ids)
            corners.push_back(square(id, n));
        // Two corner lists for one id cannot be paired up. The frame must then leave no trace,
        // neither samples nor a frame time, so the earlier tag still counts as current.
        if (f.extraCorners)
            corners.push_back(square(99, n));
        markers.addFrame(corners, f.ids);
        ++n;
    }
    std::map<int, std::vector<cv::Point2f>> averaged;
    markers.averagedMarkers(averaged);
    std::set<int> withSamples, current;
    for (const auto &[id, corners] : averaged) {
        // A track whose samples have all expired still comes back, with an empty corner list. Such
        // ids are left out, so the comparison covers only tags that have a position.
        if (corners.empty())
            continue;
        EXPECT_EQ(corners.size(), 4u) << id;
        withSamples.insert(id);
        if (markers.current(id))
            current.insert(id);
    }
    EXPECT_EQ(withSamples, c.averaged);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(markers.frames(), c.frameCount);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkerHistory, ::testing::ValuesIn(kHistoryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MarkerAverages, MeanOfTheWindowRecomputedOnlyAfterChange)
{
    HandClock clock;
    VisionMarkers markers(&clock);
    markers.historyLength = 2;
    // The frames are stamped 5010, 5020 and 5030, and corner 0 of tag 7 lies at x = 210, 214 and
    // 218.
    for (int n = 0; n < 3; ++n) {
        clock.ms += 10;
        markers.addFrame({square(7, n * 4)}, {7});
    }
    std::map<int, std::vector<cv::Point2f>> out{{99, {}}};
    markers.averagedMarkers(out);
    ASSERT_EQ(out.size(), 1u) << "the map is refilled, not added to";
    // Frames 1 and 2 remain: x of corner 0 is 210 + 4 and 210 + 8.
    EXPECT_FLOAT_EQ(out[7][0].x, 216.0f);
    EXPECT_FLOAT_EQ(out[7][2].y, 30.0f);
    // The limit is inclusive: expiring up to 5020 removes the sample stamped 5020 and leaves only
    // 218. A cached average that was not refreshed would still give 216 here.
    markers.expireUpTo(clock.ms - 10);
    markers.averagedMarkers(out);
    EXPECT_FLOAT_EQ(out[7][0].x, 218.0f);
}

TEST(MarkerAverages, ClearKeepsTracksAndNewIdsNeedAcceptNew)
{
    HandClock clock;
    VisionMarkers markers(&clock);
    markers.addFrame({square(3, 0)}, {3});
    markers.clear();
    std::map<int, std::vector<cv::Point2f>> out;
    markers.averagedMarkers(out);
    ASSERT_EQ(out.count(3), 1u);
    EXPECT_TRUE(out[3].empty());

    // Tag 3 still has its emptied track and so is accepted, while tag 4 would need a new one. The
    // expected 91 is 3 * 30 + 1, with no share of the cleared sample at 90.
    markers.acceptNew = false;
    clock.ms += 1;
    markers.addFrame({square(3, 1), square(4, 1)}, {3, 4});
    markers.averagedMarkers(out);
    EXPECT_EQ(out.size(), 1u) << "a new id is not taken in while acceptNew is off";
    EXPECT_FLOAT_EQ(out[3][0].x, 91.0f) << "detection resumes into the cleared track";
}

TEST(MarkerTrackAverage, CornerWithoutSamplesIsOrigin)
{
    // With no samples there is nothing to divide by, so the average has to be a defined point; a
    // NaN from 0 / 0 would fail the comparison with the origin.
    MarkerTrack track(1);
    const std::vector<cv::Point2f> avg = track.averagedCorners();
    ASSERT_EQ(avg.size(), 4u);
    EXPECT_EQ(avg[3], cv::Point2f(0, 0));
}

TEST(MarkerLabelFont, QuarterOfTheBoxOrTheDefault)
{
    const QFont app = QApplication::font();
    // The division is in whole pixels: 41 / 4 gives 10 and 4 / 4 gives 1. A box of 3 would give 0,
    // which is no valid pixel size in Qt, so the application font stays as it is.
    const struct { int box; int pixelSize; } rows[] = {{3, app.pixelSize()}, {4, 1}, {41, 10}};
    for (const auto &r : rows) {
        const QFont f = VisionMarkersInteractionLayer::labelFont(r.box);
        EXPECT_EQ(f.pixelSize(), r.pixelSize) << r.box;
        if (r.box < 4) {
            EXPECT_EQ(f.pointSizeF(), app.pointSizeF());
        }
    }
}

QImage paintedLayer(BitmapInteractionLayer &layer, const QTransform &t = QTransform())
{
    // The black, opaque background means a pixel that is still pure black was not painted. The
    // painter is ended before the image is handed back.
    QImage img(240, 120, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    layer.paint(t, p);
    p.end();
    return img;
}

TEST(MarkerOverlay, CurrentTagsBrightOlderDimmedExpiredGone)
{
    HandClock clock;
    VisionMarkersInteractionLayer layer(&clock);
    // The three frames are stamped 5000, 5001 and 5002, so a history of 2 drops the first, the
    // only one that held tag 3.
    layer.historyLength = 2;
    const auto box = [](float x) {
        return std::vector<cv::Point2f>{{x, 20}, {x + 60, 20}, {x + 60, 80}, {x, 80}};
    };
    layer.addFrame({box(10), box(90), box(170)}, {1, 2, 3});
    clock.ms += 1;
    layer.addFrame({box(10), box(90)}, {1, 2});
    clock.ms += 1;
    layer.addFrame({box(10)}, {1});
    // Tag 1 is current, 2 seen one frame ago, 3 expired.
    const QImage img = paintedLayer(layer);
    EXPECT_TRUE(img.save(testsupport::screenshotPath("VisionMarkersOverlay.png")));
    // These points are the middle of the top edges of tags 1 and 2, and the fill is sampled near
    // tag 1's corner, away from the id text.
    const QColor brightEdge = img.pixelColor(40, 20), dimEdge = img.pixelColor(120, 20);
    const QColor fill = img.pixelColor(15, 25);
    EXPECT_GT(brightEdge.green(), 240);
    EXPECT_GT(dimEdge.green(), fill.green());
    EXPECT_LT(dimEdge.green(), 140);
    EXPECT_NEAR(fill.green(), 64, 3);
    EXPECT_EQ(img.pixelColor(200, 25), QColor(Qt::black));
    // The id is drawn in white inside the box.
    bool whiteInside = false;
    // The scan stays 10 pixels or more inside tag 1's box, so its edges cannot be hit, and it
    // looks at red because edges and fill are judged by green.
    for (int y = 30; y < 70 && !whiteInside; ++y)
        for (int x = 20; x < 60 && !whiteInside; ++x)
            whiteInside = img.pixelColor(x, y).red() > 100;
    EXPECT_TRUE(whiteInside);

    layer.visible = false;
    EXPECT_EQ(paintedLayer(layer).pixelColor(40, 20), QColor(Qt::black));
    // Visibility is switched on again first, so that the black pixel afterwards can only be due to
    // clear.
    layer.visible = true;
    layer.clear();
    EXPECT_EQ(paintedLayer(layer).pixelColor(40, 20), QColor(Qt::black));
}

TEST(GridcrossOverlay, TwoLinesFromFourPoints)
{
    GridcrossInteractionLayer cross;
    // Three points are one short of two lines, so nothing may be painted, not even at (120, 60) on
    // the line the first two would form.
    cross.points = {{20, 60}, {220, 60}, {120, 10}};
    EXPECT_EQ(paintedLayer(cross).pixelColor(120, 60), QColor(Qt::black));
    cross.points.append(QPointF(120, 110));
    cross.points.append(QPointF(0, 0)); // ignored
    // Moved down by 5, the first line runs along y = 65 and the second from (120, 15) to (120,
    // 115). The two bright samples lie on one line each, away from the crossing.
    const QTransform shift = QTransform::fromTranslate(0, 5);
    const QImage img = paintedLayer(cross, shift);
    EXPECT_GT(img.pixelColor(60, 65).green(), 150);
    EXPECT_GT(img.pixelColor(120, 40).green(), 150);
    EXPECT_EQ(img.pixelColor(60, 60), QColor(Qt::black)) << "points go through imageToWidget";
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::black));
}

} // namespace
