#include "param/galvo/GalvoBox.h"

#include "param/SeriSteps.h"

GalvoBox::GalvoBox() = default;
GalvoBox::GalvoBox(const GalvoBox &other) = default;
GalvoBox &GalvoBox::operator=(const GalvoBox &other) = default;
GalvoBox &GalvoBox::operator=(GalvoBox &&other) noexcept = default;

SdkError GalvoBox::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bucketX", bucketX)
        .value("bucketY", bucketY)
        .value("prrlX", prrlX)
        .value("prrlY", prrlY)
        .value("trapeX", trapeX)
        .value("trapeY", trapeY)
        .value("scaleX", scaleX)
        .value("scaleY", scaleY)
        .result();
}

SdkError GalvoBox::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bucketX", bucketX)
        .value("bucketY", bucketY)
        .value("prrlX", prrlX)
        .value("prrlY", prrlY)
        .value("trapeX", trapeX)
        .value("trapeY", trapeY)
        .value("scaleX", scaleX)
        .value("scaleY", scaleY)
        .result();
}
