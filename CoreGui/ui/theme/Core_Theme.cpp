#include "ui/theme/Core_Theme.h"

#include "core/SafeFileRead.h"
#include "ui/SystemColorScheme.h"
#include "ui/theme/ThemeStyles.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

// The built-in theme files, compiled in. The global theme is made while the library's static
// objects are made, possibly before the resource's own registration has run, so loading a
// built-in theme registers them first (registering twice is harmless). Outside any namespace,
// as the resource macro requires.
static void registerBuiltInThemes()
{
    Q_INIT_RESOURCE(kerfora_themes);
}

namespace {

constexpr char kLightSchemeText[] = "light";

// The style draws the rings of check boxes and radio buttons a shade darker than the window
// colour: on a dark window that is black on black, and an unticked box or an anchor grid
// cannot be seen. Those two classes get the lighter bevel colour as their window colour,
// which they use for that ring alone (their text is drawn in the window-text colour).
void applyIndicatorPalettes(const QPalette &palette)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QPalette rings = palette;
    const bool dark = palette.color(QPalette::Active, QPalette::Window).lightness()
                      < palette.color(QPalette::Active, QPalette::WindowText).lightness();
    if (dark) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            rings.setColor(group, QPalette::Window, palette.color(group, QPalette::Light));
    }
    QApplication::setPalette(rings, "QCheckBox");
    QApplication::setPalette(rings, "QRadioButton");
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Any text the colour-name parser takes; anything else (also a non-string) is kept as the
// invalid colour rather than refused, so one bad entry does not cost the whole theme.
QColor colorOf(const QJsonValue &value)
{
    return QColor::fromString(value.toString());
}

bool readLayerArray(const QJsonObject &workspace, const char *name,
                    std::array<QColor, kThemeLayerColorCount> &out)
{
    if (!workspace.contains(key(name)))
        return false;
    const QJsonArray array = workspace.value(key(name)).toArray();
    if (array.size() != kThemeLayerColorCount)
        return false;
    for (int i = 0; i < kThemeLayerColorCount; ++i)
        out[i] = colorOf(array.at(i));
    return true;
}

} // namespace

Core_Theme::Core_Theme()
{
    loadBuiltIn(systemColorScheme() == ColorScheme::Dark);
}

Core_Theme::Core_Theme(const QString &path)
{
    if (!loadFile(path))
        loadBuiltIn(false);
}

bool Core_Theme::loadFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok()) {
        qWarning().noquote() << "Theme" << path << "not read:" << read.reason;
        return false;
    }
    if (!_deserializeTheme(bytes)) {
        qWarning().noquote() << "Theme" << path << "holds no theme";
        return false;
    }
    return true;
}

bool Core_Theme::loadBuiltIn(bool dark)
{
    registerBuiltInThemes();
    return loadFile(QString::fromLatin1(dark ? kClassicDarkThemePath : kClassicLightThemePath));
}

