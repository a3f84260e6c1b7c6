#pragma once
// The dialect of a custom G-code device: which flavour its G-code follows. The flavour keys
// here are what a device's "GCodeFlavor" setting holds.

#include <QString>

class CustomGCodeDialect
{
public:
    static constexpr int kFirstFlavor = 1;
    static constexpr int kLastFlavor = 10;

    // The key of flavours 1 to 10; empty for any other index (0, the base, included).
    static QString flavorName(int index);
};
