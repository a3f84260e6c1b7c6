#pragma once

// The enumerations and records of the executor's interface besides the board states: board
// kinds and modes, the card record and the board's system information.

#include "executor_export.h"

#include "transfer/TransferRecords.h"

#include <cstdint>
#include <string>

// The flat interface passes 1000 for protocol-1 boards and 2000 otherwise; the generations report
// theirs from getDevType.
enum BOARD_TYPE : std::int32_t {
    BOARD_TYPE_NONE = -1,
    BOARD_TYPE_PROTOCOL1 = 1000,
    BOARD_TYPE_PROTOCOL0 = 2000,
};

// The board model number that getDevType reports.
enum BOARD_TYPE_SUB : std::int32_t {
    BOARD_TYPE_SUB_NONE = -1,
};

enum class BoardMode : std::int32_t {
    None = 0,
    Boot = 1,
    App = 2,
};

enum AxisID : std::int32_t {
    AxisID_0 = 0,
    AxisID_1 = 1,
    AxisID_2 = 2,
    AxisID_3 = 3,
};

// Mark types the conversion tells apart: kMarkTypePlain, the fly range, and corrected marking
// for every other value.
using MarkType = std::int32_t;
inline constexpr MarkType kMarkTypePlain = 2;
inline constexpr MarkType kMarkTypeFlyFirst = 100;
inline constexpr MarkType kMarkTypeFlyLast = 199;

struct EXECUTOR_EXPORT DevSysInfo
{
    std::uint16_t boardCode = 0;
    std::uint16_t versionInfo[8] = {};
    std::uint16_t sysWord1 = 0;
    std::uint16_t sysWord2 = 0;
    std::uint16_t sysWord3 = 0;
    std::uint16_t sysWord4 = 0;
    std::uint16_t axisCount = 2;
    bool bReMark = false;
    bool bOfflineSupport = false;
    bool bLongOfflineCmd = false;
    std::string devId;
};

// One document entry of an offline program.
struct EXECUTOR_EXPORT OfflineParam
{
    std::uint32_t param = 0;
    std::uint32_t startAddr = 0;
};

// The executor's record of its card: the card's board record, then what the board told about
// itself.
struct EXECUTOR_EXPORT DevInfo : DevPar
{
    DevSysInfo sysInfo;
    BOARD_TYPE boardType = BOARD_TYPE_NONE;
    BOARD_TYPE_SUB boardTypeSub = BOARD_TYPE_SUB_NONE;
};

// Board units: 0 to the galvo's resolution, the field centre at (resolution + 1) / 2.
struct DevPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};
