#pragma once
// What the two layer-order command tests share: the events an applied order change sends,
// and the priorities of every layer.

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "support/LaserEventRecorder.h"

#include <vector>

namespace cutpriority {

inline const std::vector<testsupport::RecordedEvent> kApplied{{1010, nullptr}, {1015, nullptr}};

// The priority of every layer of both lists, cut layers first.
inline std::vector<int32_t> allPriorities()
{
    std::vector<int32_t> out;
    for (bool image : {false, true}) {
        for (const CutSetting *s : cutLayerList(image))
            out.push_back(s->priority);
    }
    return out;
}

} // namespace cutpriority
