/*
 * Keeps each font as separate copies in two places: a map for its kind, keyed by lower-case name,
 * which answers the lookups, and a flat list, which carries the display order. A change to an
 * entry therefore has to reach both copies, as hiding does. Removing a kind rebuilds the list from
 * the surviving map, so any earlier sort must be run again, while sorting touches the list alone.
 */
#include "document/text/FontRegistry.h"

#include <algorithm>

void FontRegistry::addFont(const KFFont &entry)
{
    QMap<QString, KFFont> &map = entry.isShx() ? m_shxFonts : m_systemFonts;
    map.insert(entry.name.toLower(), entry);
    m_fonts.append(entry);
}

KFFont FontRegistry::findFont(const QString &name) const
{
    const QString key = name.toLower();
    auto it = m_systemFonts.constFind(key);
    if (it != m_systemFonts.cend())
        return *it;
    // An unknown name yields a default-constructed entry. Hidden fonts are still found, since
    // lookups ignore the flag.
    return m_shxFonts.value(key);
}

KFFont FontRegistry::findShxFont(const QString &name) const
{
    return m_shxFonts.value(name.toLower());
}

KFFont FontRegistry::findSystemFont(const QString &name) const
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
    QMap<QString, KFFont> &map = shx ? m_shxFonts : m_systemFonts;
    auto it = map.find(name.toLower());
    if (it == map.end())
        return;
    auto apply = [hidden](KFFont &e) {
        if (hidden)
            e.flags |= FontIsHidden;
        else
            e.flags &= ~static_cast<quint32>(FontIsHidden);
    };
    // Marking the map's copy as well lets the hidden state survive a later list rebuild.
    apply(*it);
    for (KFFont &e : m_fonts) {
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
    // The rebuild also drops repeated list entries, because the map holds one per key. as_const
    // keeps the loop from detaching the map.
    for (const KFFont &e : std::as_const(m_systemFonts))
        m_fonts.append(e);
}

void FontRegistry::removeSystemFonts()
{
    m_fonts.clear();
    m_systemFonts.clear();
    for (const KFFont &e : std::as_const(m_shxFonts))
        m_fonts.append(e);
}

void FontRegistry::sortFonts()
{
    // Each name is lowered once and the entries are moved once: a rescan sorts thousands of
    // system families, and lowering inside the comparison allocated two strings per step.
    QList<QPair<QString, qsizetype>> keys;
    keys.reserve(m_fonts.size());
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
        keys.append({m_fonts[i].name.toLower(), i});
    std::sort(keys.begin(), keys.end(),
              [](const QPair<QString, qsizetype> &a, const QPair<QString, qsizetype> &b) {
                  return a.first < b.first;
              });
    QList<KFFont> sorted;
    sorted.reserve(m_fonts.size());
    // Each index occurs once, so no entry is moved from twice: "Beta", "alpha" gives keys (beta,
    // 0), (alpha, 1), sorted to indices 1, 0.
    for (const auto &k : std::as_const(keys))
        sorted.append(std::move(m_fonts[k.second]));
    m_fonts = std::move(sorted);
}

// Held for the whole run, like the other registries built before main.
FontRegistry *const globalFontRegistry = new FontRegistry;
