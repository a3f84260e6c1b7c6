#include "param/galvo/GalvoParam.h"

#include "param/SeriSteps.h"

#include <cstdint>

GalvoParam::GalvoParam()
{
    setResolution(65535);
}
GalvoParam::GalvoParam(const GalvoParam &other) = default;
GalvoParam::GalvoParam(GalvoParam &&other) noexcept = default;
GalvoParam &GalvoParam::operator=(const GalvoParam &other) = default;
GalvoParam &GalvoParam::operator=(GalvoParam &&other) noexcept = default;
GalvoParam::~GalvoParam() = default;

void GalvoParam::setResolution(int resolution)
{
    nResolution = resolution;
    deriveFromResolution();
}

void GalvoParam::deriveFromResolution()
{
    // The sum is taken in 64 bits so the largest resolution does not overflow.
    nCenter = static_cast<std::int32_t>((static_cast<std::int64_t>(nResolution) + 1) / 2);
    centerSquare = static_cast<double>(nCenter) * static_cast<double>(nCenter);
    if (galvoSize > 0)
        unitPerMm = static_cast<double>(nResolution) / galvoSize;
}

SdkError GalvoParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("galvoSize", galvoSize)
        .record("workSize", workSize)
        .run([this, &obj] {
            const SdkError code = obj.get("nResolution", nResolution);
            if (code == SdkError::Success)
                deriveFromResolution();
            return code;
        })
        .record("offset", offset)
        .value("rotateAngle", rotateAngle)
        .record("rotateCenter", rotateCenter)
        .value("bXYFlip", bXYFlip)
        .value("bXInvert", bXInvert)
        .value("bYInvert", bYInvert)
        .record("boxCorPar", boxCorPar)
        .record("equiCorPar", equiCorPar)
        .value("bUseCorFile", bUseCorFile)
        .value("szCorFile", szCorFile)
        .result();
}

SdkError GalvoParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("galvoSize", galvoSize)
        .record("workSize", workSize)
        .value("nResolution", nResolution)
        .record("offset", offset)
        .value("rotateAngle", rotateAngle)
        .record("rotateCenter", rotateCenter)
        .value("bXYFlip", bXYFlip)
        .value("bXInvert", bXInvert)
        .value("bYInvert", bYInvert)
        .record("boxCorPar", boxCorPar)
        .record("equiCorPar", equiCorPar)
        .value("bUseCorFile", bUseCorFile)
        .value("szCorFile", szCorFile)
        .result();
}
