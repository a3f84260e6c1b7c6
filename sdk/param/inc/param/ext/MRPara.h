#pragma once

// A shift and rotation of every logical point of a run, held by the run's axisParam. The board
// driver applies it after the galvo field's own offset and angle and before the field
// correction: first x += fDx, y += fDy; then, when |fRa| >= 0.0001 degrees, a rotation by fRa
// (positive turns +x towards +y) about (fCx, fCy):
//     x' = fCx + (x - fCx) cos a - (y - fCy) sin a,  y' = fCy + (x - fCx) sin a + (y - fCy) cos a.
// Smaller angles rotate nothing. No other component reads it.

#include "param_export.h"

#include "param/ExtParam.h"

#include <cstdint>

struct PARAM_EXPORT MRPara : ExtParam
{
    MRPara();
    MRPara(const MRPara &other);
    MRPara(MRPara &&other) noexcept;
    MRPara &operator=(const MRPara &other);
    MRPara &operator=(MRPara &&other) noexcept;
    ~MRPara() override;

    MRPara *clone() const override;
    SdkError load(const SeriObject &obj) override;
    SdkError save(SeriObject &obj) const override;

    double fDx = 0.0;
    double fDy = 0.0;
    double fRa = 0.0;
    double fCx = 0.0;
    double fCy = 0.0;
};
