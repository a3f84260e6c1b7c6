#pragma once

// The whole parameter set of one board. The flat interface keeps one per card and reads and
// writes the members' fields inline; the board driver takes it by reference, so the layout of
// the set and of every member is binding.

#include "param_export.h"

#include "param/ExtParamProxy.h"
#include "param/SeriObject.h"
#include "param/axis/ExtAxisPar.h"
#include "param/fly/FlyParam.h"
#include "param/galvo/GalvoParam.h"
#include "param/io/IOParam.h"
#include "param/laser/LaserParam.h"
#include "param/mark/MarkParam.h"
#include "param/mark/RedlightParam.h"

#include "utils/functional/SdkError.h"

struct PARAM_EXPORT LmcParam
{
    LmcParam();
    // A copy holds its own clone of the extension parameter.
    LmcParam(const LmcParam &other);
    // Takes the storage and the extension parameter over, leaving other's empty.
    LmcParam(LmcParam &&other) noexcept;
    LmcParam &operator=(const LmcParam &other);
    // Moves the members' storage but clones the extension parameter: other keeps its own.
    LmcParam &operator=(LmcParam &&other) noexcept;
    ~LmcParam();

    // The seven members in order, each under its key; extParam is neither read nor written.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    LaserParam laserParam;
    GalvoParam galvoParam;
    MarkParam markParam;
    RedlightParam redParam;
    IOParam ioParam;
    ExtAxisParArray axParArray;
    FlyParam flyParam;
    ExtParamProxy extParam;
};
