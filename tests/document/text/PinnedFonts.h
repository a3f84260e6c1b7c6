#pragma once
// System fonts for text tests, chosen by file from Debian's font packages (fonts-dejavu-core,
// fonts-liberation2) so results never depend on which font a family name happens to reach.

#include "document/text/KFFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QString>

namespace pinnedfonts {

inline const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString kLiberationSerif =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
inline const QString kLiberationSans =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

// The family the file registers, or an empty string when it cannot be loaded.
inline QString familyOf(const QString &file)
{
    static QHash<QString, QString> loaded;
    const auto it = loaded.constFind(file);
    if (it != loaded.constEnd())
        return *it;
    const int id = QFontDatabase::addApplicationFont(file);
    const QString family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    loaded.insert(file, family);
    return family;
}

// A system-font entry for the font in the file, unhinted so outlines keep the font's own
// coordinates. An empty entry (no name) when the file is missing.
inline KFFont systemFont(const QString &file)
{
    KFFont e;
    const QString family = familyOf(file);
    if (family.isEmpty())
        return e;
    e.name = e.displayName = family;
    e.font = QFont(family);
    e.font.setHintingPreference(QFont::PreferNoHinting);
    e.font.setKerning(false);
    return e;
}

} // namespace pinnedfonts
