/*
 * Counts the shapes on each layer, puts the used layers in cutting order and looks after the
 * per-run Z steps. The counting walk writes countedUse, and recountLayerUse copies it to useCount,
 * which the ordering and the Z-step functions read. So useCount must be up to date before they are
 * called. Ordering writes the new priorities into the layers themselves.
 */
#include "document/CutLayerUse.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>

#include <algorithm>

namespace {

// Groups are entered recursively and a group's own layer is not counted, only those of the shapes
// inside it.
void countShapes(const Shape *first)
{
    for (const Shape *s = first; s; s = s->nextShape()) {
        const int kind = s->kind();
        if (kind == ShapeKind::Group)
            countShapes(static_cast<const GroupShape *>(s)->firstChild());
        // An array's copies are drawn from its source, which is counted where it stands.
        else if (kind == ShapeKind::Array)
            continue;
        else if (s->cutSetting)
            ++s->cutSetting->countedUse;
    }
}

} // namespace

void countLayerUse(const LaserDocument *document)
{
    // The walk only increments, so both lists have to be zeroed first or the counts would add up
    // over calls.
    for (CutSetting *layer : appGlobals.cutLayers)
        layer->countedUse = 0;
    for (CutSetting *layer : appGlobals.toolLayers)
        layer->countedUse = 0;
    if (document)
        countShapes(document->firstShape());
}

void recountLayerUse(const LaserDocument *document)
{
    if (!document)
        return;
    countLayerUse(document);
    for (CutSetting *layer : appGlobals.cutLayers)
        layer->useCount = layer->countedUse;
    for (CutSetting *layer : appGlobals.toolLayers)
        layer->useCount = layer->countedUse;
}

bool layerOrderLess(const CutSetting *a, const CutSetting *b)
{
    if (a->priority != b->priority)
        return a->priority < b->priority;
    return a->constMainSubLayer().type < b->constMainSubLayer().type;
}

QList<CutSetting *> orderListedLayers(const QList<CutSetting *> &cutLayers,
                                      const QList<CutSetting *> &imageLayers)
{
    QList<CutSetting *> listed;
    int32_t highest = -1;
    for (CutSetting *layer : cutLayers) {
        if (layer->useCount > 0)
            listed << layer;
    }
    for (CutSetting *layer : imageLayers) {
        if (layer->useCount != 0)
            listed << layer;
    }
    // Found before any place is given out, so unplaced layers land behind every placed one.
    // Priorities 2, -1, 0 become 2, 3, 0 here and 1, 2, 0 after the renumbering below.
    for (const CutSetting *layer : std::as_const(listed))
        highest = std::max(highest, layer->priority);

    for (CutSetting *layer : std::as_const(listed)) {
        if (layer->priority == -1)
            layer->priority = ++highest;
    }
    // The earlier layer keeps its place, so a vector layer keeps it over the image layer of its
    // slot: colour layers are collected first.
    for (qsizetype i = 0; i < listed.size(); ++i) {
        for (qsizetype j = i + 1; j < listed.size(); ++j) {
            if (listed[j]->priority == listed[i]->priority) {
                // The new value is above all others, so it cannot clash again. With 1, 1, 0 the
                // second layer gets 2, and after this loop no two priorities are equal.
                listed[j]->priority = ++highest;
                qDebug("Found two cut settings with same priority");
            }
        }
    }
    std::stable_sort(listed.begin(), listed.end(), layerOrderLess);
    for (qsizetype i = 0; i < listed.size(); ++i)
        listed[i]->priority = static_cast<int32_t>(i);
    return listed;
}

int32_t cutLayerIndex(const CutSetting *layer)
{
    // The cut list is searched first. The result does not tell the lists apart: cut layer 3 and
    // image layer 3 both give 3.
    const qsizetype cut = appGlobals.cutLayers.indexOf(layer);
    if (cut >= 0)
        return static_cast<int32_t>(cut);
    return static_cast<int32_t>(appGlobals.toolLayers.indexOf(layer));
}

bool anyLayerRotatesFill()
{
    for (const CutSetting *layer : std::as_const(appGlobals.cutLayers)) {
        if (layer->useCount == 0 || !layer->doOutput)
            continue;
        for (const SubLayer &pass : layer->subLayers) {
            if (pass.type == CutType::Fill && pass.suboutput && pass.autoRotate
                && pass.anglePerPass != 0.0f)
                return true;
        }
    }
    return false;
}

namespace {

template <typename Visit>
bool anyUsedOutputLayer(Visit visit)
{
    bool any = false;
    for (const bool image : {false, true}) {
        for (CutSetting *layer : cutLayerList(image)) {
            // No early exit: visit may change the layer, as advanceZSteps does, so it has to reach
            // every used output layer. It stands last in the condition so that other layers are
            // not touched.
            if (layer->useCount != 0 && layer->doOutput && visit(*layer))
                any = true;
        }
    }
    return any;
}

} // namespace

bool advanceLayerZSteps()
{
    return anyUsedOutputLayer([](CutSetting &layer) { return layer.advanceZSteps(); });
}

bool hasLayerZSteps()
{
    return anyUsedOutputLayer([](CutSetting &layer) {
        return std::any_of(layer.subLayers.cbegin(), layer.subLayers.cend(), [](const SubLayer &s) {
            // The same two tests by which CutSetting::advanceZSteps picks its passes; they have to
            // change together.
            return s.suboutput && s.zPerPass != 0.0f;
        });
    });
}