bool Core_Theme::_deserializeTheme(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonObject root = document.object();

    // The information members are stored as they come.
    if (!root.contains(key("Version")))
        return false;
    m_version = root.value(key("Version")).toInt(0);
    if (!root.contains(key("Name")))
        return false;
    m_name = root.value(key("Name")).toString();
    if (!root.contains(key("Description")))
        return false;
    m_description = root.value(key("Description")).toString();
    if (!root.contains(key("ReadOnly")))
        return false;
    m_readOnly = root.value(key("ReadOnly")).toBool(false);
    if (!root.contains(key("ColorScheme")))
        return false;
    m_colorScheme = root.value(key("ColorScheme")).toString() == QLatin1String(kLightSchemeText)
                        ? kColorSchemeLight
                        : kColorSchemeDark;
    m_flatStyle = root.value(key("FlatStyle")).toBool(false);

    // The colours are collected apart and replace the record's only once all of them are read.
    if (!root.contains(key("Palette")))
        return false;
    const QJsonObject paletteObject = root.value(key("Palette")).toObject();
    QPalette palette;
    static constexpr const char *kGroupNames[kThemePaletteGroupCount] = {"Active", "Disabled",
                                                                         "Inactive"};
    for (int role = 0; role < kPaletteRoleCount; ++role) {
        if (!paletteObject.contains(key(PaletteRoleNames[role])))
            return false;
        const QJsonObject groups = paletteObject.value(key(PaletteRoleNames[role])).toObject();
        for (int group = 0; group < kThemePaletteGroupCount; ++group) {
            if (!groups.contains(key(kGroupNames[group])))
                return false;
            palette.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             QBrush(colorOf(groups.value(key(kGroupNames[group])))));
        }
    }

    if (!root.contains(key("IconTheme")))
        return false;
    const QJsonObject iconObject = root.value(key("IconTheme")).toObject();
    IconTheme icons;
    for (int role = 0; role < IconTheme::kRoleCount; ++role) {
        if (!iconObject.contains(key(IconTheme::RoleNames[role])))
            return false;
        const QJsonObject modes = iconObject.value(key(IconTheme::RoleNames[role])).toObject();
        for (int mode = 0; mode < IconTheme::kModeCount; ++mode) {
            if (modes.contains(key(IconTheme::ModeNames[mode])))
                icons.setColor(role, mode, colorOf(modes.value(key(IconTheme::ModeNames[mode]))));
        }
    }

    if (!root.contains(key("Workspace")))
        return false;
    const QJsonObject workspace = root.value(key("Workspace")).toObject();
    std::array<QColor, kWorkspaceColorRoleCount> workspaceColors;
    for (int i = 0; i < kWorkspaceColorRoleCount; ++i) {
        if (!workspace.contains(key(WorkspaceColorRoleNames[i])))
            return false;
        workspaceColors[i] = colorOf(workspace.value(key(WorkspaceColorRoleNames[i])));
    }
    std::array<QColor, kThemeLayerColorCount> layerColors;
    std::array<QColor, kThemeLayerColorCount> layerTextColors;
    if (!readLayerArray(workspace, "LayerColors", layerColors) ||
        !readLayerArray(workspace, "LayerTextColors", layerTextColors))
        return false;

    m_palette = palette;
    m_iconTheme = icons;
    m_workspaceColors = workspaceColors;
    m_layerColors = layerColors;
    m_layerTextColors = layerTextColors;
    m_digestValid = false;
    m_applied = false;
    return true;
}

void Core_Theme::apply()
{
    digest();
    if (qGuiApp) {
        QGuiApplication::setPalette(m_palette);
        applyIndicatorPalettes(m_palette);
    }
    m_applied = true;
}

void Core_Theme::setName(const QString &text)
{
    if (text.isEmpty())
        return;
    QString kept;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.' ||
                             u == u'(' || u == u')';
        if (allowed)
            kept.append(c);
    }
    // Only full stops can be left at the ends; spaces are already gone.
    qsizetype first = 0;
    qsizetype last = kept.size();
    while (first < last && (kept.at(first) == u'.' || kept.at(first) == u' '))
        ++first;
    while (last > first && (kept.at(last - 1) == u'.' || kept.at(last - 1) == u' '))
        --last;
    m_name = kept.mid(first, last - first);
    m_digestValid = false;
}

QColor Core_Theme::colorAt(int index) const
{
    if (index < 0 || index >= kWorkspaceColorRoleCount)
        return QColor();
    return m_workspaceColors[index];
}

QColor Core_Theme::paletteColor(int role, int group) const
{
    if (role < 0 || role >= kPaletteRoleCount || group < 0 || group >= kThemePaletteGroupCount)
        return QColor();
    return m_palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
}

QColor Core_Theme::layerColor(int layer) const
{
    return layer >= 0 && layer < kThemeLayerColorCount ? m_layerColors[layer] : QColor();
}

QColor Core_Theme::layerTextColor(int layer) const
{
    return layer >= 0 && layer < kThemeLayerColorCount ? m_layerTextColors[layer] : QColor();
}

int64_t Core_Theme::digest()
{
    if (!m_digestValid)
        themeHash(*this);
    return m_digest;
}

void Core_Theme::setDigest(int64_t digest)
{
    m_digest = digest;
    m_digestValid = true;
}
