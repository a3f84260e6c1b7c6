#pragma once
// Layers and shapes the shape-to-bitmap renderer tests draw: a layer of given sub-layer types
// and priority, a path put on a layer, and a square ring (one path, two loops).

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"

#include <initializer_list>
#include <memory>

namespace bitmapscene {

struct Layer
{
    Layer(std::initializer_list<int32_t> types, int32_t priority)
    {
        setting.subLayers.clear();
        for (int32_t t : types) {
            SubLayer sub;
            sub.type = t;
            setting.subLayers.append(sub);
        }
        setting.priority = priority;
    }
    CutSetting setting;
};

inline std::unique_ptr<PathShape> on(std::unique_ptr<PathShape> p, CutSetting *layer)
{
    p->cutSetting = layer;
    p->markContentChanged();
    return p;
}

inline std::unique_ptr<PathShape> ring(float x, float y, float outer, float inner, CutSetting *layer)
{
    auto p = fixtures::rect(x, y, outer, outer);
    const float m = (outer - inner) / 2;
    p->appendPath(*fixtures::rect(x + m, y + m, inner, inner));
    return on(std::move(p), layer);
}

} // namespace bitmapscene
