#include "ui/theme/StartupTheme.h"

#include "core/AppGlobals.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/ThemeFiles.h"
#include "ui/theme/ThemeStyles.h"

namespace {
constexpr char kSystemThemeRecordName[] = "System";
}

bool applyStartupTheme(ColorScheme systemScheme, Core_Theme &theme, ThemeStyles &styles)
{
    const QString path = startupThemePath();
    if (!path.isEmpty() && theme.loadFile(path))
        theme.apply();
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
