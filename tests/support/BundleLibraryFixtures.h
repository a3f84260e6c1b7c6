#pragma once
// The libraries a bundle carries, made by the program's own writers so that the import can read
// them back: a material library of one entry and an art library of one rectangle graphic.

#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/shapes/RectShape.h"
#include "ui/art/ArtLibrary.h"

#include <QString>

#include <memory>

namespace testsupport {

// A material library holding one entry for `material`; false when it could not be written.
inline bool writeMaterialLibraryFixture(const QString &path, const QString &material, float speed = 120.0f)
{
    CutLibrary library;
    CutSetting setting;
    setting.mainSubLayer().speed = speed;
    library.addEntry(material, 3.0f, QStringLiteral("fixture"), QString(), setting, false);
    return library.save(path);
}

// An art library holding one 10 x 6 mm rectangle graphic named `graphic`; false when it could
// not be written.
inline bool writeArtLibraryFixture(const QString &path, const QString &graphic)
{
    ArtLibrary library;
    if (!library.createEmpty(path))
        return false;
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 5;
    rect->halfHeight = 3;
    return library.addGraphic({rect.get()}, graphic) && library.rewrite();
}

} // namespace testsupport
