#pragma once
// A scanning-offset table as a controller reads and writes it: rows in the order the
// controller keeps them. The device settings dialog sorts what it takes in.

#include "document/DeviceDefinition.h"

#include <QList>

struct ScanOffsetTable : QList<ReverseInterval>
{
    using QList<ReverseInterval>::QList;
};
