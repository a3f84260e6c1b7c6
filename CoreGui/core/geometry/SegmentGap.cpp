#include "core/geometry/SegmentGap.h"

#include <cmath>
#include <utility>

namespace {

// Closer than this counts as touching: the gap is 0.
constexpr float kTouchGap = 0.01f;

// Along: the coordinate both ranges are taken on; across: the one the gap is measured in.
struct Seg
{
    float along0, across0, along1, across1;

    bool covers(float v) const { return along0 <= v && v <= along1; }
    bool hasLength() const { return along1 > along0; }
    float acrossAt(float v) const
    {
        return across0 + (across1 - across0) * ((v - along0) / (along1 - along0));
    }
};

Seg ordered(float along0, float across0, float along1, float across1)
{
    if (along0 > along1) {
        std::swap(along0, along1);
        std::swap(across0, across1);
    }
    return {along0, across0, along1, across1};
}

bool gapAlong(const Seg &a, const Seg &b, float *gap)
{
    bool found = false;
    float best = 0.0f;
    auto consider = [&](float value) {
        if (!found || std::fabs(value) < std::fabs(best))
            best = value;
        found = true;
    };
    // a's own ends against b where b's range holds them, and b's ends against a.
    if (b.hasLength()) {
        if (b.covers(a.along0))
            consider(a.across0 - b.acrossAt(a.along0));
        if (b.covers(a.along1))
            consider(a.across1 - b.acrossAt(a.along1));
    }
    if (a.hasLength()) {
        if (a.covers(b.along0))
            consider(a.acrossAt(b.along0) - b.across0);
        if (a.covers(b.along1))
            consider(a.acrossAt(b.along1) - b.across1);
    }
    if (!found || !std::isfinite(best))
        return false;
    *gap = std::fabs(best) < kTouchGap ? 0.0f : best;
    return true;
}

} // namespace

bool segmentGapX(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap)
{
    return gapAlong(ordered(a0.y, a0.x, a1.y, a1.x), ordered(b0.y, b0.x, b1.y, b1.x), gap);
}

bool segmentGapY(Point2 a0, Point2 a1, Point2 b0, Point2 b1, float *gap)
{
    return gapAlong(ordered(a0.x, a0.y, a1.x, a1.y), ordered(b0.x, b0.y, b1.x, b1.y), gap);
}
