#pragma once

// The scan field of one marking board: its size in millimetres and board units, the shift and
// rotation of the marking, the axis flags and the two field corrections. The board driver and
// the flat interface read and write the fields directly, so their order and types are binding.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/galvo/GalvoCalPar.h"
#include "param/shape/Point2dConcept.h"

#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>
#include <vector>

// The box correction's factors.
struct PARAM_EXPORT GalvoBox
{
    GalvoBox();
    GalvoBox(const GalvoBox &other);
    GalvoBox &operator=(const GalvoBox &other);
    GalvoBox &operator=(GalvoBox &&other) noexcept;

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    double bucketX = 1.0;
    double bucketY = 1.0;
    double prrlX = 1.0;
    double prrlY = 1.0;
    double trapeX = 1.0;
    double trapeY = 1.0;
    double scaleX = 100.0;
    double scaleY = 100.0;
};

// The box correction's equal-step scale tables. A table loads whole or not at all.
struct PARAM_EXPORT GalvoEquiScale
{
    GalvoEquiScale();
    GalvoEquiScale(const GalvoEquiScale &other);
    GalvoEquiScale(GalvoEquiScale &&other) noexcept;
    GalvoEquiScale &operator=(const GalvoEquiScale &other);
    GalvoEquiScale &operator=(GalvoEquiScale &&other) noexcept;
    ~GalvoEquiScale();

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEquiScaleCor = false;
    std::int32_t equiCorNum = 9;
    std::vector<double> setValX;
    std::vector<double> actualValX;
    std::vector<double> setValY;
    std::vector<double> actualValY;
    std::vector<double> fsrX;
    std::vector<double> fsrY;
};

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
