#pragma once
// A colour theme read from a theme file: the widget palette, the icon recolouring colours, the
// named workspace colours and the layer colour arrays. appGlobals.theme is the current theme,
// chosen once at start-up; other instances are scratch records (the theme list). A value; GUI
// thread only.

#include "core/InterfaceTables.h"
#include "ui/theme/IconTheme.h"

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>

#include <array>
#include <cstdint>

inline constexpr char kClassicLightThemePath[] = ":/res/themes/classic_light.json";
inline constexpr char kClassicDarkThemePath[] = ":/res/themes/classic_dark.json";
inline constexpr int kThemeLayerColorCount = 32;
inline constexpr int kThemePaletteGroupCount = 3; // Active, Disabled, Inactive

class Core_Theme
{
public:
    static constexpr int kColorSchemeLight = 0;
    static constexpr int kColorSchemeDark = 1;

    // The built-in theme of the system colour scheme: Classic Dark when the scheme is dark,
    // Classic Light otherwise. The global record is made while the library's static objects
    // are made, so the built-in files are registered before they are read.
    Core_Theme();
    // The theme file at path, or Classic Light when that does not load.
    explicit Core_Theme(const QString &path);

    // False for an empty path, a missing or unreadable file, or a document that does not load.
    bool loadFile(const QString &path);
    bool loadBuiltIn(bool dark);
    // Takes over a theme document. Version, name, description, read-only flag, colour scheme
    // and flat-style flag are stored as they are read, so a document that fails later has
    // already replaced them; the colours change only on success. Callers follow a failure
    // with a full load of a built-in theme.
    bool _deserializeTheme(const QByteArray &bytes);

    // Caches the digest, makes the palette the application's and marks the theme applied.
    void apply();
    bool isApplied() const { return m_applied; }

    QString name() const { return m_name; }
    // Keeps a-z, A-Z, 0-9 and "_-.()", then trims spaces and full stops at both ends. An empty
    // input changes nothing; an empty result is stored. Marks the digest stale.
    void setName(const QString &text);
    QString description() const { return m_description; }
    int32_t version() const { return m_version; }
    bool readOnly() const { return m_readOnly; }
    bool flatStyle() const { return m_flatStyle; }
    int32_t colorScheme() const { return m_colorScheme; }

    // Workspace colour by index (0-66); an invalid colour out of range.
    QColor colorAt(int index) const;
    // Palette colour by QPalette::ColorRole (0-20) and QPalette::ColorGroup (0-2); an invalid
    // colour out of range.
    QColor paletteColor(int role, int group) const;
    const QPalette &palette() const { return m_palette; }
    const IconTheme &iconTheme() const { return m_iconTheme; }
    QColor layerColor(int layer) const;     // 0-31, else invalid
    QColor layerTextColor(int layer) const; // 0-31, else invalid

    // The content digest, computed by themeHash when the cached one is stale.
    int64_t digest();
    bool digestValid() const { return m_digestValid; }
    void setDigest(int64_t digest); // caches it as valid (themeHash)

private:
    QString m_name;
    QString m_description;
    int32_t m_version = 1;
    bool m_readOnly = false;
    bool m_flatStyle = false;
    int32_t m_colorScheme = kColorSchemeLight;
    QPalette m_palette;
    IconTheme m_iconTheme;
    std::array<QColor, kWorkspaceColorRoleCount> m_workspaceColors;
    std::array<QColor, kThemeLayerColorCount> m_layerColors;
    std::array<QColor, kThemeLayerColorCount> m_layerTextColors;
    bool m_applied = false;
    bool m_digestValid = false;
    int64_t m_digest = 0;
};
