/*
 * Reads and writes a NURBS curve as its degree, its control points and its knots, in that order.
 * The control points go through the shared point list helpers, while the knots are plain numbers
 * handled here.
 */
#include "param/shape/segments/NURBSSegment.h"

#include "param/SeriSteps.h"

#include "SegmentSteps.h"

#include <cstdint>

namespace {

SdkError loadKnots(const SeriObject &obj, std::vector<double> &knots)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray("knots", array);
    if (code != SdkError::Success)
        return code;
    // Reads into a separate vector and moves it over at the end, so a failure partway leaves the
    // old knots whole.
    std::vector<double> read(static_cast<std::size_t>(array.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        code = array.get(i, read[i]);
        if (code != SdkError::Success)
            return code;
    }
    knots = std::move(read);
    return SdkError::Success;
}

SdkError saveKnots(SeriObject &obj, const std::vector<double> &knots)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(knots.size());
    for (double k : knots) {
        const SdkError code = array.add(k);
        if (code != SdkError::Success)
            return code;
    }
    return obj.setSeriArray("knots", std::move(array));
}

} // namespace

SdkError NURBSSegment::load(const SeriObject &obj)
{
    // The degree is stored as 64 bits, so it passes through deg and reaches the member only after
    // a successful read.
    std::uint64_t deg = degree;
    return SeriLoadSteps(obj)
        .run([&] {
            const SdkError code = obj.get("degree", deg);
            if (code == SdkError::Success)
                degree = static_cast<std::size_t>(deg);
            return code;
        })
        .run([&] { return segments::loadPointList(obj, "controlPoints", controlPoints); })
        .run([&] { return loadKnots(obj, knots); })
        .result();
}

SdkError NURBSSegment::save(SeriObject &obj) const
{
    const SdkError code = SegmentBase::save(obj);
    if (code != SdkError::Success)
        return code;
    return SeriSaveSteps(obj)
        .value("degree", static_cast<std::uint64_t>(degree))
        .run([&] { return segments::savePointList(obj, "controlPoints", controlPoints); })
        .run([&] { return saveKnots(obj, knots); })
        .result();
}
