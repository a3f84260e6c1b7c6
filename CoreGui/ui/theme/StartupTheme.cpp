#include "ui/theme/StartupTheme.h"

#include "core/AppGlobals.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFileReport.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/ThemeFiles.h"
#include "ui/theme/ThemeStyles.h"

#include <QCoreApplication>

namespace {
constexpr char kSystemThemeRecordName[] = "System";
}

bool applyStartupTheme(ColorScheme systemScheme, Core_Theme &theme, ThemeStyles &styles)
{
    const QString path = startupThemePath();
    const bool chosenLoaded = !path.isEmpty() && theme.loadFile(path);
    if (chosenLoaded)
        theme.apply();
    // The program never writes a theme file of the user's on its own, so it stays where it is.
    if (!path.isEmpty() && !theme.isApplied()) {
        // Opening again only asks why (it never waits); a file that opens held no theme.
        FileReadResult why;
        openRegularFile(path, kMaxSettingsFileBytes, why);
        SettingsFileReport::instance().add(
            {path, false, QCoreApplication::translate("StartupTheme", "the System theme"), path, why.reason});
    }
    if (!theme.isApplied()) {
        // A failed load above may have left the information members half replaced; a full
        // built-in load replaces all of them.
        if (theme.loadBuiltIn(systemScheme != ColorScheme::Light)) {
            theme.apply();
            theme.setName(QString::fromLatin1(kSystemThemeRecordName));
        }
    }
    styles.attach(&theme);
    if (theme.isApplied())
        return theme.colorScheme() == Core_Theme::kColorSchemeDark;
    return systemScheme == ColorScheme::Dark;
}

bool applyStartupTheme(ColorScheme systemScheme)
{
    return applyStartupTheme(systemScheme, appGlobals.theme, appGlobals.themeStyles);
}
