#pragma once
// The dialect of a custom G-code device: which flavour its G-code follows. The flavour keys
// here are what a device's "GCodeFlavor" setting holds.

#include <QString>

class CustomGCodeDialect
{
public:
    static constexpr int kBaseFlavor = 0;
    static constexpr int kFirstFlavor = 1;
    static constexpr int kLastFlavor = 10;

    // The key of flavours 1 to 10; empty for any other index (0, the base, included).
    static QString flavorName(int index);
    // The key of flavours 0 to 10, "base" included; empty for any other index.
    static QString flavorKey(int index);
    // The name shown for flavours 0 to 10 ("ERROR" for the base); empty for any other index.
    static QString displayName(int index);
    // The flavour's controller keeps the laser dark by itself, with the tool on, through a rapid
    // move (Z steps included) or a dwell; false for any other index.
    static bool rapidIsDark(int index);
    static bool dwellIsDark(int index);
};
