#pragma once
// Named style sheets filled from the current theme's colours and the interface font size,
// for widgets that need theme colours beyond the palette (status and error labels, key
// editors, settings headings). One instance lives in appGlobals beside the current theme; the
// start-up attaches the theme to it. The theme belongs to its holder. GUI thread only.

#include <QMap>
#include <QString>

#include <cstdint>

class Core_Theme;

class ThemeStyles
{
public:
    static constexpr float kInitialBaseFontSize = 7.0f;

    ThemeStyles() = default;

    // Remembers the theme (may be null) and its digest; generates nothing yet.
    void attach(Core_Theme *theme);
    // The sheet of a name, regenerated first when the theme's digest moved since the last
    // generation. Empty without a theme or for a name that is no template.
    QString styleSheet(const QString &name);
    // The interface font size in pixels; a size below 7 counts as 12. A change regenerates.
    void setBaseFontSize(float size);
    float baseFontSize() const { return m_baseFontSize; }
    // Rebuilds every sheet; nothing happens without a theme.
    void regenerate();

private:
    QMap<QString, QString> m_templates;
    QMap<QString, QString> m_sheets;
    QMap<QString, QString> m_fontStyles;
    Core_Theme *m_theme = nullptr;
    int64_t m_lastDigest = 0;
    float m_baseFontSize = kInitialBaseFontSize;
    float m_fontSizeUsed = kInitialBaseFontSize;
};

// The content digest of a theme: an MD5 over its name, version, colour scheme and every
// colour, folded into 64 bits. Cached in the theme; logs its progress at debug level.
int64_t themeHash(Core_Theme &theme);
