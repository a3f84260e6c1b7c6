/*
 * Finds .shx files, parses each into its own ShxFont and keeps the usable ones. The vector owns
 * the fonts in loading order, while the map points into it by base name, so both must change
 * together. Pointers handed out by fonts() and font() hold until clear() or the library's end.
 */
#include "document/text/ShxFontLibrary.h"

#include "document/text/ShxFont.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

ShxFontLibrary::ShxFontLibrary() = default;
ShxFontLibrary::~ShxFontLibrary() = default;

void ShxFontLibrary::loadFolder(const QStringList &folders)
{
    QStringList paths;
    for (const QString &folder : folders) {
        // Name filters ignore case unless told otherwise; symbolic links to folders are not
        // followed without QDirIterator::FollowSymlinks.
        QDirIterator it(folder, {QStringLiteral("*.shx")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    std::sort(paths.begin(), paths.end());
    for (const QString &path : paths)
        loadFile(path);
}

void ShxFontLibrary::loadFile(const QString &path)
{
    auto font = std::make_unique<ShxFont>();
    // Written as a negated test so that a NaN height is turned away too.
    if (!font->load(path) || !(font->height > 0))
        return;
    // The raw pointer is taken before the move below, which leaves font null.
    m_byName.insert(font->baseName, font.get());
    m_fonts.push_back(std::move(font));
}

void ShxFontLibrary::clear()
{
    m_byName.clear();
    m_fonts.clear();
}

QList<ShxFont *> ShxFontLibrary::fonts() const
{
    QList<ShxFont *> out;
    out.reserve(static_cast<qsizetype>(m_fonts.size()));
    for (const auto &f : m_fonts)
        out.append(f.get());
    return out;
}

ShxFont *ShxFontLibrary::font(const QString &baseName) const
{
    return m_byName.value(baseName, nullptr);
}

// Held for the whole run, like the other registries built before main.
ShxFontLibrary *const globalShxFontLibrary = new ShxFontLibrary;
