/*
 * Keeps a sliding window of tag corner positions and averages them on demand. Each frame is
 * stamped by the clock, the oldest frame times beyond the history length are dropped together with
 * their samples, and then the new samples are appended. Averages are computed when asked for and
 * cached until a corner's samples change. The public methods of VisionMarkers take the mutex,
 * while expireLocked and the MarkerTrack methods rely on the caller holding it.
 */
#include "ui/camera/VisionMarkers.h"

void MarkerTrack::addSamples(int64_t time, const std::vector<cv::Point2f> &points)
{
    // Stops at the shorter of the two lists, so points beyond the fourth are ignored.
    for (size_t c = 0; c < corners.size() && c < points.size(); ++c) {
        corners[c].samples.push_back({time, points[c].x, points[c].y});
        corners[c].averageDirty = true;
    }
    if (time > newest)
        newest = time;
}

std::vector<cv::Point2f> MarkerTrack::averagedCorners()
{
    std::vector<cv::Point2f> out;
    out.reserve(corners.size());
    for (Corner &corner : corners) {
        if (corner.averageDirty) {
            double sx = 0.0, sy = 0.0;
            for (const MarkerSample &s : corner.samples) {
                sx += s.x;
                sy += s.y;
            }
            const double n = double(corner.samples.size());
            // A corner without samples averages to (0, 0) instead of dividing by zero.
            corner.average = n > 0 ? cv::Point2f(float(sx / n), float(sy / n)) : cv::Point2f(0, 0);
            corner.averageDirty = false;
        }
        out.push_back(corner.average);
    }
    return out;
}

VisionMarkers::VisionMarkers(const MillisecondClock *c) : clock(c ? c : &ownClock) {}

void VisionMarkers::addFrame(const MarkerCorners &corners, const std::vector<int> &frameIds)
{
    const int64_t time = clock->nowMs();
    const int keep = historyLength.load();
    std::lock_guard<std::mutex> lock(mutex);
    if (corners.size() != frameIds.size())
        return;
    frameTimes.push_back(time);
    // With a history of 8, the ninth frame removes the first frame's time and the samples up to
    // that time. This happens before the new samples are added, so they can't be caught by it.
    while (int(frameTimes.size()) > keep) {
        expireLocked(frameTimes.front());
        frameTimes.pop_front();
    }
    for (size_t i = 0; i < frameIds.size(); ++i) {
        if (corners[i].size() < 4)
            continue;
        const int id = frameIds[i];
        auto it = tracks.find(id);
        if (it != tracks.end()) {
            // An id found twice in one frame adds both detections to the same track.
            it->second.addSamples(time, corners[i]);
        } else if (acceptNew.load()) {
            MarkerTrack &track = tracks.emplace(id, MarkerTrack(id)).first->second;
            track.addSamples(time, corners[i]);
            // An id is listed only together with its new track, so looking up tracks by the
            // entries of ids finds existing ones.
            ids.push_back(id);
        }
    }
}

void VisionMarkers::expireUpTo(int64_t time)
{
    std::lock_guard<std::mutex> lock(mutex);
    expireLocked(time);
}

void VisionMarkers::expireLocked(int64_t time)
{
    // Samples are in order of time, so each corner is trimmed from the front until the first later
    // sample.
    for (int id : ids) {
        for (MarkerTrack::Corner &corner : tracks[id].corners) {
            while (!corner.samples.empty() && corner.samples.front().time <= time) {
                corner.samples.pop_front();
                corner.averageDirty = true;
            }
        }
    }
}

void VisionMarkers::averagedMarkers(std::map<int, std::vector<cv::Point2f>> &out)
{
    std::lock_guard<std::mutex> lock(mutex);
    out.clear();
    for (int id : ids) {
        MarkerTrack &track = tracks[id];
        out[id] = track.hasSamples() ? track.averagedCorners() : std::vector<cv::Point2f>();
    }
}

void VisionMarkers::clear()
{
    // The ids and frame times are kept; tracks without samples are skipped when painting and
    // reported as empty lists.
    std::lock_guard<std::mutex> lock(mutex);
    for (auto &entry : tracks)
        for (MarkerTrack::Corner &corner : entry.second.corners)
            corner.samples.clear();
}
