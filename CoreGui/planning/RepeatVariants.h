#pragma once
// The outputs of the second and later repeats of a galvo raster layer for one primary output.
// Owned by the CutBuilder, which also frees the variant shapes.

#include <QList>

class CutSetting;
class Shape;

struct RepeatVariants
{
    Shape *key = nullptr; // the primary output shape (first repeat)
    CutSetting *setting = nullptr;
    QList<Shape *> variants; // repeats 2, 3, ... in repeat order
};
