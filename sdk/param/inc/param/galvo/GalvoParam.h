#pragma once

// The scan field of one marking board: its size in millimetres and board units, the shift and
// rotation of the marking, the axis flags and the two field corrections. The board driver and
// the flat interface read and write the fields directly, so their order and types are binding.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/galvo/GalvoBox.h"
#include "param/galvo/GalvoCalPar.h"
#include "param/galvo/GalvoEquiScale.h"
#include "param/shape/Point2dConcept.h"

#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>
#include <vector>

struct PARAM_EXPORT GalvoParam
{
    GalvoParam();
    GalvoParam(const GalvoParam &other);
    GalvoParam(GalvoParam &&other) noexcept;
    GalvoParam &operator=(const GalvoParam &other);
    GalvoParam &operator=(GalvoParam &&other) noexcept;
    ~GalvoParam();

    // Sets nResolution and the fields derived from it; unitPerMm only while galvoSize > 0.
    void setResolution(int resolution);

    // calPar and the derived fields are not stored; a load that reads "nResolution" derives them
    // again with the galvoSize held at that moment.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    double galvoSize = 120.0;
    Point2dConcept<double> workSize{110.0, 110.0};
    std::int32_t nResolution = 65535;
    std::int32_t nCenter = 32768;
    double centerSquare = 1073741824.0;
    double unitPerMm = 546.125;
    Point2dConcept<double> offset{0.0, 0.0};
    float rotateAngle = 0.0f;
    Point2dConcept<double> rotateCenter{0.0, 0.0};
    bool bXYFlip = false;
    bool bXInvert = false;
    bool bYInvert = false;
    GalvoBox boxCorPar;
    GalvoEquiScale equiCorPar;
    bool bUseCorFile = false;
    std::string szCorFile;
    GalvoCalPar calPar;

private:
    void deriveFromResolution();
};
