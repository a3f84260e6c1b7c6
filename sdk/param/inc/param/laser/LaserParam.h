#pragma once

// The laser source a board drives: the selected kind and one settings record per kind, all held
// at once. The board driver and the flat interface read and write the fields inline, so the
// layouts are binding.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/io/IOParam.h"

#include "utils/functional/SdkError.h"

#include <array>
#include <cstdint>
#include <vector>

// The kind of laser; a value outside these is stored unchanged and selects no record.
enum LaserType : std::int32_t {
    LaserType_CO2 = 0,
    LaserType_YAG = 1,
    LaserType_Fiber = 2,
    LaserType_Mopa = 3,
    LaserType_UV = 4,
    LaserType_SpiPower = 5,
    LaserType_QCW = 6,
};

// Carried for the board; no component gives the values a meaning.
enum LaserLeakType : std::int32_t {
    LaserLeakType_Default = 0,
};

// 11 output values (percent of full scale) for the set power 0, 10, ..., 100 percent, or for
// the drive current 0 to 10.
using LaserMap = std::array<float, 11>;
inline constexpr LaserMap kLinearLaserMap{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

struct PARAM_EXPORT LaserCheckParam
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool bEnable = false;
    std::int8_t pinState[6] = {-1, -1, -1, -1, -1, -1};
};

struct PARAM_EXPORT LaserParamCO2
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool pwmEnable = true;
    bool preionEnable = false;
    std::int32_t preionPw = 1;
    float preionFreq = 5.0f;
    bool fpsEnable = false;
    float fpsStartPower = 1.0f;
    float fpsPowerStep = 1.0f;
    LaserMap powerMap = kLinearLaserMap;
    bool daEnable = false;
    LaserMap daPowerMap = kLinearLaserMap;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 0;
    std::int32_t moOffTime = 0;
};

struct PARAM_EXPORT LaserParamYAG
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool pwmEnable = false;
    bool pwmPulseInverse = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;
    std::int32_t fpsTime = 10;
    bool daEnable = false;
    LaserMap daCurrentMap = kLinearLaserMap;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 8000;
    std::int32_t moOffTime = 0;
};

struct PARAM_EXPORT LaserParamUV
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool pwmEnable = true;
    bool pwmPulseInverse = false;
    bool powerEnable = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;
    std::int32_t fpsTime = 10;
    bool daEnable = false;
    LaserMap daCurrentMap = kLinearLaserMap;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 0;
    std::int32_t moOffTime = 0;
};

struct PARAM_EXPORT LaserParamFiber
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    LaserMap powerMap = kLinearLaserMap;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 8000;
    std::int32_t moOffTime = 0;
};

struct PARAM_EXPORT LaserParamMopa
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    LaserMap powerMap = kLinearLaserMap;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 8000;
    std::int32_t moOffTime = 0;
};

// Stored in this field order; its keys put "daLeakType" right after "daDelay".
struct PARAM_EXPORT LaserParamQCW
{
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    bool pwmEnable = false;
    bool daEnable = false;
    LaserMap daPowerMap = kLinearLaserMap;
    float daDelay = 100.0f;
    bool pwm2Enable = false;
    bool da2Enable = false;
    LaserMap da2PowerMap = kLinearLaserMap;
    LaserLeakType daLeakType = LaserLeakType_Default;
    LaserLeakType leakType = LaserLeakType_Default;
    std::int32_t moOnTime = 0;
    std::int32_t moOffTime = 0;
};

// The waveform outputs load as a whole: one bad element keeps the list as it was.
struct PARAM_EXPORT LaserParamWeldYAG
{
    LaserParamWeldYAG();
    LaserParamWeldYAG(const LaserParamWeldYAG &other);
    LaserParamWeldYAG(LaserParamWeldYAG &&other) noexcept;
    LaserParamWeldYAG &operator=(const LaserParamWeldYAG &other);
    LaserParamWeldYAG &operator=(LaserParamWeldYAG &&other) noexcept;
    ~LaserParamWeldYAG();

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    GpoPar laserEnable;
    std::vector<GpoPar> vWaveSelGpo;
};

struct PARAM_EXPORT LaserParam
{
    LaserParam();
    LaserParam(const LaserParam &other);
    LaserParam(LaserParam &&other) noexcept;
    LaserParam &operator=(const LaserParam &other);
    LaserParam &operator=(LaserParam &&other) noexcept;
    ~LaserParam();

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    LaserType laserType = LaserType_Fiber;
    LaserCheckParam checkPar;
    LaserParamCO2 co2Par;
    LaserParamYAG yagPar;
    LaserParamUV uvPar;
    LaserParamFiber fiberPar;
    LaserParamMopa mopaPar;
    LaserParamQCW qcwPar;
    LaserParamWeldYAG weldYagPar;
};

// Arguments of the board's single-step power and analogue operations, sent in field order; the
// board takes the bits of the values unchanged.
struct PARAM_EXPORT PowerSISDPara
{
    std::uint16_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint16_t value3 = 0;
    bool flag = true;
};

struct PARAM_EXPORT DASISDPara
{
    std::uint16_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint16_t value3 = 0;
    bool flag = true;
};

struct PARAM_EXPORT PWMSISDPara
{
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::uint32_t value3 = 0;
    bool flag = true;
};
