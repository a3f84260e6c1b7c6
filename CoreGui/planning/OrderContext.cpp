// The ordering driver and its coarse modes: by outermost group, by layer priority and by the
// shapes' own cut order. The score-based mode lives in OrderContextScore.cpp.

#include "planning/OrderContext.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>
#include <QHash>
#include <QMap>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A shape without a setting (never one of the plan's own) ranks after every layer.
constexpr int32_t kNoSettingPriority = std::numeric_limits<int32_t>::max();

Shape *outermostGroup(const Shape *shape)
{
    Shape *group = shape->sourceGroup;
    while (group && group->parent)
        group = group->parent;
    return group;
}

// Gives the distinct values of valueOf over [start, end) the ranks start, start + 1, ... in
// ascending order and writes each shape's rank into its key.
template <typename ValueOf>
void rankByValue(QList<Shape *> &shapes, int start, int end, ValueOf valueOf,
                 const char *missingMessage)
{
    QMap<int32_t, int32_t> rankOf; // sorted by value
    for (int i = start; i < end; ++i)
        rankOf.insert(valueOf(shapes[i]), 0);
    int32_t next = start;
    for (auto it = rankOf.begin(); it != rankOf.end(); ++it)
        it.value() = next++;
    for (int i = start; i < end; ++i) {
        const int32_t value = valueOf(shapes[i]);
        auto it = rankOf.find(value);
        if (it == rankOf.end()) {
            if (missingMessage)
                qWarning().noquote() << missingMessage;
            it = rankOf.insert(value, next++);
        }
        shapes[i]->orderKey = it.value();
    }
}

} // namespace

void OrderContext::addMode(int32_t mode)
{
    if (!modes.contains(mode))
        modes.append(mode);
}

void OrderContext::setGalvo(bool galvo)
{
    weightX = kDefaultWeightX;
    weightY = galvo ? kGalvoWeightY : kDefaultWeightY;
}

void OrderContext::run()
{
    viewDirection = DocumentPrefs::flipForView(direction);
    const Point2 bed = appGlobals.workspace.machineSize;
    farPoint = Point2(bed.x * (viewDirection.x + 0.5f), bed.y * (viewDirection.y + 0.5f));
    if (flags & ByDirection)
        position = farPoint;

    for (Shape *shape : std::as_const(shapes))
        shape->orderKey = 0;

    const int count = static_cast<int>(shapes.size());
    for (int32_t mode : std::as_const(modes)) {
        int l = 0;
        while (l < count) {
            // The run's end is fixed before the mode rewrites its keys; keys after it are
            // never touched, so the next run starts from its own untouched key.
            const int32_t key = shapes[l]->orderKey;
            int j = l + 1;
            while (j < count && shapes[j]->orderKey == key)
                ++j;
            switch (mode) {
            case ByGroup: orderByGroup(l, j); break;
            case ByLayer: OrderByLayer(l, j); break;
            case ByPriority: orderByCutOrder(l, j); break;
            case ByScore: optimizeByScore(l, j); break;
            default: break;
            }
            l = j;
        }
        // Sorted with each key read once beside its shape: comparing through the pointers
        // would reach into every shape again and again on a list of hundreds of thousands.
        std::vector<std::pair<int32_t, Shape *>> keyed;
        keyed.reserve(static_cast<size_t>(shapes.size()));
        for (Shape *shape : std::as_const(shapes))
            keyed.emplace_back(shape->orderKey, shape);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < shapes.size(); ++i)
            shapes[i] = keyed[static_cast<size_t>(i)].second;
        if (progressDialog && progressDialog->wasCanceled())
            return;
    }
}

void OrderContext::orderByGroup(int start, int end)
{
    // Distinct keys in order of first appearance: with equal scores (always, when neither
    // travel nor direction counts) the group order must not depend on pointer values.
    std::vector<Shape *> keys;
    QHash<Shape *, int32_t> rankOf;
    for (int i = start; i < end; ++i) {
        Shape *key = outermostGroup(shapes[i]);
        if (!rankOf.contains(key)) {
            rankOf.insert(key, -1);
            keys.push_back(key);
        }
    }

    const Point2 bed = appGlobals.workspace.machineSize;
    const Point2 bedCentre(bed.x * 0.5f, bed.y * 0.5f);
    std::vector<Point2> centres;
    centres.reserve(keys.size());
    for (Shape *key : keys)
        centres.push_back(key ? key->bounds().center() : bedCentre);

    std::vector<bool> taken(keys.size(), false);
    for (int32_t rank = start; rank < start + static_cast<int32_t>(keys.size()); ++rank) {
        int best = -1;
        float bestScore = 0.0f;
        for (int k = 0; k < static_cast<int>(keys.size()); ++k) {
            if (taken[k])
                continue;
            float score = 0.0f;
            if (flags & ReduceTravel)
                score += weightedDistance(centres[k]);
            if (flags & ByDirection)
                score += band(centres[k]);
            if (best < 0 || score < bestScore) {
                best = k;
                bestScore = score;
            }
        }
        taken[best] = true;
        rankOf[keys[best]] = rank;
        position = centres[best];
    }

    for (int i = start; i < end; ++i) {
        const int32_t rank = rankOf.value(outermostGroup(shapes[i]), -1);
        if (rank < 0) {
            qWarning().noquote() << "Couldn't assign shape order in group - this shouldn't be possible";
            continue;
        }
        shapes[i]->orderKey = rank;
    }
}

void OrderContext::OrderByLayer(int start, int end)
{
    rankByValue(
        shapes, start, end,
        [](const Shape *s) { return s->cutSetting ? s->cutSetting->priority : kNoSettingPriority; },
        "OrderByLayer: found a layer that hasn't been ordered yet - possible?");
}

void OrderContext::orderByCutOrder(int start, int end)
{
    rankByValue(shapes, start, end, [](const Shape *s) { return s->cutOrder; }, nullptr);
}
