#pragma once

// How the board's digital outputs and inputs are used. The board driver takes GpoPar values in
// its output operations and reads IOParam inline, so the layouts are binding.

#include "param_export.h"

#include "param/SeriObject.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

// One output: its port, level, hold time (0: stays at the level) and delay (delayMode 1:
// milliseconds, otherwise millimetres).
struct PARAM_EXPORT GpoPar
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::int32_t index = -1;
    bool bLevel = false;
    std::uint32_t outTime = 100;
    std::int32_t delayMode = 1;
    std::uint32_t delayValue = 0;
};

// One input: its port, active level and filter time.
struct PARAM_EXPORT GpiPar
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::int32_t index = -1;
    bool bLevel = false;
    std::uint32_t fliterTime = 10;
};

struct PARAM_EXPORT IOParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    GpoPar markEndGpo;
    GpoPar markingGpo;
    GpoPar markLightGpo;
    GpoPar redLightGpo;
    GpoPar redFocusGpo;
    GpiPar triggerMarkGpi;
};
