#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// One layer slot: the identity and colour of a layer. The 32 global slots belong to the slot
// list and are shared by every setting on them; a setting can also carry a private entry,
// which it owns while `owned` is set.
struct LayerPaletteEntry
{
    enum Kind : int32_t {
        KindPrivate = 0,
        KindColour = 1,
        KindTool = 2,
    };

    int32_t index = 0;       // 0-31; -1 for the virtual-array setting's entry
    QColor color;            // invalid in a new private entry
    int32_t kind = KindPrivate;
    bool owned = true;       // the setting pointing here deletes it
    bool flag = false;
    QString name;
    int32_t useCount = 0;    // shapes on the slot
    int32_t plannerCount = 0;
};
