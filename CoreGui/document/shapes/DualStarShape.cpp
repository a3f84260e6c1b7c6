/*
 * Builds a star outline from four repeating radius factors and leaves the rest of the star
 * arithmetic to static helpers of StarShape. The property methods answer Ratio2Property themselves
 * and pass other ids on, together with this shape's own fields, which the helpers read or write.
 */
#include "document/shapes/DualStarShape.h"

#include "document/shapes/StarShape.h"

#include <QCoreApplication>

namespace {
constexpr float kFractionStep = 0.05f;
} // namespace

DualStarShape::DualStarShape() = default;

Shape *DualStarShape::clone(CloneObserver *observer)
{
    auto *copy = new DualStarShape;
    copyPrimitiveTo(*copy);
    copy->ratio = ratio;
    copy->ratio2 = ratio2;
    copy->bulge = bulge;
    copy->points = points;
    // The observer is told last, when the copy already holds its ratios, bulge and points.
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void DualStarShape::appendOutline(PathShape &outline) const
{
    // With the default ratios the cycle is 1, 0.4, 0.7, 0.4, so ratio appears on both sides of
    // each second-ring vertex.
    const float factors[4] = {1.0f, ratio, ratio2, ratio};
    StarShape::appendStarOutline(outline, halfWidth, halfHeight, boundedVertexCount(points, 4, true),
                                 factors, 4, bulge);
}

bool DualStarShape::kindPropertyInfo(int id, ShapePropertyInfo &info) const
{
    if (id != Ratio2Property)
        return StarShape::starPropertyInfo("DualStarShape", id, info);
    info.name = QCoreApplication::translate("DualStarShape", "Ratio2");
    info.type = PropertyType::Float;
    info.setFloatRange(0.0f, 1.0f, kFractionStep);
    return true;
}

bool DualStarShape::getKindFloat(int id, float &value) const
{
    if (id != Ratio2Property)
        return StarShape::getStarFloat(id, bulge, ratio, value);
    value = ratio2;
    return true;
}

bool DualStarShape::setKindFloat(int id, float value)
{
    if (id != Ratio2Property)
        return StarShape::setStarFloat(id, value, bulge, ratio);
    ratio2 = value;
    return true;
}

bool DualStarShape::getKindInt(int id, int &value) const
{
    return StarShape::getStarInt(id, points, value);
}

bool DualStarShape::setKindInt(int id, int value)
{
    return StarShape::setStarInt(id, value, points);
}
