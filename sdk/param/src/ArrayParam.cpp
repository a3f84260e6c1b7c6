#include "param/ArrayParam.h"

#include "param/DefaultParamMgr.h"
#include "param/SeriSteps.h"

namespace {

bool near(double a, double b)
{
    const double d = a - b;
    return d > -0.0001 && d < 0.0001;
}

} // namespace

AnchorPoint::AnchorPoint()
{
    DefaultParamMgr::takeDefaults(kTypeName, *this);
}

bool AnchorPoint::operator==(const AnchorPoint &other) const
{
    return type == other.type && near(point.x, other.point.x) && near(point.y, other.point.y);
}

SdkError AnchorPoint::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj).value("type", type).record("point", point).result();
}

SdkError AnchorPoint::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj).value("type", type).record("point", point).result();
}

RectArrayParam::RectArrayParam()
{
    DefaultParamMgr::takeDefaults(kTypeName, *this);
}

bool RectArrayParam::operator==(const RectArrayParam &other) const
{
    return flags.value == other.flags.value && rowCount == other.rowCount && colCount == other.colCount &&
           near(rowDistIncrease, other.rowDistIncrease) && near(colDistIncrease, other.colDistIncrease);
}

SdkError RectArrayParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("flags", flags.value)
        .value("rowCount", rowCount)
        .value("colCount", colCount)
        .value("rowDistIncrease", rowDistIncrease)
        .value("colDistIncrease", colDistIncrease)
        .result();
}

SdkError RectArrayParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("flags", flags.value)
        .value("rowCount", rowCount)
        .value("colCount", colCount)
        .value("rowDistIncrease", rowDistIncrease)
        .value("colDistIncrease", colDistIncrease)
        .result();
}

bool CircularArrayParam::operator==(const CircularArrayParam &other) const
{
    return count == other.count && radius == other.radius && clockwise == other.clockwise &&
           near(startAngle, other.startAngle) && near(angleIncrease, other.angleIncrease);
}

SdkError CircularArrayParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("count", count)
        .value("radius", radius)
        .value("clockwise", clockwise)
        .value("startAngle", startAngle)
        .value("angleIncrease", angleIncrease)
        .result();
}

SdkError CircularArrayParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("count", count)
        .value("radius", radius)
        .value("clockwise", clockwise)
        .value("startAngle", startAngle)
        .value("angleIncrease", angleIncrease)
        .result();
}

bool ArrayParam::isSameEffect(const ArrayParam &other) const
{
    if (enabled != other.enabled)
        return false;
    if (!enabled)
        return true;
    if (type != other.type)
        return false;
    switch (type) {
    case Type::Rect:
        return rect == other.rect;
    case Type::Circular:
        return circular == other.circular;
    }
    return false;
}

SdkError ArrayParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("enabled", enabled)
        .value("type", type)
        .value("disableSeriChange", disableSeriChange)
        .record("rect", rect)
        .record("circular", circular)
        .result();
}

SdkError ArrayParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("enabled", enabled)
        .value("type", type)
        .value("disableSeriChange", disableSeriChange)
        .record("rect", rect)
        .record("circular", circular)
        .result();
}
