#pragma once
// Every font the program knows, system and SHX, looked up by name without regard to case.
// One global instance, filled by the main window (SHX folder) and the font lists (system
// families).

#include "document/text/KFFont.h"

#include <QList>
#include <QMap>
#include <QString>

class FontRegistry
{
public:
    // Into the map of its kind under its lower-case name (replacing an entry of that key), and
    // a copy appended to the list.
    void addFont(const KFFont &entry);

    // The system font of that name, else the SHX font, else an empty entry.
    KFFont findFont(const QString &name) const;
    KFFont findShxFont(const QString &name) const;
    KFFont findSystemFont(const QString &name) const;
    bool hasFont(const QString &name) const;
    bool hasShxFont(const QString &name) const;
    bool hasSystemFont(const QString &name) const;

    // Set or clear FontIsHidden on the entry of that name in its map and on the first list
    // entry of the same kind and name; an unknown name changes nothing.
    void hideFont(const QString &name, bool shx);
    void unhideFont(const QString &name, bool shx);

    // Drop one kind: the list is rebuilt from the other kind's map, in key order.
    void removeShxFonts();
    void removeSystemFonts();
    // The list by lower-case name (entries of equal names keep no particular order).
    void sortFonts();

    const QList<KFFont> &fonts() const { return m_fonts; }
    const QMap<QString, KFFont> &shxFonts() const { return m_shxFonts; }
    const QMap<QString, KFFont> &systemFonts() const { return m_systemFonts; }

private:
    void setHidden(const QString &name, bool shx, bool hidden);

    QMap<QString, KFFont> m_shxFonts;
    QMap<QString, KFFont> m_systemFonts;
    QList<KFFont> m_fonts;
};

// The one registry of the program, built before main (empty) and filled at start-up.
extern FontRegistry *const globalFontRegistry;
