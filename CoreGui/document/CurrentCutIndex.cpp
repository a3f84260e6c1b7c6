/*
 * Stores the current layer index in appGlobals and keeps the palette's marks in step through one
 * installed pointer, which is not owned here.
 */
#include "document/CurrentCutIndex.h"

#include "core/AppGlobals.h"

namespace {

constexpr int32_t kNoCurrentIndex = -1;

PaletteCheckMarks *installedMarks = nullptr;

} // namespace

void setPaletteCheckMarks(PaletteCheckMarks *marks)
{
    installedMarks = marks;
}

PaletteCheckMarks *paletteCheckMarks()
{
    return installedMarks;
}

void setCurrentCutIndex(int32_t index)
{
    if (index != appGlobals.currentCutIndex) {
        // At -1 no layer was current, so there is no mark to clear.
        if (installedMarks && appGlobals.currentCutIndex != kNoCurrentIndex)
            installedMarks->setIndexChecked(appGlobals.currentCutIndex, false);
        appGlobals.currentCutIndex = index;
    }
    if (installedMarks)
        installedMarks->setIndexChecked(index, true);
}
