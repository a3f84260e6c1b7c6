#pragma once
// The shapes of one pass that are cut with one job-local setting, and which pass shape each
// was derived from. Owned by the CutBuilder; it owns none of the shapes or the setting.

#include <QList>
#include <QMap>

class CutSetting;
class Shape;

struct LayerGroup
{
    CutSetting *setting = nullptr;
    QList<Shape *> shapes; // in the order they were assigned
    bool isLastSubLayer = false;
    QMap<Shape *, Shape *> sourceOfShape; // group shape -> pass shape (itself on the first sub-layer)
    QMap<Shape *, Shape *> shapeOfSource; // pass shape -> group shape
};
