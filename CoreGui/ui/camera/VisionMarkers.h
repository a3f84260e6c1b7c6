#pragma once
// The tag detections of the most recent camera frames, per tag id, and the averages of their
// corners, which smooth the jitter of single detections. Frames are added on a frame job's
// thread while the GUI thread averages, clears and paints; one mutex guards everything.
// Samples are stamped with a monotonic clock, so a wall clock set back leaves the history
// window as it was.

#include "core/MillisecondClock.h"

#include <opencv2/core/types.hpp>


#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

struct MarkerSample
{
    int64_t time = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// One tag id: four corners in the detector's corner order, each with its samples (oldest
// first) and a cached average.
class MarkerTrack
{
public:
    struct Corner
    {
        std::deque<MarkerSample> samples;
        bool averageDirty = true;
        cv::Point2f average;
    };

    explicit MarkerTrack(int tagId = 0) : id(tagId) {}

    // Appends one sample per corner; `corners` holds at least four points.
    void addSamples(int64_t time, const std::vector<cv::Point2f> &corners);
    // Always four points: the mean of each corner's samples, (0, 0) for a corner without any.
    std::vector<cv::Point2f> averagedCorners();
    bool hasSamples() const { return !corners[0].samples.empty(); }

    int id = 0;
    std::array<Corner, 4> corners;
    int64_t newest = 0;
};

using MarkerCorners = std::vector<std::vector<cv::Point2f>>;

class VisionMarkers
{
public:
    static constexpr int kDefaultHistory = 8;

    // Without a clock the markers keep a monotonic one of their own; a given one outlives them.
    explicit VisionMarkers(const MillisecondClock *clock = nullptr);
    virtual ~VisionMarkers() = default;
    VisionMarkers(const VisionMarkers &) = delete;
    VisionMarkers &operator=(const VisionMarkers &) = delete;

    // One frame's detections: a four-point list per detection and the matching ids. A frame
    // whose counts differ is dropped whole, its time too.
    void addFrame(const MarkerCorners &corners, const std::vector<int> &ids);
    // Id -> four averaged corners, ordered by id; an id whose samples have expired maps to an
    // empty list.
    void averagedMarkers(std::map<int, std::vector<cv::Point2f>> &out);
    // Drops every sample; the tracks stay, and detection resumes into them.
    void clear();
    // Drops the samples not later than `time`.
    void expireUpTo(int64_t time);

    // Number of frames kept; written on the GUI thread, read by addFrame on the job's thread.
    std::atomic<int> historyLength{kDefaultHistory};
    // Whether ids seen for the first time get a track.
    std::atomic<bool> acceptNew{true};

protected:
    // expireUpTo with the mutex already held.
    void expireLocked(int64_t time);

    std::mutex mutex;
    std::vector<int> ids;
    std::map<int, MarkerTrack> tracks;
    std::deque<int64_t> frameTimes;

private:
    MillisecondClock ownClock;
    const MillisecondClock *clock;
};
