#pragma once

// One entry of a card's list, subroutine or character definition, and the buffer that holds
// such entries. The flat interface appends them as the host builds a list; the card's worker
// turns them into board commands when the list runs.

#include "param/pen/WobbleParam.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum ListCommandType : std::int32_t {
    ListNop = 0,
    ListDelay = 1,
    ListQSwitchDelay = 2,
    ListMarkText = 3,
    ListMarkTextAbs = 4,
    ListSubCall = 5,
    ListPolyline = 6,
    ListLaserOn = 7,
    ListIncMarkCount = 8,
    ListLaserPower = 9,
    ListFirstPulseKiller = 10,
    ListStandbyPulses = 11,
    ListLaserPulses = 12,
    ListMasterOscillatorOn = 13,
    ListMasterOscillatorOff = 14,
    ListOutputPort = 15,
    ListAnalogOutput = 16,
    ListGalvoOffset = 17,
    ListGalvoAngle = 18,
    ListCorrectionTable = 19,
    ListWobble = 20,
    ListMarkSpeed = 21,
    ListJumpSpeed = 22,
    ListLaserDelays = 23,
    ListScannerDelays = 24,
    ListAxisMove = 25,
    ListEnd = 26,
    ListJumpToEntry = 28,
    ListJumpRelative = 29,
    ListRepeat = 30,
    ListUntil = 31,
    ListInputCondition = 32,
};

struct ListCommand
{
    using Point = std::pair<double, double>;

    ListCommandType type = ListNop;
    double offsetX = 0.0;
    double offsetY = 0.0;
    std::vector<Point> points;
    std::int32_t timeOrValue = 0;
    std::int32_t power = 0;
    std::int32_t portValue = 0;
    std::int32_t portMask = 0;
    std::int32_t analogIndex = 0;
    std::int32_t analogValue = 0;
    float angle = 0.0f;
    double frequency = 0.0; // kHz
    double pulseLength = 0.0;
    std::int32_t mopaPulse = 0;
    float speed = 0.0f; // mm/s
    std::int32_t correctionTable = 0;
    std::int32_t laserOnDelay = 0;
    std::int32_t laserOffDelay = 0;
    std::int32_t firstPulseKiller = 0;
    WobbleParam wobble;
    std::int32_t markDelay = 0;
    std::int32_t polygonDelay = 0;
    std::int32_t axis = 0;
    std::int32_t toZero = 0; // 0 move, 1 home
    double axisPosition = 0.0;
    std::uint8_t axisMode = 0;
    std::uint8_t axisFlag = 0;
    double axisA = 0.0;
    double axisB = 0.0;
    std::int32_t axisTime = 0;
    std::int32_t jumpTarget = 0;
    std::int32_t subNumber = 0;
    std::string text;
    std::int32_t repeatCount = 0;

    ListCommand() = default;
    explicit ListCommand(ListCommandType t) : type(t) {}
};

struct ListBuffer
{
    std::int32_t number = 0;
    std::vector<ListCommand> entries;
    std::int32_t inputPointer = 0;
    bool executing = false;
    bool beingFilled = false;
    std::int32_t autoChangePos = -1; // -1: no automatic change at the end of this list
};
