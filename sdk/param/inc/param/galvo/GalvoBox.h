#pragma once

// The galvo field's box correction. The field-calibration library reads the eight values in
// this order.

#include "param_export.h"

#include "param/SeriObject.h"

#include "utils/functional/SdkError.h"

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
