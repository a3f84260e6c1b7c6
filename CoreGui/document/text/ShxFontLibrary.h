#pragma once
// The SHX fonts found in the SHX folders, by file base name and in loading order. One global
// instance; it owns its fonts. Font entries copied from it keep their glyph tables alive on
// their own.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ShxFont;

class ShxFontLibrary
{
public:
    ShxFontLibrary();
    ~ShxFontLibrary();
    ShxFontLibrary(const ShxFontLibrary &) = delete;
    ShxFontLibrary &operator=(const ShxFontLibrary &) = delete;

    // Loads every ".shx" file (any case) in the folders and their subfolders, in the
    // case-sensitive order of their paths.
    void loadFolder(const QStringList &folders);
    // Loads one file; a font is kept only when it parses and its "X" has a height.
    void loadFile(const QString &path);
    void clear();

    // Fonts in loading order (a font whose base name came again later stays listed).
    QList<ShxFont *> fonts() const;
    // The font last loaded under that base name (exact case), or null.
    ShxFont *font(const QString &baseName) const;
    const QMap<QString, ShxFont *> &fontMap() const { return m_byName; }

private:
    QMap<QString, ShxFont *> m_byName;
    std::vector<std::unique_ptr<ShxFont>> m_fonts;
};

// The one SHX font library of the program, built before main (empty).
extern ShxFontLibrary *const globalShxFontLibrary;
