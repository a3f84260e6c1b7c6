#pragma once
// One graphic of an art library's index as it is held in memory: its name, where its preview
// and data blocks lie in the library file (offsets 0 while the graphic waits to be written)
// and the size of its shapes. A value, copied freely.

#include <QString>

#include <cstdint>

struct ArtIndexEntry
{
    QString name;              // at most kArtNameUnits UTF-16 code units
    int32_t previewOffset = 0; // from the start of the file
    int32_t previewLength = 0;
    int32_t dataOffset = 0;
    int32_t dataLength = 0;
    float width = 0.0f;  // millimetres; stored in the file as a double
    float height = 0.0f; // millimetres; stored in the file as a double

    bool operator==(const ArtIndexEntry &) const = default;
};
