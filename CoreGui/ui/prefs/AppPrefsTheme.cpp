// The theme list and the theme choice of the preferences record.
#include "ui/prefs/AppPrefs.h"

#include "ui/theme/Core_Theme.h"
#include "ui/theme/ThemeFiles.h"

#include <QDir>
#include <QFile>

namespace {

constexpr char kSystemThemePath[] = "SYSTEM";
constexpr char kBuiltInThemesFolder[] = ":/res/themes";

// The "*.json" files of a folder, as folder + "/" + name, by name regardless of case.
QStringList themeFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.json")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QString &name : dir.entryList())
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

} // namespace

QStringList AppPrefs::themeList()
{
    ThemeNames.clear();
    ThemePaths.clear();
    ThemeNames.append(SystemThemeName);
    ThemePaths.insert(SystemThemeName, QString::fromLatin1(kSystemThemePath));

    QStringList paths = themeFiles(QString::fromLatin1(kBuiltInThemesFolder));
    const QString userFolder = themesFolder();
    if (QDir(userFolder).exists())
        paths += themeFiles(userFolder);
    for (const QString &path : std::as_const(paths)) {
        // A file that does not load reads as Classic Light, which is listed already.
        const QString name = Core_Theme(path).name();
        if (ThemeNames.contains(name))
            continue;
        ThemeNames.append(name);
        ThemePaths.insert(name, path);
    }
    return ThemeNames;
}

void AppPrefs::setTheme(const QString &name)
{
    if (name != ThemeName)
        ThemeChosen = true;
    if (ThemeNames.isEmpty() || ThemePaths.isEmpty())
        themeList();
    if (!ThemeNames.contains(name))
        return;
    ThemeName = name;
    ThemePath = ThemePaths.value(name);
    if (ThemePath == QLatin1String(kSystemThemePath)) {
        const QString ini = themeIniPath();
        if (QFile::exists(ini))
            QFile::remove(ini);
        return;
    }
    // A refused write leaves the choice in the preferences only; writeThemeIni logs it.
    writeThemeIni(ThemePath);
}
