#pragma once

// A card's list of pens, numbered 0 to count - 1 when made. Later growth (the flat interface
// resizes it to 256) adds default pens numbered 0; nothing keeps the numbers unique.

#include "param_export.h"

#include "param/ParamArray.h"
#include "param/pen/PenParam.h"

// Made once, in the parameter library, so every library loads and saves pens with the same code.
extern template class PARAM_EXPORT ParamArray<PenParam>;

struct PARAM_EXPORT PenArray : ParamArray<PenParam>
{
    static constexpr int kDefaultCount = 32;

    PenArray(int count = kDefaultCount);
};
