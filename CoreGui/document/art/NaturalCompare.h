#pragma once
// The order of art library names and graphic names: letters compared without regard to case,
// runs of digits by their numeric value. Callers use only the sign of the answer.

class QString;

// Negative when a sorts before b, zero when they count as the same name, positive otherwise.
// Runs of numeric characters meeting at the same place compare by value, of any length and of
// any script's digits (a shorter significant run is the smaller); runs of equal value put the
// longer run (more leading zeros) first, and runs that are still alike compare by their
// characters, so that two names count as one only when they differ in letter case alone.
int naturalCompare(const QString &a, const QString &b);
