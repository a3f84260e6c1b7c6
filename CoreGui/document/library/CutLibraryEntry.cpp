/*
 * Builds an entry's two textual paths from its fields: a link path that serves as a lookup key,
 * and a display path for people. The key ignores the display units, so changing them does not
 * break links.
 */
#include "document/library/CutLibraryEntry.h"

#include "core/AppGlobals.h"

#include <QCoreApplication>

namespace {

constexpr int kThicknessDecimals = 4;

bool hasNoThickness(float thickness) { return thickness == CutLibraryEntry::kNoThickness; }

} // namespace

QString CutLibraryEntry::linkPathFor(const QString &material, float thickness, const QString &description,
                                     const QString &noThickTitle)
{
    // The title replaces the number only when there is no thickness; without a title the key holds
    // "-1.0000". Thicknesses of 3.00001 and 3.00002 both give "3.0000" and so the same key.
    const QString thick = hasNoThickness(thickness) && !noThickTitle.isEmpty()
                              ? noThickTitle
                              : QString::number(double(thickness), 'f', kThicknessDecimals);
    return QStringLiteral("%1/%2/%3").arg(material, thick, description);
}

QString CutLibraryEntry::linkPath() const
{
    return linkPathFor(material, thickness, description, noThickTitle);
}

QString CutLibraryEntry::displayPath() const
{
    QString thick;
    if (hasNoThickness(thickness)) {
        thick = !noThickTitle.isEmpty() ? noThickTitle
                                        : QCoreApplication::translate("CutLibraryEntry", "no thickness");
    } else {
        const DisplayUnits &units = appGlobals.displayUnits;
        thick = QString::number(double(thickness) * units.lengthFactor, 'f', kThicknessDecimals) + units.lengthAbbrev;
    }
    return QStringLiteral("%1 > %2 > %3").arg(material, thick, description);
}
