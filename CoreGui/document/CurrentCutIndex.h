#pragma once
// The current layer index (the layer new shapes are drawn on), kept in the application
// state's `currentCutIndex`, and the check marks that show it on the layer palette.

#include <cstdint>

// The palette's check marks, one per layer index. The palette installs itself once it has
// built its buttons and removes itself before it goes; until then nothing is shown.
class PaletteCheckMarks
{
public:
    virtual ~PaletteCheckMarks() = default;

    virtual void setIndexChecked(int32_t index, bool checked) = 0;
};

// Null removes the marks.
void setPaletteCheckMarks(PaletteCheckMarks *marks);
PaletteCheckMarks *paletteCheckMarks();

// Makes `index` current; the mark of the previous index is cleared and that of `index` set,
// also when it was current already (a cancelled palette click leaves its own mark behind).
void setCurrentCutIndex(int32_t index);
