#include "document/text/FontRegistry.h"

#include <algorithm>

void FontRegistry::addFont(const FontEntry &entry)
{
    QMap<QString, FontEntry> &map = entry.isShx() ? m_shxFonts : m_systemFonts;
    map.insert(entry.name.toLower(), entry);
    m_fonts.append(entry);
}

FontEntry FontRegistry::findFont(const QString &name) const
{
    const QString key = name.toLower();
    auto it = m_systemFonts.constFind(key);
    if (it != m_systemFonts.cend())
        return *it;
    return m_shxFonts.value(key);
}

FontEntry FontRegistry::findShxFont(const QString &name) const
{
    return m_shxFonts.value(name.toLower());
}

FontEntry FontRegistry::findSystemFont(const QString &name) const
{
    return m_systemFonts.value(name.toLower());
}

bool FontRegistry::hasFont(const QString &name) const
{
    return hasSystemFont(name) || hasShxFont(name);
}

bool FontRegistry::hasShxFont(const QString &name) const
{
    return m_shxFonts.contains(name.toLower());
}

bool FontRegistry::hasSystemFont(const QString &name) const
{
    return m_systemFonts.contains(name.toLower());
}

void FontRegistry::hideFont(const QString &name, bool shx)
{
    setHidden(name, shx, true);
}

void FontRegistry::unhideFont(const QString &name, bool shx)
{
    setHidden(name, shx, false);
}

void FontRegistry::setHidden(const QString &name, bool shx, bool hidden)
{
    QMap<QString, FontEntry> &map = shx ? m_shxFonts : m_systemFonts;
    auto it = map.find(name.toLower());
    if (it == map.end())
        return;
    auto apply = [hidden](FontEntry &e) {
        if (hidden)
            e.flags |= FontIsHidden;
        else
            e.flags &= ~static_cast<quint32>(FontIsHidden);
    };
    apply(*it);
    for (FontEntry &e : m_fonts) {
        if (e.isShx() == shx && e.name.compare(name, Qt::CaseInsensitive) == 0) {
            apply(e);
            break;
        }
    }
}

void FontRegistry::removeShxFonts()
{
    m_fonts.clear();
    m_shxFonts.clear();
    for (const FontEntry &e : std::as_const(m_systemFonts))
        m_fonts.append(e);
}

void FontRegistry::removeSystemFonts()
{
    m_fonts.clear();
    m_systemFonts.clear();
    for (const FontEntry &e : std::as_const(m_shxFonts))
        m_fonts.append(e);
}

void FontRegistry::sortFonts()
{
    std::sort(m_fonts.begin(), m_fonts.end(), [](const FontEntry &a, const FontEntry &b) {
        return a.name.toLower() < b.name.toLower();
    });
}

// Held for the whole run, like the other registries built before main.
FontRegistry *const globalFontRegistry = new FontRegistry;
