#pragma once

// The hatch fill settings of a closed object: three fill layers and the edge options. Each
// layer starts from the installation's defaults (DefaultParamMgr) when the library has been
// started.

#include "param_export.h"

#include "param/SeriObject.h"

#include <array>
#include <cstdint>

struct PARAM_EXPORT FillLayerParam
{
    static constexpr const char *kTypeName = "struct FillLayerParam";

    // How hatch lines are clipped at the contours; stored and compared only.
    enum class ClipType : std::uint8_t {};

    FillLayerParam();

    // Two disabled layers are the same; enabled ones compare the common fields and those of
    // their pattern group (1-4 lines, 5 spacing only, 6-8 rays). Patterns 0 and above 8 are
    // never the same.
    bool isSameEffect(const FillLayerParam &other) const;
    // How far outside the outline the layer marks: the outward outline offset of an enabled
    // layer, else 0.
    bool fillAffectOnShapeRange(double &range) const;

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool enabled = false;
    std::uint8_t fillType = 4;
    std::uint8_t penID = 0;
    bool enableOutline = false;
    bool caclAsOne = false;
    bool enableFillEvenly = false;
    bool enableCrossFill = false;
    double fillAngle = 0.0;
    double fillSpace = 1.0;
    double rayStartAngle = 0.0;
    std::uint64_t rayLineCount = 360;
    double startOffset = 0.0;
    double endOffset = 0.0;
    double outlineOffset = 0.0;
    ClipType clipType = ClipType{4};
};

struct PARAM_EXPORT FillParam
{
    // Every setting is accepted.
    SdkError validate() const;
    bool isFillEnabled() const;
    // Whether any layer was enabled before all were switched off.
    bool disableFill();
    std::uint64_t enabledFillLayerCount() const;
    bool isSameEffect(const FillParam &other) const;
    // The farthest reach of the three layers.
    bool fillAffectOnShapeRange(double &range) const;

    // "layer" fills layers 0-2 from its first entries; a shorter array leaves the rest.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::array<FillLayerParam, 3> layer;
    bool enableEdge = false;
    bool edgeFirst = false;
    bool simplify = false;
};
