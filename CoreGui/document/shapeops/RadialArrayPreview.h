#pragma once
// The working record of the circular array dialog: its settings and the preview copies it
// generates around a centre each time a setting changes. Lives as long as the dialog; owns
// the preview copies until they are handed over or cleared.

#include "core/geometry/Point2.h"

#include <QList>

#include <cstdint>

class Shape;

class RadialArrayPreview
{
public:
    RadialArrayPreview() = default;
    ~RadialArrayPreview();

    RadialArrayPreview(const RadialArrayPreview &) = delete;
    RadialArrayPreview &operator=(const RadialArrayPreview &) = delete;

    // Replaces previewCopies with copies generated from the settings. Over a full circle the
    // sources count as one of the copies.
    void rebuild();
    // Takes each copy out of the document's link map, deletes it and empties the list.
    void clearCopies();

    int32_t numCopies = 0;
    float startAngle = 0.0f; // degrees: the base of the first step
    float endAngle = 360.0f; // degrees: reached by the last copy
    bool rotateCopies = false;   // copies turn with their position on the circle
    bool useLastAsCenter = false; // the last source marks the centre and is not copied
    bool incVariableText = true;
    int32_t incAmount = 1;
    Point2 center;          // document mm
    QList<Shape *> sources; // not owned
    QList<Shape *> previewCopies;
};
