#pragma once

// Running a handed-over list on a card: the commands one after another as executor calls, with
// pause, stop, loop mode and the automatic change between the two lists, and the card
// operations the immediate commands share (jump, line, laser timing). The caller holds the
// card's mutex.

#include "ListCommand.h"

#include <cstdint>
#include <vector>

class CardMarker;

namespace flat {

// Board-command units per command: 12 on protocol-5 boards, 18 on the others.
int runStep(int protVer);

// The longest line piece of a polyline at speed (mm/s): what one line covers in 65535 µs,
// then the pen's step length when step marking is on, then the card's limit when it has one
// (0 or less: none).
float pieceLength(float speed, bool stepMark, float stepLen, float maxLen);
// The points a polyline is marked through: every step at most s, points closer than 0.0001 mm
// to the one before dropped.
std::vector<ListCommand::Point> subdivide(const std::vector<ListCommand::Point> &points, float s);
// The delay of the line ending at b on the way a, b, c: none on a straight run, cornerDelay at a
// right angle, twice it on a reversal.
int cornerDelayAt(ListCommand::Point a, ListCommand::Point b, ListCommand::Point c, int cornerDelay);

// Each is GVC_NOT_READY without an executor, else 0.
int cardJump(CardMarker &card, double x, double y);
int cardLine(CardMarker &card, double x, double y, int delay);
// Frequency f (kHz), pulse length w and MOPA pulse m on the current pen and the board.
int cardLaserTiming(CardMarker &card, float f, float w, int m);

// Takes the card's pending hand-over and runs it to its end, a stop, or a failed flush.
void runHandedOver(CardMarker &card);

} // namespace flat
