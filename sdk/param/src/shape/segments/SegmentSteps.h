#pragma once

// The list steps the segment kinds share: a list is read all or nothing and replaces the
// segment's list only when every entry reads.

#include "param/SeriArray.h"
#include "param/SeriObject.h"
#include "param/shape/PathConcept.h"

#include <vector>

namespace segments {

constexpr std::uint8_t kLoadedPathKind = 1;

// Objects {"x", "y"} read strictly into points of type P.
template <typename P>
SdkError loadPointList(const SeriObject &obj, const char *key, PathConcept<P> &path)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray(key, array);
    if (code != SdkError::Success)
        return code;
    std::vector<P> points(static_cast<std::size_t>(array.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        SeriObject entry(utils::JsonLoad::instance);
        code = array.getSeriObject(i, entry);
        if (code == SdkError::Success)
            code = entry.get("x", points[i].x);
        if (code == SdkError::Success)
            code = entry.get("y", points[i].y);
        if (code != SdkError::Success)
            return code;
    }
    path.points = std::move(points);
    path.type = kLoadedPathKind;
    return SdkError::Success;
}

template <typename P>
SdkError savePointList(SeriObject &obj, const char *key, const PathConcept<P> &path)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(path.points.size());
    for (const P &p : path.points) {
        SeriObject entry(utils::JsonSave::instance);
        SdkError code = entry.set("x", p.x);
        if (code == SdkError::Success)
            code = entry.set("y", p.y);
        if (code == SdkError::Success)
            code = array.addSeriObject(std::move(entry));
        if (code != SdkError::Success)
            return code;
    }
    return obj.setSeriArray(key, std::move(array));
}

} // namespace segments
