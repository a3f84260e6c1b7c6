#pragma once
// The block vocabulary of custom G-code devices and the flavour profiles built over it: which
// flavour a name stands for and the communication defaults each flavour brings. Both are made
// and owned by their caller for one use.

#include "laser/gcode/CustomGCodeBlocks.h"

#include <QMap>
#include <QString>

#include <cstdint>

// What a flavour brings to a new device before the operator changes anything.
struct FlavorDefaults
{
    bool AllowComms = true;
    bool DwellIsMilliseconds = false;
    bool UseHardwareFlow = false;
    bool EnableDTR = false;
    bool IsTextBased = false;
    float S_Scale = 0.0f;
    int32_t BaudRate = 0;
    int32_t TransferMode = 0;
    int32_t TargetBufferSize = 0;
};

class CustomGCodeProfiles
{
public:
    explicit CustomGCodeProfiles(const CustomGCodeBlocks &blocks);

    // The flavour index of a flavour key; 0 (the base) for a name no flavour has.
    int flavorIndex(const QString &name) const;

    // The record of that flavour, else that of the base (index 0), else a record that allows
    // communication and leaves every other value off or 0.
    FlavorDefaults flavorDefaults(int index) const;

    // Whether any flavour's record is known; without them every flavour gets the fall-back.
    bool hasFlavorDefaults() const { return !defaultsByIndex.isEmpty(); }

    // The resolved records by flavour index. Nothing fills them yet: the profiles of the
    // flavours are not part of this version.
    QMap<int, FlavorDefaults> defaultsByIndex;
};

// Whether the flavour can vary the laser power along a cut.
bool flavorSupportsVariablePower(const CustomGCodeBlocks &blocks, int index);
