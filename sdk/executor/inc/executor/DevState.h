#pragma once

// The board pictures the executor caches and hands out by copy: base state, extended state and
// the state of one extension axis. Plain records; callers read their fields directly.

#include "executor_export.h"

#include <cstdint>

struct EXECUTOR_EXPORT DevBaseState
{
    std::int32_t nBoardStat = 1;
    bool bOffline = false;
    bool bFlashBusy = false;
    bool bAux1 = true;
    bool bAux2 = true;
    bool bAux3 = false;
    bool bAux4 = true;
    bool bAux5 = true;
    std::uint8_t auxByte = 0;
    std::uint16_t auxWord1 = 0;
    bool bFinished = true;
    bool bAux6 = false;
    std::uint32_t freeBufferKb = 4095;
    std::uint32_t inputPorts = 0;
    std::uint32_t outputPorts = 0;
    std::uint16_t auxWord2 = 0;
    std::uint16_t auxWord3 = 0;
    std::uint32_t markCount = 0;
    std::uint16_t auxWord4 = 0;
    bool bConnected = false;
    std::uint16_t auxWord5 = 0;
};

struct EXECUTOR_EXPORT DevExtState
{
    std::uint32_t extWord0 = 0;
    std::uint32_t extWord1 = 0;
    std::uint32_t extWord2 = 0;
    std::int32_t axisPulse[4] = {};
    std::uint32_t extWord3 = 0;
    std::uint32_t extWord4 = 0;
    std::uint32_t extWord5 = 0;
    // Bit 0 set: the axis is moving.
    std::uint8_t axisStatus[4] = {};
    std::uint8_t laserState = 0;
    std::uint8_t extByte1 = 0;
    std::uint8_t extByte2 = 0;
};

struct EXECUTOR_EXPORT AxisState
{
    std::int32_t axisId = 0;
    bool bMoveDone = false;
    bool bSignal1 = false;
    bool bSignal2 = false;
    bool bSignal3 = false;
    bool bSignal4 = false;
    bool bSignal7 = false;
    std::int32_t pulsePos = 0;
    std::int32_t relPos = 0;
};
