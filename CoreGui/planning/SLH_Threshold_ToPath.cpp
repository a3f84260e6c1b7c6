#include "planning/SLH_Threshold_ToPath.h"

#include "document/shapes/PathShape.h"
#include "planning/RasterScanner.h"

#include <limits>
#include <new>

namespace {

// An alpha sample below this lies outside the picture and never burns.
constexpr uint8_t kMaskOpaque = 128;
constexpr float kRunPower = 1.0f;

} // namespace

void SLH_Threshold_ToPath::handleLine(int, const uint8_t *values, const uint8_t *mask, int first, int end,
                                      const double startPoint[2], const double endPoint[2])
{
    if (end <= first || first < 0)
        return;

    const double count = static_cast<double>(end - first);
    const double stepX = (endPoint[0] - startPoint[0]) / count;
    const double stepY = (endPoint[1] - startPoint[1]) / count;
    auto centre = [&](int k) {
        const double t = static_cast<double>(k - first);
        return Point2(static_cast<float>(startPoint[0] + stepX * 0.5 + stepX * t),
                      static_cast<float>(startPoint[1] + stepY * 0.5 + stepY * t));
    };
    auto isOn = [&](int k) {
        if (mask && mask[k] < kMaskOpaque)
            return false;
        return (values[k] >= threshold) == invert;
    };

    if (output) {
        const int step = reversed ? -1 : 1;
        const int begin = reversed ? end - 1 : first;
        const int stop = reversed ? first - 1 : end;
        int runStart = -1;
        for (int k = begin; k != stop; k += step) {
            const bool on = isOn(k);
            if (on && runStart < 0)
                runStart = k;
            if (runStart >= 0 && (!on || k + step == stop)) {
                // Primitives index their vertices in 32 bits; a path past that is out of room.
                if (output->verts.size() > std::numeric_limits<int32_t>::max() - 2)
                    throw std::bad_alloc();
                const int runEnd = on ? k : k - step;
                RasterScanner::appendOutputStretch(*output, centre(runStart), centre(runEnd), kRunPower, false);
                runStart = -1;
            }
        }
    }

    if (bidirectional)
        reversed = !reversed;
}
