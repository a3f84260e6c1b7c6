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
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void DualStarShape::appendOutline(PathShape &outline) const
{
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
    switch (id) {
    case BulgeProperty:
        value = bulge;
        return true;
    case RatioProperty:
        value = ratio;
        return true;
    case Ratio2Property:
        value = ratio2;
        return true;
    default:
        return false;
    }
}

bool DualStarShape::setKindFloat(int id, float value)
{
    switch (id) {
    case BulgeProperty:
        bulge = value;
        return true;
    case RatioProperty:
        ratio = value;
        return true;
    case Ratio2Property:
        ratio2 = value;
        return true;
    default:
        return false;
    }
}

bool DualStarShape::getKindInt(int id, int &value) const
{
    if (id != KindProperty5)
        return false;
    value = points;
    return true;
}

bool DualStarShape::setKindInt(int id, int value)
{
    if (id != KindProperty5)
        return false;
    points = value;
    return true;
}
