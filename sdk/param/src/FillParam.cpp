#include "param/FillParam.h"

#include "param/DefaultParamMgr.h"
#include "param/SeriArray.h"
#include "param/SeriSteps.h"

#include <algorithm>

namespace {

bool near(double a, double b)
{
    const double d = a - b;
    return d > -0.0001 && d < 0.0001;
}

} // namespace

FillLayerParam::FillLayerParam()
{
    DefaultParamMgr::takeDefaults(kTypeName, *this);
}

bool FillLayerParam::isSameEffect(const FillLayerParam &other) const
{
    if (enabled != other.enabled)
        return false;
    if (!enabled)
        return true;
    if (fillType != other.fillType || fillType == 0 || fillType > 8)
        return false;
    if (penID != other.penID || enableOutline != other.enableOutline || caclAsOne != other.caclAsOne ||
        outlineOffset != other.outlineOffset || clipType != other.clipType)
        return false;
    if (fillType == 5)
        return fillSpace == other.fillSpace;
    if (fillType >= 6)
        return rayStartAngle == other.rayStartAngle && rayLineCount == other.rayLineCount;
    if (enableCrossFill != other.enableCrossFill || fillAngle != other.fillAngle || fillSpace != other.fillSpace ||
        enableFillEvenly != other.enableFillEvenly)
        return false;
    if (enableFillEvenly)
        return true;
    return near(startOffset, other.startOffset) && near(endOffset, other.endOffset);
}

bool FillLayerParam::fillAffectOnShapeRange(double &range) const
{
    range = enabled ? std::max(0.0, -outlineOffset) : 0.0;
    return true;
}

SdkError FillLayerParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("enabled", enabled)
        .value("fillType", fillType)
        .value("penID", penID)
        .value("enableOutline", enableOutline)
        .value("caclAsOne", caclAsOne)
        .value("enableFillEvenly", enableFillEvenly)
        .value("enableCrossFill", enableCrossFill)
        .value("fillAngle", fillAngle)
        .value("fillSpace", fillSpace)
        .value("rayStartAngle", rayStartAngle)
        .value("rayLineCount", rayLineCount)
        .value("startOffset", startOffset)
        .value("endOffset", endOffset)
        .value("outlineOffset", outlineOffset)
        .value("clipType", clipType)
        .result();
}

SdkError FillLayerParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("enabled", enabled)
        .value("fillType", fillType)
        .value("penID", penID)
        .value("enableOutline", enableOutline)
        .value("caclAsOne", caclAsOne)
        .value("enableFillEvenly", enableFillEvenly)
        .value("enableCrossFill", enableCrossFill)
        .value("fillAngle", fillAngle)
        .value("fillSpace", fillSpace)
        .value("rayStartAngle", rayStartAngle)
        .value("rayLineCount", rayLineCount)
        .value("startOffset", startOffset)
        .value("endOffset", endOffset)
        .value("outlineOffset", outlineOffset)
        .value("clipType", clipType)
        .result();
}

SdkError FillParam::validate() const
{
    return SdkError::Success;
}

bool FillParam::isFillEnabled() const
{
    return enabledFillLayerCount() > 0;
}

bool FillParam::disableFill()
{
    const bool wasEnabled = isFillEnabled();
    for (FillLayerParam &one : layer)
        one.enabled = false;
    return wasEnabled;
}

std::uint64_t FillParam::enabledFillLayerCount() const
{
    return static_cast<std::uint64_t>(
        std::count_if(layer.begin(), layer.end(), [](const FillLayerParam &one) { return one.enabled; }));
}

bool FillParam::isSameEffect(const FillParam &other) const
{
    if (isFillEnabled() != other.isFillEnabled())
        return false;
    if (!isFillEnabled())
        return true;
    if (enableEdge != other.enableEdge || edgeFirst != other.edgeFirst || simplify != other.simplify)
        return false;
    for (std::size_t i = 0; i < layer.size(); ++i)
        if (!layer[i].isSameEffect(other.layer[i]))
            return false;
    return true;
}

bool FillParam::fillAffectOnShapeRange(double &range) const
{
    range = 0.0;
    for (const FillLayerParam &one : layer) {
        double reach = 0.0;
        one.fillAffectOnShapeRange(reach);
        range = std::max(range, reach);
    }
    return true;
}

SdkError FillParam::load(const SeriObject &obj)
{
    const auto loadLayers = [&]() {
        SeriArray array(utils::JsonLoad::instance);
        SdkError code = obj.getSeriArray("layer", array);
        if (code != SdkError::Success)
            return code;
        const std::uint64_t count = std::min<std::uint64_t>(array.size(), layer.size());
        for (std::uint64_t i = 0; i < count; ++i) {
            SeriObject entry(utils::JsonLoad::instance);
            code = array.getSeriObject(i, entry);
            if (code == SdkError::Success)
                code = layer[i].load(entry);
            if (code != SdkError::Success)
                return code;
        }
        return SdkError::Success;
    };
    return SeriLoadSteps(obj)
        .run(loadLayers)
        .value("enableEdge", enableEdge)
        .value("edgeFirst", edgeFirst)
        .value("simplify", simplify)
        .result();
}

SdkError FillParam::save(SeriObject &obj) const
{
    const auto saveLayers = [&]() {
        SeriArray array(utils::JsonSave::instance);
        for (const FillLayerParam &one : layer) {
            SeriObject entry(utils::JsonSave::instance);
            SdkError code = one.save(entry);
            if (code == SdkError::Success)
                code = array.addSeriObject(std::move(entry));
            if (code != SdkError::Success)
                return code;
        }
        return obj.setSeriArray("layer", std::move(array));
    };
    return SeriSaveSteps(obj)
        .run(saveLayers)
        .value("enableEdge", enableEdge)
        .value("edgeFirst", edgeFirst)
        .value("simplify", simplify)
        .result();
}
