#pragma once

// The equal-step scale tables of the galvo field's box correction.

#include "param_export.h"

#include "param/SeriObject.h"

#include "utils/functional/SdkError.h"

#include <cstdint>
#include <vector>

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
