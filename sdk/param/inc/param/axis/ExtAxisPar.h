#pragma once

// The extension axes of a board (motion axes driven by pulses, numbered 0 to 3): each axis's
// fixed configuration, the speeds of its next move and the kind of move. The board driver walks
// the array and reads the fields inline, so the layouts are binding.

#include "param_export.h"

#include "param/ParamArray.h"
#include "param/SeriObject.h"

#include "utils/functional/SdkError.h"

#include <cstdint>

// Distances in the axis's units; pitchPulse / screwPitch pulses per unit.
struct PARAM_EXPORT AxisSetting
{
    AxisSetting();
    AxisSetting(const AxisSetting &other);
    AxisSetting(AxisSetting &&other) noexcept;
    AxisSetting &operator=(const AxisSetting &other);
    AxisSetting &operator=(AxisSetting &&other) noexcept;

    virtual SdkError load(const SeriObject &obj);
    virtual SdkError save(SeriObject &obj) const;

    std::int32_t id() const { return axisId; }
    // The home signal's active level: 0 becomes 1, any other value 0.
    void revertZeroLevel();

    std::int32_t axisId = 0;
    bool axisEnable = true;
    bool bRevRot = false;
    bool bRotAxis = false;
    std::int32_t pitchPulse = 10000;
    float screwPitch = 10.0f;
    float maxRunSpeed = 320.0f;
    float maxStartSpeed = 100.0f;
    float maxAccSpeed = 255.0f;
    bool zeroEnable = false;
    bool zeroRevert = false;
    std::int32_t zeroSignal = 0;
    float zeroStartSpeed = 2.0f;
    float zeroRunSpeed = 100.0f;
    float zeroAcc = 100.0f;
    float zeroOffset = 0.0f;
    float zeroPreciseRunSpeed = 10.0f;
    std::int32_t zeroOrder = 0;
    std::int32_t zeroTimeout = 100;
    bool limitEnable = false;
    float limitLeftPosition = -9999.0f;
    float limitRightPosition = 9999.0f;
    std::int32_t signalValidType = 0;
    std::int32_t leftLimitValidType = 0;
    std::int32_t rightLimitValidType = 0;
    float gearRatio = 1.0f;
    float gapCompensate = 0.0f;
};

struct PARAM_EXPORT AxisRunData
{
    AxisRunData();
    AxisRunData(const AxisRunData &other);
    AxisRunData(AxisRunData &&other) noexcept;
    AxisRunData &operator=(const AxisRunData &other);
    AxisRunData &operator=(AxisRunData &&other) noexcept;

    virtual SdkError load(const SeriObject &obj);
    virtual SdkError save(SeriObject &obj) const;

    float startSpeed = 2.0f;
    float runSpeed = 10.0f;
    float accSpeed = 10.0f;
    bool bPreciseZero = true;
};

// The three are held by value and never destroyed through a pointer, so they have no virtual
// destructor.

// moveMode 1 runs a homing, any other value an ordinary move; it is not stored.
struct PARAM_EXPORT ExtAxisPar
{
    ExtAxisPar();
    ExtAxisPar(const ExtAxisPar &other);
    ExtAxisPar(ExtAxisPar &&other) noexcept;
    ExtAxisPar &operator=(const ExtAxisPar &other);
    ExtAxisPar &operator=(ExtAxisPar &&other) noexcept;

    virtual SdkError load(const SeriObject &obj);
    virtual SdkError save(SeriObject &obj) const;

    std::int32_t id() const { return setting.id(); }

    AxisSetting setting;
    AxisRunData runData;
    std::int32_t moveMode = 0;
};

extern template class PARAM_EXPORT ParamArray<ExtAxisPar>;

// A board's axes, numbered 0 to count - 1 when made.
struct PARAM_EXPORT ExtAxisParArray : ParamArray<ExtAxisPar>
{
    static constexpr int kDefaultCount = 2;

    ExtAxisParArray(int count = kDefaultCount);
    explicit ExtAxisParArray(const ExtAxisPar &axis);
};

// Arguments of the protocol-7 multi-axis commands; the board driver packs them into its axis
// linkage commands. No serialised form.
struct PARAM_EXPORT AxisMoveParam
{
    std::int32_t value = 0;
    bool bFlag = false;
};

struct PARAM_EXPORT AxisMoveZeroParam
{
    std::int32_t value = 0;
    bool bFlag = false;
    std::int32_t mode = 0;
};

struct PARAM_EXPORT AxisLinkageParam
{
    float fValue = 0.0f;
    bool bFlag1 = false;
    bool bFlag2 = false;
    bool bFlag3 = false;
    std::uint16_t word1 = 100;
    std::uint16_t word2 = 100;
};

struct PARAM_EXPORT AxisEnableParam
{
    bool bEnable[16] = {};
};

struct PARAM_EXPORT AxisClearParam
{
    bool bClear[8] = {true, true, true, true, true, true, true, true};
};

struct PARAM_EXPORT AxisStopParam
{
    std::int16_t values[8] = {};
};

struct PARAM_EXPORT AxisConfigParam
{
    bool bits[32] = {};
};
