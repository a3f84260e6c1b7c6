#pragma once
// One material-library entry: a ready-made cut setting filed under material, thickness and
// description. Owned by its CutLibrary.

#include "document/CutSetting.h"

#include <QString>

#include <cstdint>

class CutLibraryEntry
{
public:
    // Thickness that means "none".
    static constexpr float kNoThickness = -1.0f;

    // "material/thickness/description": the key a layer links by.
    QString linkPath() const;
    // "material > thickness > description" in the display units.
    QString displayPath() const;

    // Builds a link path the way entries do, for a material that has no entry yet.
    static QString linkPathFor(const QString &material, float thickness, const QString &description,
                               const QString &noThickTitle);

    QString material;
    QString description;
    QString noThickTitle;
    float thickness = kNoThickness;
    int32_t id = 0;
    bool locked = false;
    CutSetting setting;
};
