#pragma once

#include <cstdint>

// Ids of a layer's fields, shared by the difference lists, the per-field layer undo and the
// layer list. A difference list is a QList<int32_t> of these ids.
namespace CutSettingField {
enum Id : int32_t {
    Type = 0,
    Name = 1,
    MinPower = 2,
    MaxPower = 3,
    DefaultPower1 = 4,
    MinPower2 = 5,
    MaxPower2 = 6,
    DefaultPower2 = 7,
    Speed = 8,
    DefaultSpeed = 9,
    Kerf = 10,
    ZOffset = 11,
    UOffset = 12,
    Overcut = 13,
    ScanOpt = 14,
    GlobalRepeat = 15,
    Frame = 16,
    DoOutput = 17,
    Hide = 18,
    RunBlower = 19,
    AutoBlower = 20,
    Bidir = 21,
    CrossHatch = 22,
    Overscan = 23,
    OverscanPercent = 24,
    DotWidth = 25,
    UseDotCorrection = 26,
    // 27 is not assigned.
    FloodFill = 28,
    EnableLaser1 = 29,
    EnableLaser2 = 30,
    NumPasses = 31,
    ZPerPass = 32,
    AnglePerPass = 33,
    AutoRotate = 34,
    Interval = 35,
    Angle = 36,
    Negative = 37,
    PassThrough = 38,
    DitherMode = 39,
    Dpi = 40,
    LeadIn = 41,
    LeadOut = 42,
    LeadAngle = 43,
    LeadLength = 44,
    LeadStyle = 45,
    OtherChange = 46,   // some field without an id of its own
    ManualTabs = 47,
    TabParameters = 48, // one or more of the other tab parameters
    ClearTabs = 49,
    TabsEnabled = 50,
    UsePen = 51,
    Frequency = 52,
    QPulse = 53,
    LibraryLink = 54,
    SubLayerCount = 55,
};
}
