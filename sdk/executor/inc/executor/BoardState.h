#pragma once

// What the executor knows of its board: the base state (run state, flags, free command buffer,
// ports, mark counter), the extended state (axis pulses and status, laser state) and the state
// of one extension axis. The executor keeps one of each as its cache and hands out copies.
// Fields named aux/ext are reported by the board and passed on as they stand.

#include <cstdint>

struct DevBaseState
{
    std::int32_t nBoardStat = 1;   // 0 and 1: nothing runs; 2 and above: the board is working
    bool bOffline = false;
    bool bFlashBusy = false;
    bool bAux1 = true;
    bool bAux2 = true;
    bool bAux3 = false;
    bool bAux4 = true;
    bool bAux5 = true;
    std::uint8_t auxByte = 0;
    std::uint16_t auxWord1 = 0;
    bool bFinished = true;         // the last list has been executed
    bool bAux6 = false;
    std::uint32_t freeBufferKb = 4095;
    std::uint32_t inputPorts = 0;  // bit n = input n
    std::uint32_t outputPorts = 0; // bit n = output n
    std::uint16_t auxWord2 = 0;
    std::uint16_t auxWord3 = 0;
    std::uint32_t markCount = 0;   // marks since the last counter reset
    std::uint16_t auxWord4 = 0;
    bool bConnected = false;       // the last refreshing query was answered
    std::uint16_t auxWord5 = 0;
};

struct DevExtState
{
    std::uint32_t extWord0 = 0;
    std::uint32_t extWord1 = 0;
    std::uint32_t extWord2 = 0;
    std::int32_t axisPulse[4] = {}; // counted from 0x40000000 at the origin
    std::uint32_t extWord3 = 0;
    std::uint32_t extWord4 = 0;
    std::uint32_t extWord5 = 0;
    std::uint8_t axisStatus[4] = {}; // bit 0: the axis is moving
    std::uint8_t laserState = 0;
    std::uint8_t extByte1 = 0;
    std::uint8_t extByte2 = 0;
};

struct AxisState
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
